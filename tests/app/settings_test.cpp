#include "app/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

struct FakeEnvironment {
  std::map<std::string, std::string> values;
  EnvironmentLookup lookup() const {
    return [this](const char* name) -> std::optional<std::string> {
      const auto found = values.find(name);
      if (found == values.end()) return std::nullopt;
      return found->second;
    };
  }
};

std::string writeFile(const QTemporaryDir& dir, const char* name, const char* text,
                      QFileDevice::Permissions permissions) {
  const QString path = dir.filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  file.close();
  file.setPermissions(permissions);
  return path.toStdString();
}

std::string writeConfig(const QTemporaryDir& dir, const char* text, QFileDevice::Permissions permissions) {
  return writeFile(dir, "trovadex.conf", text, permissions);
}

const QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

TEST(Settings, DefaultsWithoutFileOrEnvironment) {
  const Settings s = loadSettings(FakeEnvironment{}.lookup(), "/nonexistent/trovadex.conf", "/opt/trovadex/");
  EXPECT_EQ(s.apiEndpoint, "https://api.ebay.com/ws/api.dll");
  EXPECT_TRUE(s.devId.empty() && s.appId.empty() && s.certId.empty() && s.authToken.empty() && s.caFile.empty());
  EXPECT_EQ(s.countryCode, "US");
  EXPECT_EQ(s.currencyCode, "USD");
  EXPECT_EQ(s.siteId, "0");
  EXPECT_EQ(s.currencySymbol, "$");
  EXPECT_EQ(s.timeShiftHours, 0u);
  EXPECT_EQ(s.zibPicture1, "images/smallzib.bmp");
  EXPECT_EQ(s.zibPicture2, "images/smallzib2.bmp");
  EXPECT_EQ(s.logoPicture, "images/zib.jpg");
  EXPECT_EQ(s.homeLinkUrl, "https://www.ebay.com/");
  EXPECT_EQ(s.productPageUrl, "file:///opt/trovadex/help/fulledition.html");
  EXPECT_TRUE(s.itemLinkPrefix.empty());
  EXPECT_TRUE(s.configFile.empty());
  EXPECT_TRUE(s.warnings.empty());
}

// Through the Trading API, whose local endpoint lets the extra certificates count.
TEST(Settings, EnvironmentWinsOverFileWhichWinsOverDefaults) {
  QTemporaryDir dir;
  const std::string path =
      writeConfig(dir,
                  "[ebay]\napi=trading\nendpoint=https://127.0.0.1:8443/ws/api.dll\ndevId=FILEDEV\nappId=FILEAPP\n"
                  "certId=FILECERT\nauthToken=FILETOKEN\n"
                  "[links]\nitemLinkPrefix=https://aff.example/?loc=\nhomeLinkUrl=https://home.example/\n",
                  privateFile);
  FakeEnvironment env;
  const std::string ca = writeFile(dir, "ca.pem", "", privateFile);
  env.values = {{"TROVADEX_DEV_ID", "ENVDEV"}, {"TROVADEX_AUTH_TOKEN", "ENVTOKEN"}, {"TROVADEX_CA_FILE", ca}};
  const Settings s = loadSettings(env.lookup(), path, "/opt/");
  EXPECT_EQ(s.devId, "ENVDEV");
  EXPECT_EQ(s.authToken, "ENVTOKEN");
  EXPECT_EQ(s.caFile, ca);
  EXPECT_EQ(s.appId, "FILEAPP");
  EXPECT_EQ(s.certId, "FILECERT");
  EXPECT_EQ(s.apiEndpoint, "https://127.0.0.1:8443/ws/api.dll");
  EXPECT_EQ(s.itemLinkPrefix, "https://aff.example/?loc=");
  EXPECT_EQ(s.homeLinkUrl, "https://home.example/");
  EXPECT_EQ(s.productPageUrl, "file:///opt/help/fulledition.html");
  EXPECT_EQ(s.configFile, path);
  EXPECT_TRUE(s.warnings.empty());
}

TEST(Settings, TrovadexConfigNamesTheFile) {
  QTemporaryDir dir;
  const std::string path = writeConfig(dir, "[ebay]\nappId=CHOSEN\n", privateFile);
  FakeEnvironment env;
  env.values = {{"TROVADEX_CONFIG", path}};
  EXPECT_EQ(loadSettings(env.lookup(), "/nonexistent/default.conf", "/").appId, "CHOSEN");
}

// Who else can read or change the file, or its folder: each is named in a warning that never holds the token.
TEST(Settings, AFileOthersCanReadOrChangeIsWarnedAboutWithoutTheToken) {
  const std::string secret = "SECRET-TOKEN-872";
  const auto group = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
  const auto others = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  struct Case {
    QFileDevice::Permissions file, folder;
    std::vector<const char*> warned;
  };
  const Case cases[] = {
      {privateFile, owner, {}},
      {privateFile | QFileDevice::ReadOwner, owner | QFileDevice::ReadGroup | QFileDevice::ExeGroup, {}},
      {privateFile | QFileDevice::ReadGroup, owner, {"can be read by other users"}},
      {privateFile | QFileDevice::ReadOther, owner, {"can be read by other users"}},
      {privateFile | QFileDevice::WriteGroup, owner, {"can be changed by other users; make it private"}},
      {privateFile | QFileDevice::ReadOther | QFileDevice::WriteOther,
       owner,
       {"can be read by other users", "can be changed by other users; make it private"}},
      {privateFile, owner | group, {"the folder of"}},
      {privateFile, owner | others, {"the folder of"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const std::string path =
        writeFile(dir, "trovadex.conf", ("[ebay]\nauthToken=" + secret + "\n").c_str(), c.file);
    QFile::setPermissions(dir.path(), c.folder);
    const Settings s = loadSettings(FakeEnvironment{}.lookup(), path, "/");
    QFile::setPermissions(dir.path(), owner);
    EXPECT_EQ(s.authToken, secret);
    ASSERT_EQ(s.warnings.size(), c.warned.size()) << c.file << " " << c.folder;
    for (std::size_t i = 0; i < c.warned.size(); ++i) {
      EXPECT_NE(s.warnings[i].find(c.warned[i]), std::string::npos) << s.warnings[i];
      EXPECT_EQ(s.warnings[i].find(secret), std::string::npos);
    }
  }
}

// A value is what the line says: no lists at commas, no comments at semicolons, no quoting.
TEST(Settings, ValuesAreReadAsWritten) {
  QTemporaryDir dir;
  const std::string path = writeConfig(dir,
                                       "; a comment\n# another\n[ebay]\n  caFile = /a,b;c \ndevId=\"quoted\"\n"
                                       "appId=x=y\n[links]\nhomeLinkUrl=https://h.example/?a=1,2;3#top\n",
                                       privateFile);
  FakeEnvironment env;
  // The Trading API's local endpoint, so that the extra certificates are kept.
  env.values = {{"TROVADEX_API", "trading"}, {"TROVADEX_API_ENDPOINT", "https://127.0.0.1:1/ws/api.dll"}};
  const Settings s = loadSettings(env.lookup(), path, "/");
  EXPECT_EQ(s.caFile, "/a,b;c");
  EXPECT_EQ(s.devId, "\"quoted\"");
  EXPECT_EQ(s.appId, "x=y");
  EXPECT_EQ(s.homeLinkUrl, "https://h.example/?a=1,2;3#top");
}

// The account goes out over HTTPS only; extra certificates vouch for an endpoint on this computer only.
TEST(Settings, TheTradingEndpointAndTheExtraCertificates) {
  QTemporaryDir dir;
  const std::string ca = writeFile(dir, "ca.pem", "", privateFile);
  const std::string shared = writeFile(dir, "shared.pem", "", privateFile | QFileDevice::WriteOther);
  struct Case {
    std::string endpoint, caFile;
    bool refused;
    std::string keptCa;
    const char* warned;
  };
  const Case cases[] = {
      {"https://api.ebay.com/ws/api.dll", "", false, "", nullptr},
      {"http://api.ebay.com/ws/api.dll", "", true, "", nullptr},
      {"HTTP://127.0.0.1:8080/ws/api.dll", ca, true, "", nullptr},
      {"ftp://api.ebay.com/", "", true, "", nullptr},
      {"api.ebay.com/ws/api.dll", "", true, "", nullptr},
      {"https://api.ebay.com/ws/api.dll", ca, false, "", "are ignored"},
      {"https://127.0.0.2.example.com/", ca, false, "", "are ignored"},
      {"https://127.0.0.1:8443/ws/api.dll", ca, false, ca, nullptr},
      {"https://localhost:8443/ws/api.dll", ca, false, ca, nullptr},
      {"https://[::1]:8443/ws/api.dll", ca, false, ca, nullptr},
      {"https://127.0.0.1:8443/ws/api.dll", dir.filePath("missing.pem").toStdString(), false,
       dir.filePath("missing.pem").toStdString(), "cannot read"},
      {"https://127.0.0.1:8443/ws/api.dll", shared, false, shared, "can be changed by other users"},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    // The Trading API's endpoint is checked only when that API is chosen.
    env.values = {
        {"TROVADEX_API", "trading"}, {"TROVADEX_API_ENDPOINT", c.endpoint}, {"TROVADEX_CA_FILE", c.caFile}};
    const Settings s = loadSettings(env.lookup(), "/nonexistent.conf", "/");
    EXPECT_EQ(!s.refusal.empty(), c.refused) << c.endpoint;
    if (c.refused) {
      EXPECT_NE(s.refusal.find("TROVADEX_API_ENDPOINT"), std::string::npos);
      continue;
    }
    EXPECT_EQ(s.caFile, c.keptCa) << c.endpoint;
    ASSERT_EQ(s.warnings.size(), c.warned ? 1u : 0u) << c.endpoint << " " << c.caFile;
    if (c.warned) {
      EXPECT_NE(s.warnings[0].find(c.warned), std::string::npos) << s.warnings[0];
    }
  }
}

TEST(Settings, TheApiAndTheBrowseApisEndpoints) {
  QTemporaryDir dir;
  const std::string ca = writeFile(dir, "ca.pem", "", privateFile);
  const std::string config = writeConfig(dir,
                                         "[ebay]\napi = browse\nmarketplace = EBAY_GB\n"
                                         "oauthEndpoint = https://127.0.0.1:9/identity/v1/oauth2/token\n",
                                         privateFile);
  {
    const Settings s = loadSettings(FakeEnvironment{}.lookup(), "/nonexistent.conf", "/");
    EXPECT_EQ(s.api, "browse");
    EXPECT_TRUE(s.browse());
    EXPECT_EQ(s.oauthEndpoint, "https://api.ebay.com/identity/v1/oauth2/token");
    EXPECT_EQ(s.browseEndpoint, "https://api.ebay.com/buy/browse/v1/item_summary/search");
    EXPECT_EQ(s.marketplace, "EBAY_US");
  }
  {
    const Settings s = loadSettings(FakeEnvironment{}.lookup(), config, "/");
    EXPECT_TRUE(s.browse());
    EXPECT_EQ(s.marketplace, "EBAY_GB");
    EXPECT_EQ(s.oauthEndpoint, "https://127.0.0.1:9/identity/v1/oauth2/token");
    EXPECT_TRUE(s.refusal.empty()) << s.refusal;
  }
  struct Case {
    std::map<std::string, std::string> environment;
    const char* refusedNaming; // nullptr: accepted
  };
  const Case cases[] = {
      {{{"TROVADEX_API", "browse"}}, nullptr},
      {{{"TROVADEX_API", "Browse"}}, "TROVADEX_API"},
      {{{"TROVADEX_API", "finding"}}, "TROVADEX_API"},
      {{{"TROVADEX_API", ""}}, "TROVADEX_API"},
      // The Trading endpoint is not used by the Browse API, and the other way round.
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_API_ENDPOINT", "http://api.ebay.com/ws/api.dll"}}, nullptr},
      {{{"TROVADEX_API", "trading"}, {"TROVADEX_OAUTH_ENDPOINT", "http://api.ebay.com/identity/v1/oauth2/token"}},
       nullptr},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_OAUTH_ENDPOINT", "http://api.ebay.com/x"}},
       "TROVADEX_OAUTH_ENDPOINT"},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_BROWSE_ENDPOINT", "api.ebay.com/x"}}, "TROVADEX_BROWSE_ENDPOINT"},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", "EBAY_DE"}}, nullptr},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", "EBAY_US\r\nX-Evil: 1"}}, "TROVADEX_MARKETPLACE"},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", "ebay_us"}}, "TROVADEX_MARKETPLACE"},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", ""}}, "TROVADEX_MARKETPLACE"},
      // eBay would answer these as EBAY_US, in dollars; the refusal lists the ones its search serves.
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", "EBAY_JP"}}, "EBAY_AT, EBAY_AU, EBAY_BE"},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", "EBAY_MOTORS_US"}}, "EBAY_SG, EBAY_US."},
      {{{"TROVADEX_API", "trading"}, {"TROVADEX_MARKETPLACE", "EBAY_JP"}}, nullptr},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_ITEM_LOCATION", "any"}}, nullptr},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_ITEM_LOCATION", "FR"}}, nullptr},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_ITEM_LOCATION", "fr"}}, "TROVADEX_ITEM_LOCATION"},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_ITEM_LOCATION", "FR,DE"}}, "TROVADEX_ITEM_LOCATION"},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    env.values = c.environment;
    const Settings s = loadSettings(env.lookup(), config, "/");
    if (!c.refusedNaming) {
      EXPECT_TRUE(s.refusal.empty()) << s.refusal;
      continue;
    }
    EXPECT_NE(s.refusal.find(c.refusedNaming), std::string::npos) << s.refusal;
    EXPECT_EQ(s.refusal.rfind("Trovadex cannot start: ", 0), 0u) << s.refusal;
  }
  // Items are located in the marketplace's country unless told otherwise.
  for (const auto& [location, locatedIn] :
       {std::pair<std::string, std::string>{"", "GB"}, {"any", ""}, {"IE", "IE"}}) {
    FakeEnvironment env;
    env.values = {{"TROVADEX_ITEM_LOCATION", location}};
    EXPECT_EQ(loadSettings(env.lookup(), config, "/").locatedIn(), locatedIn) << location;
  }
  // The sandbox's certificates are trusted only when both Browse endpoints are on this computer.
  for (const auto& [browseEndpoint, kept] :
       {std::pair<std::string, bool>{"https://127.0.0.1:9/buy", true}, {"https://api.ebay.com/buy", false}}) {
    FakeEnvironment env;
    env.values = {{"TROVADEX_BROWSE_ENDPOINT", browseEndpoint}, {"TROVADEX_CA_FILE", ca}};
    const Settings s = loadSettings(env.lookup(), config, "/");
    EXPECT_EQ(s.caFile, kept ? ca : "") << browseEndpoint;
  }
}

#include "core/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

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
  EXPECT_EQ(s.mascotPictureFile, "images/smallzib.bmp");
  EXPECT_EQ(s.mascotFlapPictureFile, "images/smallzib2.bmp");
  EXPECT_EQ(s.aboutPictureFile, "images/zib.jpg");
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

// Others who can only read the file are warned about; others who can change the file, a link to it or a
// folder on the way to either make the start refused, naming what to mend. Neither ever holds the token.
TEST(Settings, AConfigurationFileOthersCanChangeIsRefusedOneTheyCanReadIsWarnedAbout) {
  const std::string secret = "SECRET-TOKEN-872";
  const mode_t group = S_IRWXU | S_IRWXG, everyone = S_IRWXU | S_IRWXO, sticky = everyone | S_ISVTX;
  struct Case {
    const char* name;
    QFileDevice::Permissions file;
    mode_t folder;       // the folder of the file
    mode_t linkFolder;   // 0: no link; else the file is read through a link in a folder of this mode
    uid_t foreign;       // the file (no link) or the link belongs to this user; 0: to us
    const char* warned;  // nullptr: no warning
    const char* refused; // nullptr: accepted; else the part of the path to mend, as the message names it
  };
  const Case cases[] = {
      {"private", privateFile, S_IRWXU, 0, 0, nullptr, nullptr},
      {"folder readable", privateFile, S_IRWXU | S_IRGRP | S_IXGRP, 0, 0, nullptr, nullptr},
      {"group reads", privateFile | QFileDevice::ReadGroup, S_IRWXU, 0, 0, "can be read by other users", nullptr},
      {"others read", privateFile | QFileDevice::ReadOther, S_IRWXU, 0, 0, "can be read by other users", nullptr},
      {"group writes", privateFile | QFileDevice::WriteGroup, S_IRWXU, 0, 0, nullptr, "conf/trovadex.conf"},
      {"others write", privateFile | QFileDevice::WriteOther, S_IRWXU, 0, 0, nullptr, "conf/trovadex.conf"},
      {"folder group", privateFile, group, 0, 0, nullptr, "/conf"},
      {"folder others", privateFile, everyone, 0, 0, nullptr, "/conf"},
      {"folder sticky", privateFile, sticky, 0, 0, nullptr, nullptr},
      {"through a private link", privateFile, S_IRWXU, S_IRWXU, 0, nullptr, nullptr},
      {"link in a shared folder", privateFile, S_IRWXU, everyone, 0, nullptr, "/links"},
      {"link to a shared folder", privateFile, everyone, S_IRWXU, 0, nullptr, "/conf"},
      {"link to a shared file", privateFile | QFileDevice::WriteOther, S_IRWXU, S_IRWXU, 0, nullptr,
       "conf/trovadex.conf"},
      {"link in a sticky folder", privateFile, S_IRWXU, sticky, 0, nullptr, nullptr},
      {"someone else's file", privateFile, S_IRWXU, 0, 65534, nullptr, "conf/trovadex.conf"},
      {"someone else's link", privateFile, S_IRWXU, sticky, 65534, nullptr, "links/trovadex.conf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.foreign && ::getuid() != 0) continue; // only root can give a file away
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("conf") && QDir(dir.path()).mkdir("links"));
    const std::string confFolder = dir.filePath("conf").toStdString();
    const std::string file = confFolder + "/trovadex.conf";
    {
      QFile out(QString::fromStdString(file));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(("[ebay]\nauthToken=" + secret + "\n").c_str());
    }
    QFile::setPermissions(QString::fromStdString(file), c.file);
    std::string read = file;
    if (c.linkFolder) {
      read = dir.filePath("links/trovadex.conf").toStdString();
      ASSERT_EQ(::symlink("../conf/trovadex.conf", read.c_str()), 0); // relative, as people write them
      if (c.foreign) {
        ASSERT_EQ(::lchown(read.c_str(), c.foreign, c.foreign), 0);
      }
      ::chmod(dir.filePath("links").toLocal8Bit().constData(), c.linkFolder);
    } else if (c.foreign) {
      ASSERT_EQ(::chown(file.c_str(), c.foreign, c.foreign), 0);
    }
    ::chmod(confFolder.c_str(), c.folder);
    // A group that may write is one shared with other users (nogroup here): only root can hand a file to it.
    // The user's own private group is another matter, below.
    if ((c.file & QFileDevice::WriteGroup) || (c.folder & S_IWGRP)) {
      if (::getuid() != 0) continue;
      ASSERT_EQ(::chown((c.folder & S_IWGRP ? confFolder : file).c_str(), static_cast<uid_t>(-1), 65534), 0);
    }
    const Settings s = loadSettings(FakeEnvironment{}.lookup(), read, "/");
    ::chmod(confFolder.c_str(), S_IRWXU);
    ::chmod(dir.filePath("links").toLocal8Bit().constData(), S_IRWXU);
    EXPECT_EQ(s.refusal.find(secret), std::string::npos);
    for (const auto& warning : s.warnings) EXPECT_EQ(warning.find(secret), std::string::npos);
    if (c.refused) {
      EXPECT_EQ(s.refusal.rfind("Trovadex cannot start: the configuration file " + read, 0), 0u) << s.refusal;
      EXPECT_NE(
          s.refusal.find(std::string(c.refused) + (c.foreign ? " belongs to another user" : " can be changed")),
          std::string::npos)
          << s.refusal;
      if (!c.foreign) {
        EXPECT_NE(s.refusal.find("(chmod go-w "), std::string::npos) << s.refusal;
      }
      EXPECT_TRUE(s.authToken.empty());
      continue;
    }
    EXPECT_TRUE(s.refusal.empty()) << s.refusal;
    EXPECT_EQ(s.authToken, secret);
    ASSERT_EQ(s.warnings.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_NE(s.warnings[0].find(c.warned), std::string::npos) << s.warnings[0];
    }
  }
}

// Where every user has a group of their own (umask 002 with user private groups), the user's files and folders are
// group-writable by a group that holds nobody else: that is nobody else's way in, and the start goes on.
TEST(Settings, WhatOnlyTheUsersOwnGroupMayWriteIsTheUsers) {
  if (::getuid() != 0) GTEST_SKIP() << "root's group, root, is a group of its own; another user's may not be";
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("conf"));
  const std::string folder = dir.filePath("conf").toStdString();
  const std::string path =
      writeFile(dir, "conf/trovadex.conf", "[ebay]\nappId=mine\n", privateFile | QFileDevice::WriteGroup);
  ASSERT_EQ(::chmod(folder.c_str(), S_IRWXU | S_IRWXG | S_IROTH | S_IXOTH), 0);
  const Settings s = loadSettings(FakeEnvironment{}.lookup(), path, "/");
  EXPECT_TRUE(s.refusal.empty()) << s.refusal;
  EXPECT_EQ(s.appId, "mine");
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

// The account goes out over HTTPS only; extra certificates vouch for an endpoint on this computer only, are
// read once, and are refused when another user can change them.
TEST(Settings, TheTradingEndpointAndTheExtraCertificates) {
  QTemporaryDir dir;
  const char* pem = "-----BEGIN CERTIFICATE-----\n";
  const std::string ca = writeFile(dir, "ca.pem", pem, privateFile);
  const std::string shared = writeFile(dir, "shared.pem", pem, privateFile | QFileDevice::WriteOther);
  QDir(dir.path()).mkdir("open");
  const std::string inOpenFolder = dir.filePath("open/ca.pem").toStdString();
  ASSERT_EQ(::symlink(ca.c_str(), inOpenFolder.c_str()), 0);
  ::chmod(dir.filePath("open").toLocal8Bit().constData(), S_IRWXU | S_IRWXO);
  const std::string missing = dir.filePath("missing.pem").toStdString();
  struct Case {
    std::string endpoint, caFile;
    const char* refusedNaming; // nullptr: accepted
    std::string keptCa;
    const char* warned;
  };
  const Case cases[] = {
      {"https://api.ebay.com/ws/api.dll", "", nullptr, "", nullptr},
      {"http://api.ebay.com/ws/api.dll", "", "TROVADEX_API_ENDPOINT", "", nullptr},
      {"HTTP://127.0.0.1:8080/ws/api.dll", ca, "TROVADEX_API_ENDPOINT", "", nullptr},
      {"ftp://api.ebay.com/", "", "TROVADEX_API_ENDPOINT", "", nullptr},
      {"api.ebay.com/ws/api.dll", "", "TROVADEX_API_ENDPOINT", "", nullptr},
      {"https://api.ebay.com/ws/api.dll", ca, nullptr, "", "are ignored"},
      {"https://api.ebay.com/ws/api.dll", shared, nullptr, "", "are ignored"},
      {"https://127.0.0.2.example.com/", ca, "TROVADEX_API_ENDPOINT", "", nullptr},
      {"https://127.0.0.1:8443/ws/api.dll", ca, nullptr, ca, nullptr},
      {"https://localhost:8443/ws/api.dll", ca, nullptr, ca, nullptr},
      {"https://[::1]:8443/ws/api.dll", ca, nullptr, ca, nullptr},
      {"https://127.0.0.1:8443/ws/api.dll", missing, nullptr, missing, "cannot read"},
      {"https://127.0.0.1:8443/ws/api.dll", shared, "shared.pem can be changed by other users", "", nullptr},
      {"https://127.0.0.1:8443/ws/api.dll", inOpenFolder, "/open can be changed by other users", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoint + " " + c.caFile);
    FakeEnvironment env;
    // The Trading API's endpoint is checked only when that API is chosen.
    env.values = {
        {"TROVADEX_API", "trading"}, {"TROVADEX_API_ENDPOINT", c.endpoint}, {"TROVADEX_CA_FILE", c.caFile}};
    const Settings s = loadSettings(env.lookup(), "/nonexistent.conf", "/");
    if (c.refusedNaming) {
      EXPECT_NE(s.refusal.find(c.refusedNaming), std::string::npos) << s.refusal;
      EXPECT_EQ(s.refusal.rfind("Trovadex cannot start: ", 0), 0u) << s.refusal;
      continue;
    }
    EXPECT_TRUE(s.refusal.empty()) << s.refusal;
    EXPECT_EQ(s.caFile, c.keptCa);
    EXPECT_EQ(s.caCertificates, c.keptCa == ca ? pem : "");
    ASSERT_EQ(s.warnings.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_NE(s.warnings[0].find(c.warned), std::string::npos) << s.warnings[0];
    }
  }
  ::chmod(dir.filePath("open").toLocal8Bit().constData(), S_IRWXU);
}

// An endpoint left behind in the environment or the file would send the keys wherever it points: the account goes
// to eBay's API servers or to this computer (the sandbox) alone, however the address is dressed up.
TEST(Settings, TheAccountGoesOnlyToEbaysApiServersOrThisComputer) {
  const char* accepted[] = {
      "https://api.ebay.com/ws/api.dll",    "https://api.sandbox.ebay.com/identity/v1/oauth2/token",
      "https://API.eBay.com/buy/browse/v1", "https://api.ebay.com:443/ws/api.dll",
      "https://127.0.0.1:8443/ws/api.dll",  "https://127.3.2.1/x",
      "https://localhost:8443/x",           "https://[::1]:8443/x",
      "https://api.ebay.com/x?q=a@b#c@d",
  };
  const std::pair<const char*, const char*> refused[] = {
      {"https://evil.example/ws/api.dll", "names evil.example"},
      {"https://api.ebay.com.evil.example/ws/api.dll", "names api.ebay.com.evil.example"},
      {"https://api.ebay.com@evil.example/ws/api.dll", "names evil.example"},
      {"https://api.ebay.com:443@evil.example/", "names evil.example"},
      {"https://user:secret@api.ebay.com/ws/api.dll", "names api.ebay.com"},
      {"https://@api.ebay.com/ws/api.dll", "names api.ebay.com"},
      {"https://evil.example#@api.ebay.com/", "names evil.example"},
      {"https://evil.example?@api.ebay.com/", "names evil.example"},
      {"https://evil.example\\@api.ebay.com/", ""},
      {"https://api.ebay.com%2eevil.example/", ""},
      {"https://api.ebay.com./ws/api.dll", ""},
      {"https://www.ebay.com/ws/api.dll", "names www.ebay.com"},
      {"https://ebay.com/ws/api.dll", "names ebay.com"},
      {"https://\xd0\xb0pi.ebay.com/ws/api.dll", ""}, // a Cyrillic a
      {"https://api.ebay.com /ws/api.dll", ""},
      {"https://127.0.0.1.evil.example/", "names 127.0.0.1.evil.example"},
  };
  // Each endpoint of each API, named in the refusal by its variable and its key.
  const std::tuple<const char*, const char*, const char*> endpoints[] = {
      {"trading", "TROVADEX_API_ENDPOINT", "endpoint in the [ebay] part"},
      {"browse", "TROVADEX_OAUTH_ENDPOINT", "oauthEndpoint in the [ebay] part"},
      {"browse", "TROVADEX_BROWSE_ENDPOINT", "browseEndpoint in the [ebay] part"},
  };
  for (const auto& [api, variable, key] : endpoints) {
    const auto load = [&, api = api, variable = variable](const std::string& endpoint) {
      FakeEnvironment env;
      env.values = {{"TROVADEX_API", api}, {variable, endpoint}};
      return loadSettings(env.lookup(), "/nonexistent.conf", "/");
    };
    for (const char* endpoint : accepted) {
      const Settings s = load(endpoint);
      EXPECT_TRUE(s.refusal.empty()) << variable << " " << endpoint << ": " << s.refusal;
    }
    for (const auto& [endpoint, named] : refused) {
      SCOPED_TRACE(std::string(variable) + " " + endpoint);
      const Settings s = load(endpoint);
      EXPECT_EQ(s.refusal.rfind("Trovadex cannot start: ", 0), 0u) << s.refusal;
      EXPECT_NE(s.refusal.find(std::string("(") + variable + ", or " + key), std::string::npos) << s.refusal;
      EXPECT_NE(s.refusal.find(named), std::string::npos) << s.refusal;
      EXPECT_EQ(s.refusal.find("secret"), std::string::npos) << s.refusal;
    }
  }
}

TEST(Settings, TheApiAndTheBrowseApisEndpoints) {
  QTemporaryDir dir;
  const std::string ca = writeFile(dir, "ca.pem", "", privateFile);
  const std::string config = writeConfig(dir,
                                         "[ebay]\napi = browse\nmarketplace = EBAY_GB\n"
                                         "oauthEndpoint = https://127.0.0.1:9/identity/v1/oauth2/token\n"
                                         "limitsEndpoint = https://127.0.0.1:9/developer/analytics\n",
                                         privateFile);
  {
    const Settings s = loadSettings(FakeEnvironment{}.lookup(), "/nonexistent.conf", "/");
    EXPECT_EQ(s.api, "browse");
    EXPECT_TRUE(s.browse());
    EXPECT_EQ(s.oauthEndpoint, "https://api.ebay.com/identity/v1/oauth2/token");
    EXPECT_EQ(s.browseEndpoint, "https://api.ebay.com/buy/browse/v1/item_summary/search");
    EXPECT_EQ(s.rateLimitsEndpoint, "https://api.ebay.com/developer/analytics/v1_beta/rate_limit/");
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
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_LIMITS_ENDPOINT", "http://api.ebay.com/x"}},
       "TROVADEX_LIMITS_ENDPOINT"},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", "EBAY_DE"}}, nullptr},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", "EBAY_US\r\nX-Evil: 1"}}, "TROVADEX_MARKETPLACE"},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", "ebay_us"}}, "TROVADEX_MARKETPLACE"},
      {{{"TROVADEX_API", "browse"}, {"TROVADEX_MARKETPLACE", ""}}, "TROVADEX_MARKETPLACE"},
      // eBay's search refuses these (409, errorId 12019); the refusal lists the ones it serves.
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
  // The sandbox's certificates serve the Browse endpoints on this computer; the user hears of those they do not
  // serve, and of certificates that serve none. The endpoints not set are eBay's.
  const std::string sandbox = "https://127.0.0.1:9/";
  struct Trust {
    std::vector<const char*> local;
    bool kept;
    const char* warned; // nullptr: no warning
  };
  const Trust trusts[] = {
      {{"TROVADEX_OAUTH_ENDPOINT", "TROVADEX_BROWSE_ENDPOINT", "TROVADEX_LIMITS_ENDPOINT"}, true, nullptr},
      // The sandbox's token and search with eBay's own count of the day's searches.
      {{"TROVADEX_OAUTH_ENDPOINT", "TROVADEX_BROWSE_ENDPOINT"},
       true,
       "serve only the endpoints on this computer: for TROVADEX_LIMITS_ENDPOINT (api.ebay.com) only the system's "
       "certificates count"},
      {{"TROVADEX_BROWSE_ENDPOINT"},
       true,
       "for TROVADEX_OAUTH_ENDPOINT (api.ebay.com), TROVADEX_LIMITS_ENDPOINT (api.ebay.com) only"},
      {{}, false, "are ignored: they are trusted only for an endpoint on this computer"},
  };
  for (const Trust& one : trusts) {
    FakeEnvironment env;
    env.values = {{"TROVADEX_CA_FILE", ca}};
    std::string named;
    for (const char* variable : one.local) {
      env.values[variable] = sandbox;
      named += std::string(variable) + " ";
    }
    SCOPED_TRACE(named);
    const Settings s = loadSettings(env.lookup(), "/nonexistent.conf", "/");
    EXPECT_TRUE(s.refusal.empty()) << s.refusal;
    EXPECT_EQ(s.caFile, one.kept ? ca : "");
    ASSERT_EQ(s.warnings.size(), one.warned ? 1u : 0u);
    if (one.warned) {
      EXPECT_NE(s.warnings[0].find(one.warned), std::string::npos) << s.warnings[0];
    }
  }
}

// A user who shares the keys with others may give Trovadex a smaller budget of searches than eBay's; anything but
// a positive whole number is a mistake to be told of, and eBay's limit stands.
TEST(Settings, TheDailySearchesAreAPositiveWholeNumber) {
  const struct Case {
    const char* value;
    std::optional<int> budget;
  } cases[] = {{"2000", 2000},         {"1", 1},
               {"", std::nullopt},     {"0", std::nullopt},
               {"-5", std::nullopt},   {"+5", std::nullopt},
               {"1.5", std::nullopt},  {"2 000", std::nullopt},
               {"many", std::nullopt}, {"99999999999", std::nullopt}};
  for (const Case& c : cases) {
    FakeEnvironment env;
    env.values = {{"TROVADEX_DAILY_SEARCHES", c.value}};
    const Settings s = loadSettings(env.lookup(), "/nonexistent.conf", "/");
    EXPECT_EQ(s.dailySearchBudget(), c.budget) << c.value;
    const bool mistaken = *c.value && !c.budget;
    ASSERT_EQ(s.warnings.size(), mistaken ? 1u : 0u) << c.value;
    if (mistaken) {
      EXPECT_NE(s.warnings[0].find("TROVADEX_DAILY_SEARCHES"), std::string::npos) << s.warnings[0];
    }
    EXPECT_TRUE(s.refusal.empty()) << s.refusal;
  }
}

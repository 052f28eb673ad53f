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

std::string writeConfig(const QTemporaryDir& dir, const char* text, QFileDevice::Permissions permissions) {
  const QString path = dir.filePath("trovadex.conf");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  file.close();
  file.setPermissions(permissions);
  return path.toStdString();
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

TEST(Settings, EnvironmentWinsOverFileWhichWinsOverDefaults) {
  QTemporaryDir dir;
  const std::string path = writeConfig(dir,
                                       "[ebay]\nendpoint=https://file.example/ws/api.dll\ndevId=FILEDEV\nappId=FILEAPP\n"
                                       "certId=FILECERT\nauthToken=FILETOKEN\n"
                                       "[links]\nitemLinkPrefix=https://aff.example/?loc=\nhomeLinkUrl=https://home.example/\n",
                                       privateFile);
  FakeEnvironment env;
  env.values = {{"TROVADEX_DEV_ID", "ENVDEV"}, {"TROVADEX_AUTH_TOKEN", "ENVTOKEN"}, {"TROVADEX_CA_FILE", "/tmp/ca.pem"}};
  const Settings s = loadSettings(env.lookup(), path, "/opt/");
  EXPECT_EQ(s.devId, "ENVDEV");
  EXPECT_EQ(s.authToken, "ENVTOKEN");
  EXPECT_EQ(s.caFile, "/tmp/ca.pem");
  EXPECT_EQ(s.appId, "FILEAPP");
  EXPECT_EQ(s.certId, "FILECERT");
  EXPECT_EQ(s.apiEndpoint, "https://file.example/ws/api.dll");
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

TEST(Settings, AFileOthersCanReadIsWarnedAboutWithoutTheToken) {
  QTemporaryDir dir;
  const std::string secret = "SECRET-TOKEN-872";
  const std::string path = writeConfig(dir, ("[ebay]\nauthToken=" + secret + "\n").c_str(),
                                       privateFile | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  const Settings s = loadSettings(FakeEnvironment{}.lookup(), path, "/");
  EXPECT_EQ(s.authToken, secret);
  ASSERT_EQ(s.warnings.size(), 1u);
  EXPECT_NE(s.warnings[0].find(path), std::string::npos);
  EXPECT_EQ(s.warnings[0].find(secret), std::string::npos);
}

#include "app/settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <cstdlib>

namespace {

// One row per configurable setting: where it lives in the file, which variable overrides it.
struct ConfigKey {
  std::string Settings::*field;
  const char* fileKey;
  const char* environment; // nullptr: the file only
};

const ConfigKey configKeys[] = {
    {&Settings::apiEndpoint, "ebay/endpoint", "TROVADEX_API_ENDPOINT"},
    {&Settings::devId, "ebay/devId", "TROVADEX_DEV_ID"},
    {&Settings::appId, "ebay/appId", "TROVADEX_APP_ID"},
    {&Settings::certId, "ebay/certId", "TROVADEX_CERT_ID"},
    {&Settings::authToken, "ebay/authToken", "TROVADEX_AUTH_TOKEN"},
    {&Settings::caFile, "ebay/caFile", "TROVADEX_CA_FILE"},
    {&Settings::itemLinkPrefix, "links/itemLinkPrefix", nullptr},
    {&Settings::homeLinkUrl, "links/homeLinkUrl", nullptr},
    {&Settings::productPageUrl, "links/productPageUrl", nullptr},
};

void readConfigFile(Settings& s, const std::string& path) {
  QFileInfo info(QString::fromStdString(path));
  if (!info.isFile()) return;
  if (!info.isReadable()) {
    s.warnings.push_back("Warning: cannot read the configuration file " + path);
    return;
  }
  s.configFile = path;
  if (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
    s.warnings.push_back("Warning: " + path +
                         " can be read by other users and may hold your eBay token; make it private "
                         "(chmod 600)");
  QSettings file(info.absoluteFilePath(), QSettings::IniFormat);
  for (const auto& key : configKeys) {
    const QVariant value = file.value(key.fileKey);
    if (value.isValid()) s.*key.field = value.toString().toStdString();
  }
}

} // namespace

std::optional<std::string> processEnvironment(const char* name) {
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

std::string defaultConfigFilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return (folder + "/trovadex.conf").toStdString();
}

Settings loadSettings(const EnvironmentLookup& env, const std::string& defaultConfigFile,
                      const std::string& programFolder) {
  Settings s;
  s.apiEndpoint = "https://api.ebay.com/ws/api.dll";
  // No affiliate account of ours exists, so items open at the address eBay gives.
  s.itemLinkPrefix = "";
  s.homeLinkUrl = "https://www.ebay.com/";
  s.productPageUrl =
      QUrl::fromLocalFile(QString::fromStdString(programFolder) + "help/fulledition.html").toString().toStdString();
  s.supportAddress = "support@halvern.example";

  const auto configured = env("TROVADEX_CONFIG");
  readConfigFile(s, configured && !configured->empty() ? *configured : defaultConfigFile);
  for (const auto& key : configKeys)
    if (key.environment)
      if (auto value = env(key.environment)) s.*key.field = *value;
  return s;
}

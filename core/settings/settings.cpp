#include "core/settings/settings.h"

#include "core/settings/filetrust.h"
#include "core/settings/processprivacy.h"
#include "core/settings/settingkeys.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/ebay/browse/browserequest.h"
#include "core/text/addresses.h"

namespace {

// "key = value" lines under "[section]" lines, '#' or ';' at the start of a line for a comment. A value is
// taken as written, blanks around it aside: no quoting, escaping or lists, so "/a,b" stays "/a,b".
std::map<std::string, std::string> readIni(QFile& file) {
  std::map<std::string, std::string> values;
  std::string section;
  while (!file.atEnd()) {
    const std::string line = file.readLine().trimmed().toStdString();
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = QByteArray::fromStdString(line.substr(1, line.size() - 2)).trimmed().toStdString();
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const QByteArray key = QByteArray::fromStdString(line.substr(0, equals)).trimmed();
    values[section + "/" + key.toStdString()] =
        QByteArray::fromStdString(line.substr(equals + 1)).trimmed().toStdString();
  }
  return values;
}

void readConfigFile(Settings& s, const std::string& path) {
  if (!QFileInfo(QString::fromStdString(path)).isFile()) return;
  // The file decides where the account goes: whoever else can change it, a link to it or a folder on the
  // way, could send the account to a server of theirs.
  const FileTrust trust = traceFile(path);
  if (!trust.unsafe.empty()) {
    s.refusal = "Trovadex cannot start: the configuration file " + path +
                " decides where your eBay account is sent, and " + unsafeReason(trust) +
                ". Please correct it and start Trovadex again.";
    return;
  }
  QFile file(QString::fromStdString(trust.resolved));
  if (trust.resolved.empty() || !file.open(QIODevice::ReadOnly)) {
    s.warnings.push_back("cannot read the configuration file " + path);
    return;
  }
  s.configFile = path;
  if (trust.othersRead)
    s.warnings.push_back(path + " can be read by other users and may hold your eBay keys; make it private "
                                "(chmod 600)");
  const auto values = readIni(file);
  for (const SettingKey& key : settingKeys())
    if (const auto found = values.find(std::string(key.section) + "/" + key.key); found != values.end())
      s.*key.field = found->second;
}

// Whether an endpoint sends the account to one of eBay's API servers or to this computer (the sandbox). The
// address is read as strictly as any HTTP client could read it, so that none finds another host in it: plain
// ASCII, a valid URL, and nothing but the host and its port before the path (api.ebay.com@evil.example is
// evil.example).
bool accountMayGoTo(const std::string& endpoint) {
  const bool plain = isPlainAddress(endpoint);
  const QUrl url(QString::fromStdString(endpoint), QUrl::StrictMode);
  const std::size_t scheme = endpoint.find("://");
  if (!plain || !url.isValid() || scheme == std::string::npos) return false;
  const std::string authority =
      endpoint.substr(scheme + 3, endpoint.find_first_of("/?#", scheme + 3) - scheme - 3);
  if (authority.find('@') != std::string::npos) return false;
  const QString host = url.host();
  return host == "api.ebay.com" || host == "api.sandbox.ebay.com" || isLoopbackHost(host);
}

// Every endpoint in use must be HTTPS, to eBay or to this computer. Extra certificates (the sandbox's) serve only
// the endpoints on this computer, and the transport hands them to no other call, so a stale or replaced file can
// never vouch for eBay itself; the user hears of every endpoint they do not serve.
void checkEndpoints(Settings& s) {
  std::vector<std::string Settings::*> endpoints;
  if (s.api == "trading") {
    endpoints = {&Settings::apiEndpoint};
  } else if (s.api == "browse") {
    endpoints = {&Settings::oauthEndpoint, &Settings::browseEndpoint, &Settings::rateLimitsEndpoint};
  } else {
    s.refusal =
        "Trovadex cannot start: the eBay API (TROVADEX_API, or api in the [ebay] part of the configuration "
        "file) is \"" +
        s.api + "\"; it must be trading or browse. Please correct it and start Trovadex again.";
    return;
  }
  // eBay refuses a marketplace its search does not serve (409), and answers an id it does not know at all as
  // EBAY_US, in dollars: neither is sent. Only one of these names travels in the header line.
  if (s.browse() && marketplaceCountry(s.marketplace).empty()) {
    std::string served;
    for (const std::string& name : searchMarketplaces()) served += (served.empty() ? "" : ", ") + name;
    s.refusal = "Trovadex cannot start: the eBay marketplace (TROVADEX_MARKETPLACE, or marketplace in the [ebay] "
                "part of the configuration file) must be one that eBay's search serves: " +
                served + ". Please correct it and start Trovadex again.";
    return;
  }
  const bool country = s.itemLocation.size() == 2 && std::all_of(s.itemLocation.begin(), s.itemLocation.end(),
                                                                 [](char c) { return c >= 'A' && c <= 'Z'; });
  if (s.browse() && !s.itemLocation.empty() && s.itemLocation != "any" && !country) {
    s.refusal =
        "Trovadex cannot start: the items' location (TROVADEX_ITEM_LOCATION, or itemLocation in the [ebay] "
        "part of the configuration file) must be a country's two-letter code such as DE, or any. Please "
        "correct it and start Trovadex again.";
    return;
  }
  bool anyLocal = false;
  std::string elsewhere; // the endpoints not on this computer, each by its variable and its host
  for (const auto endpoint : endpoints) {
    const SettingKey& key = settingKey(endpoint);
    const std::string setting = std::string("the eBay endpoint (") + key.variable + ", or " + key.key +
                                " in the [ebay] part of the configuration file)";
    const QUrl url(QString::fromStdString(s.*endpoint));
    if (url.scheme().compare("https", Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
      s.refusal = "Trovadex cannot start: " + setting +
                  " must be an https:// address, so that your eBay account is never sent in the clear. Please "
                  "correct it and start Trovadex again.";
      return;
    }
    if (!accountMayGoTo(s.*endpoint)) {
      s.refusal =
          "Trovadex cannot start: " + setting + " names " + url.host().toStdString() +
          ", but your eBay account goes only to eBay's own servers (api.ebay.com, api.sandbox.ebay.com) or "
          "to this computer (127.0.0.1, ::1, localhost). Please correct it and start Trovadex again.";
      return;
    }
    if (isLoopbackHost(url.host()))
      anyLocal = true;
    else
      elsewhere +=
          std::string(elsewhere.empty() ? "" : ", ") + key.variable + " (" + url.host().toStdString() + ")";
  }
  if (s.caFile.empty()) return;
  if (!anyLocal) {
    s.warnings.push_back("the extra certificates in " + s.caFile +
                         " (TROVADEX_CA_FILE) are ignored: they are "
                         "trusted only for an endpoint on this computer");
    s.caFile.clear();
    return;
  }
  // Whoever can change the certificates can put a server of theirs in the sandbox's place.
  const FileTrust trust = traceFile(s.caFile);
  if (!trust.unsafe.empty()) {
    s.refusal = "Trovadex cannot start: the extra certificates in " + s.caFile +
                " (TROVADEX_CA_FILE) decide which server receives your eBay account, and " + unsafeReason(trust) +
                ". Please correct it and start Trovadex again.";
    return;
  }
  // Read once, here, where they were checked: what the file says later is not trusted.
  QFile ca(QString::fromStdString(trust.resolved));
  constexpr qint64 largestCaFile = 1 << 20; // some 700 certificates
  if (trust.resolved.empty() || ca.size() > largestCaFile || !ca.open(QIODevice::ReadOnly)) {
    s.warnings.push_back("cannot read the extra certificates in " + s.caFile + " (TROVADEX_CA_FILE)");
    return;
  }
  s.caCertificates = ca.read(largestCaFile).toStdString();
  if (!elsewhere.empty())
    s.warnings.push_back("the extra certificates in " + s.caFile +
                         " (TROVADEX_CA_FILE) serve only the endpoints on this computer: for " + elsewhere +
                         " only the system's certificates count");
}

// A budget of searches is a positive whole number; anything else is a mistake the user hears of, and eBay's limit
// stands.
void checkDailySearches(Settings& s) {
  if (s.dailySearches.empty() || s.dailySearchBudget()) return;
  s.warnings.push_back("the daily searches (TROVADEX_DAILY_SEARCHES, or dailySearches in the [ebay] part of the "
                       "configuration file) are ignored: they must be a positive whole number, such as 2000");
  s.dailySearches.clear();
}

} // namespace

EnvironmentLookup takeSettingsEnvironment() {
  std::vector<const char*> names{"TROVADEX_CONFIG"};
  for (const SettingKey& key : settingKeys())
    if (key.variable) names.push_back(key.variable);
  auto taken = std::make_shared<std::map<std::string, std::string>>();
  for (const char* name : names)
    if (const char* value = std::getenv(name)) (*taken)[name] = value;
  for (const SettingKey& key : settingKeys())
    if (key.secret) wipeEnvironmentVariable(key.variable);
  return [taken](const char* name) -> std::optional<std::string> {
    const auto found = taken->find(name);
    if (found == taken->end()) return std::nullopt;
    return found->second;
  };
}

std::string defaultConfigFilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return (folder + "/trovadex.conf").toStdString();
}

Settings loadSettings(const EnvironmentLookup& env, const std::string& defaultConfigFile,
                      const std::string& programFolder) {
  Settings s;
  for (const SettingKey& key : settingKeys())
    if (key.defaultValue) s.*key.field = key.defaultValue;
  s.productPageUrl = QUrl::fromLocalFile(QString::fromStdString(programFolder) + "help/fulledition.html")
                         .toString()
                         .toStdString();
  s.supportAddress = "support@halvern.example";

  const auto configured = env("TROVADEX_CONFIG");
  readConfigFile(s, configured && !configured->empty() ? *configured : defaultConfigFile);
  // On a refused file the environment is still read, so that the account check sees what the window would.
  for (const SettingKey& key : settingKeys())
    if (key.variable)
      if (auto value = env(key.variable)) s.*key.field = *value;
  if (!s.refusal.empty()) return s;
  checkEndpoints(s);
  checkDailySearches(s);
  return s;
}

std::optional<int> Settings::dailySearchBudget() const {
  int budget = 0;
  const char* const end = dailySearches.data() + dailySearches.size();
  const auto [stop, error] = std::from_chars(dailySearches.data(), end, budget);
  if (dailySearches.empty() || error != std::errc() || stop != end || budget <= 0) return std::nullopt;
  return budget;
}

std::string Settings::locatedIn() const {
  if (itemLocation == "any") return {};
  return itemLocation.empty() ? marketplaceCountry(marketplace) : itemLocation;
}

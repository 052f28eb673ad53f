#include "core/settings/account.h"

#include "core/settings/settingkeys.h"

#include <vector>

AccountAnswer accountConfigured(const Settings& settings) {
  // The Browse API asks eBay for a token with the application's id and secret; the Trading API signs its
  // calls with the user's token. An API the settings do not know is refused at start whatever the keys.
  const bool trading = settings.api == "trading";
  const std::vector<std::string Settings::*> needed =
      trading ? std::vector<std::string Settings::*>{&Settings::authToken}
              : std::vector<std::string Settings::*>{&Settings::appId, &Settings::certId};
  const std::string api = trading ? "the Trading API" : "the Browse API";
  std::string missing;
  int count = 0;
  for (const auto field : needed) {
    if (!(settings.*field).empty()) continue;
    const SettingKey& key = settingKey(field);
    missing +=
        std::string(count++ ? " and " : "") + key.variable + " (" + key.key + " under [" + key.section + "])";
  }
  if (!count) return {true, "trovadex: an eBay account is configured for " + api + "."};
  return {false, "trovadex: no eBay account is configured for " + api + ": " + missing +
                     (count > 1 ? " are" : " is") + " empty."};
}

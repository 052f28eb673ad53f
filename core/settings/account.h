#pragma once
// Whether the settings hold an eBay account: the keys the chosen API needs are all given. Answers
// `trovadex --account-configured`, so that a script asks the program rather than reading the settings itself.
#include "core/settings/settings.h"

struct AccountAnswer {
  bool configured = false;
  std::string line; // for the user: names the keys, never their values
};

AccountAnswer accountConfigured(const Settings& settings);

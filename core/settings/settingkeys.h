#pragma once
// The one table of what a user can set: where each setting lives in the configuration file, which environment
// variable overrides it, its default and the few words that describe it. Reading the settings, --help and the
// check of the README and the manual page all go by it.
#include "core/settings/settings.h"

#include <span>

struct SettingKey {
  std::string Settings::*field;
  const char* section;      // of the configuration file: "ebay" or "links"
  const char* key;          // under [section]
  const char* variable;     // nullptr: the file only
  const char* defaultValue; // nullptr: none (empty), or one the description tells in words
  const char* description;  // for --help; the default follows it
  bool secret = false;      // removed from the environment once read
};

std::span<const SettingKey> settingKeys();

// The row of a field of Settings; every configurable field has one.
const SettingKey& settingKey(std::string Settings::*field);

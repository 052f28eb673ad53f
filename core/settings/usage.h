#pragma once
// What `trovadex --help` prints: the command line, then every setting of the table in settingkeys.h.
#include <string>

std::string usageText();

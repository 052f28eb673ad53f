#pragma once
// eBay's recorded answers, kept in tests/fixtures.
#include <fstream>
#include <sstream>
#include <string>

inline std::string fixture(const char* name) {
  std::ifstream file(std::string(TROVADEX_SAMPLES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

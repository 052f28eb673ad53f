#pragma once
// The C library's numeric locale set for a scope, as a desktop in that language leaves it once Qt has
// started. The locales come with the system (locales-all); a missing one fails the test instead of
// quietly testing the C locale again.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

inline constexpr const char* decimalCommaLocale = "de_DE.UTF-8";

class NumericLocale {
public:
  explicit NumericLocale(const char* name) : previous(std::setlocale(LC_NUMERIC, nullptr)) {
    if (!std::setlocale(LC_NUMERIC, name)) ADD_FAILURE() << "the locale " << name << " is not installed";
  }
  ~NumericLocale() { std::setlocale(LC_NUMERIC, previous.c_str()); }
  NumericLocale(const NumericLocale&) = delete;
  NumericLocale& operator=(const NumericLocale&) = delete;

private:
  std::string previous;
};

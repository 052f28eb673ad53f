#include "ebay/datetime.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr std::int64_t msPerDay = 86400000;

// Days from 1970-01-01 to a civil date, and back (Howard Hinnant's algorithms).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// A constant, so values made during static initialisation elsewhere are right too.
constexpr std::int64_t epochDays = daysFromCivil(1899, 12, 30);

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// A field of digits only, read as a decimal number; empty when it holds anything else.
std::optional<int> readDigits(std::string_view text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return std::nullopt;
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

} // namespace

std::optional<double> encodeDateTime(const CalendarTime& t) {
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > daysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
      t.second < 0 || t.second > 59 || t.millisecond < 0 || t.millisecond > 999)
    return std::nullopt;
  const double date = static_cast<double>(daysFromCivil(t.year, t.month, t.day) - epochDays);
  const double time = (((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond) / msPerDay;
  return date < 0 ? date - time : date + time;
}

CalendarTime decodeDateTime(double value) {
  // Whole part: the day; fraction: its size is the time of day, whatever the sign.
  const std::int64_t total = std::llround(std::fabs(value) * msPerDay);
  const std::int64_t dayMagnitude = total / msPerDay;
  std::int64_t msOfDay = total % msPerDay;
  const std::int64_t day = value < 0 ? -dayMagnitude : dayMagnitude;
  CalendarTime t;
  civilFromDays(day + epochDays, t.year, t.month, t.day);
  t.millisecond = static_cast<int>(msOfDay % 1000);
  msOfDay /= 1000;
  t.second = static_cast<int>(msOfDay % 60);
  msOfDay /= 60;
  t.minute = static_cast<int>(msOfDay % 60);
  t.hour = static_cast<int>(msOfDay / 60);
  return t;
}

std::string formatebaytime(double value) {
  const CalendarTime t = decodeDateTime(value);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::optional<double> parseebaytime(std::string_view text) {
  const auto year = readDigits(text, 0, 4), month = readDigits(text, 5, 2), day = readDigits(text, 8, 2),
             hour = readDigits(text, 11, 2), minute = readDigits(text, 14, 2), second = readDigits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  return encodeDateTime({*year, *month, *day, *hour, *minute, *second, 0});
}

std::optional<double> parseHttpDate(std::string_view text) {
  // "Www, DD Mon YYYY HH:MM:SS GMT": the one form HTTP servers are to send.
  constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
      text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
    return std::nullopt;
  const auto month = months.find(text.substr(8, 3));
  if (month == std::string_view::npos || month % 3 != 0) return std::nullopt;
  const auto day = readDigits(text, 5, 2), year = readDigits(text, 12, 4), hour = readDigits(text, 17, 2),
             minute = readDigits(text, 20, 2), second = readDigits(text, 23, 2);
  if (!day || !year || !hour || !minute || !second) return std::nullopt;
  return encodeDateTime({*year, static_cast<int>(month / 3 + 1), *day, *hour, *minute, *second, 0});
}

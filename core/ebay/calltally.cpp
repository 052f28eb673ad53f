#include "core/ebay/calltally.h"

#include <chrono>
#include <cmath>

#include "core/ebay/datetime.h"

namespace {

using namespace std::chrono;

// The day of the month of the nth Sunday of that month.
int nthSunday(int year, unsigned month, unsigned n) {
  const year_month_weekday sunday{std::chrono::year{year} / month / Sunday[n]};
  return static_cast<int>(static_cast<unsigned>(year_month_day{sys_days{sunday}}.day()));
}

// Whether Pacific time keeps daylight saving at that GMT moment: from the second Sunday of March, 2:00 standard
// time (10:00 GMT), to the first Sunday of November, 2:00 daylight time (9:00 GMT).
bool pacificDaylight(double gmt) {
  const int year = decodeDateTime(gmt).year;
  const auto starts = encodeDateTime({year, 3, nthSunday(year, 3, 2), 10, 0, 0, 0});
  const auto ends = encodeDateTime({year, 11, nthSunday(year, 11, 1), 9, 0, 0, 0});
  return starts && ends && gmt >= *starts && gmt < *ends;
}

std::string withThousands(int number) {
  std::string digits = std::to_string(number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

std::string budgetWarning(const char* what, int used, int budget) {
  if (used != budget * 9 / 10 && used != budget) return {};
  return std::string("eBay's daily budget of ") + what + (used == budget ? " is spent: " : " is nearly spent: ") +
         withThousands(used) + " of " + withThousands(budget) +
         " used today (eBay's day ends at midnight Pacific time)";
}

} // namespace

long ebayDayNumber(double gmt) {
  const double pacific = gmt - (pacificDaylight(gmt) ? 7.0 : 8.0) / 24.0;
  return static_cast<long>(std::floor(pacific));
}

std::string CallTally::count(bool tokenCall, double ebayTime) {
  if (const long now = ebayDayNumber(ebayTime); now != day) {
    day = now;
    counts = {};
  }
  if (tokenCall) return budgetWarning("application tokens", ++counts.tokens, tokenBudget);
  return budgetWarning("Browse API calls", ++counts.searches, searchBudget);
}

CallTally::Today CallTally::today(double ebayTime) const {
  return ebayDayNumber(ebayTime) == day ? counts : Today{};
}

std::string callsTodayText(const CallTally::Today& today) {
  return "eBay calls today: " + withThousands(today.searches) + " of " + withThousands(CallTally::searchBudget) +
         " searches, " + withThousands(today.tokens) + " of " + withThousands(CallTally::tokenBudget) + " tokens";
}

std::string budgetSpentText(int searchBudget) {
  return "eBay's daily budget of " + withThousands(searchBudget) +
         " searches is spent: the watched searches wait for eBay's next day (midnight Pacific time)";
}

#include "core/ebay/calltally.h"

#include <chrono>
#include <cmath>
#include <cstdio>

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

// "08:00 GMT": eBay's clock, as eBay tells its times; on another day than now's (GMT), "08:00 GMT on 18 Dec 2026",
// so that a time of tomorrow, or further, is never read as today's.
std::string clockText(double gmt, double now) {
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const CalendarTime t = decodeDateTime(gmt), today = decodeDateTime(now);
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d GMT", t.hour, t.minute);
  if (t.year == today.year && t.month == today.month && t.day == today.day) return text;
  std::snprintf(text, sizeof text, "%02d:%02d GMT on %d %s %04d", t.hour, t.minute, t.day, months[t.month - 1],
                t.year);
  return text;
}

} // namespace

long ebayDayNumber(double gmt) {
  const double pacific = gmt - (pacificDaylight(gmt) ? 7.0 : 8.0) / 24.0;
  return static_cast<long>(std::floor(pacific));
}

double ebayDayEnd(double gmt) {
  const long day = ebayDayNumber(gmt);
  // The next midnight is 8 hours after GMT's in standard time, 7 in daylight saving time.
  for (const double hours : {7.0, 8.0}) {
    const double midnight = static_cast<double>(day + 1) + hours / 24.0;
    if (ebayDayNumber(midnight) == day + 1 && ebayDayNumber(midnight - oneSecond) == day) return midnight;
  }
  return static_cast<double>(day + 1) + 8.0 / 24.0;
}

CallTally::CallTally() = default;

CallTally::CallTally(Day kept, Keeper k) : counts(kept), keep(std::move(k)) {}

std::string CallTally::count(bool tokenCall, double ebayTime, int searchLimit) {
  if (const long now = ebayDayNumber(ebayTime); now != counts.day) counts = {now, 0, 0};
  const std::string warning = tokenCall ? budgetWarning("application tokens", ++counts.tokens, tokenBudget)
                                        : budgetWarning("Browse API calls", ++counts.searches, searchLimit);
  if (keep) keep(counts);
  return warning;
}

CallTally::Day CallTally::today(double ebayTime) const {
  const long now = ebayDayNumber(ebayTime);
  return now == counts.day ? counts : Day{now, 0, 0};
}

std::string callsTodayText(const CallsToday& today) {
  std::string text = "eBay calls today: " + withThousands(today.searches) + " of " +
                     withThousands(today.searchBudget) + " searches, " + withThousands(today.tokens) + " of " +
                     withThousands(CallTally::tokenBudget) + " tokens";
  if (today.searchesLeft)
    text += "\neBay counts " + withThousands(*today.searchesLeft) +
            (*today.searchesLeft == 1 ? " search" : " searches") + " left for these keys until " +
            clockText(today.resetAt, today.countedAt);
  return text;
}

std::string budgetSpentText(const CallsToday& today) {
  if (today.searchesLeft && *today.searchesLeft <= 0 && today.searches < today.searchBudget)
    return "eBay counts no searches left for these keys: the watched searches wait for eBay's count to start "
           "again at " +
           clockText(today.resetAt, today.countedAt);
  return std::string(today.yourBudget ? "Your" : "eBay's") + " daily budget of " +
         withThousands(today.searchBudget) +
         " searches is spent: the watched searches wait for eBay's next day (midnight Pacific time)";
}

std::string tokensSpentText() {
  return "eBay's daily budget of " + withThousands(CallTally::tokenBudget) +
         " application tokens is spent: searches wait for eBay's next day (midnight Pacific time)";
}

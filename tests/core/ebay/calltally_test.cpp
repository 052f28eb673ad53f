// eBay's day, which its daily budgets count in, and the calls counted in it.
#include "core/ebay/calltally.h"

#include <gtest/gtest.h>

#include "core/ebay/datetime.h"

namespace {
double at(const char* text) { return *parseebaytime(text); }
} // namespace

TEST(CallTally, EbaysDayEndsAtMidnightPacificTime) {
  // Each pair: the last second of one eBay day and the first of the next, in GMT.
  const std::pair<const char*, const char*> midnights[] = {
      {"2026-12-17T07:59:59.000Z", "2026-12-17T08:00:00.000Z"}, // standard time, UTC-8
      {"2026-07-04T06:59:59.000Z", "2026-07-04T07:00:00.000Z"}, // daylight saving, UTC-7
      {"2026-03-08T07:59:59.000Z", "2026-03-08T08:00:00.000Z"}, // the day daylight saving starts
      {"2026-03-09T06:59:59.000Z", "2026-03-09T07:00:00.000Z"}, // and the day after it
      {"2026-11-01T06:59:59.000Z", "2026-11-01T07:00:00.000Z"}, // the day it ends
      {"2026-11-02T07:59:59.000Z", "2026-11-02T08:00:00.000Z"}, // and the day after it
      {"2024-02-29T07:59:59.000Z", "2024-02-29T08:00:00.000Z"},
  };
  for (const auto& [before, after] : midnights)
    EXPECT_EQ(ebayDayNumber(at(after)), ebayDayNumber(at(before)) + 1) << after;
  // The hours around the change of time belong to the day they fall in.
  EXPECT_EQ(ebayDayNumber(at("2026-03-08T09:59:59.000Z")), ebayDayNumber(at("2026-03-08T10:00:00.000Z")));
  EXPECT_EQ(ebayDayNumber(at("2026-11-01T08:59:59.000Z")), ebayDayNumber(at("2026-11-01T09:00:00.000Z")));
}

TEST(CallTally, CountsEachKindPerDayAndWarnsWhenABudgetIsNear) {
  CallTally tally;
  const double morning = at("2026-12-17T09:00:00.000Z");
  std::vector<std::string> warnings;
  for (int i = 0; i < CallTally::tokenBudget; ++i)
    if (auto warning = tally.count(true, morning); !warning.empty()) warnings.push_back(warning);
  for (int i = 0; i < CallTally::searchBudget * 9 / 10; ++i)
    if (auto warning = tally.count(false, morning + i * oneSecond); !warning.empty()) warnings.push_back(warning);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "eBay's daily budget of application tokens is nearly spent: 900 of 1,000 used today "
                          "(eBay's day ends at midnight Pacific time)",
                          "eBay's daily budget of application tokens is spent: 1,000 of 1,000 used today (eBay's "
                          "day ends at midnight Pacific time)",
                          "eBay's daily budget of Browse API calls is nearly spent: 4,500 of 5,000 used today "
                          "(eBay's day ends at midnight Pacific time)"}));
  EXPECT_EQ(tally.today(morning).tokens, 1000);
  EXPECT_EQ(tally.today(morning).searches, 4500);
  EXPECT_EQ(callsTodayText(tally.today(morning)),
            "eBay calls today: 4,500 of 5,000 searches, 1,000 of 1,000 tokens");
  // A new day of eBay's starts from nothing, asked or counted.
  const double nextDay = at("2026-12-18T08:00:00.000Z");
  EXPECT_EQ(tally.today(nextDay).tokens, 0);
  EXPECT_EQ(tally.count(false, nextDay), "");
  EXPECT_EQ(tally.today(nextDay).searches, 1);
  EXPECT_EQ(tally.today(nextDay).tokens, 0);
}

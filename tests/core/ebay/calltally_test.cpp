// eBay's day, which its daily budgets count in, and the calls counted in it.
#include "core/ebay/calltally.h"

#include <gtest/gtest.h>

#include "core/ebay/datetime.h"

namespace {
double at(const char* text) { return *parseEbayTime(text); }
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
  for (const auto& [before, after] : midnights) {
    EXPECT_EQ(ebayDayNumber(at(after)), ebayDayNumber(at(before)) + 1) << after;
    EXPECT_EQ(formatEbayTime(ebayDayEnd(at(before))), after) << before;
    EXPECT_EQ(formatEbayTime(ebayDayEnd(at(before) - 0.5)), after) << "twelve hours before " << before;
  }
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

  // A new day of eBay's starts from nothing, asked or counted.
  const double nextDay = at("2026-12-18T08:00:00.000Z");
  EXPECT_EQ(tally.today(nextDay).tokens, 0);
  EXPECT_EQ(tally.count(false, nextDay), "");
  EXPECT_EQ(tally.today(nextDay).searches, 1);
  EXPECT_EQ(tally.today(nextDay).tokens, 0);
}

// A budget of eBay's own (a raised one), and the log warns by it.
TEST(CallTally, WarnsByTheLimitEbayTold) {
  CallTally tally;
  const double morning = at("2026-12-17T09:00:00.000Z");
  std::vector<std::string> warnings;
  for (int i = 0; i < 9000; ++i)
    if (auto warning = tally.count(false, morning, 10000); !warning.empty()) warnings.push_back(warning);
  EXPECT_EQ(warnings, std::vector<std::string>{"eBay's daily budget of Browse API calls is nearly spent: 9,000 of "
                                               "10,000 used today (eBay's day ends at midnight Pacific time)"});
}

TEST(CallTally, TheCountsGoOnFromThoseKeptAndEveryNewOneIsKept) {
  const double morning = at("2026-12-17T17:00:00.000Z");
  std::vector<CallTally::Day> kept;
  CallTally tally({ebayDayNumber(morning), 2, 40}, [&](const CallTally::Day& day) { kept.push_back(day); });
  EXPECT_EQ(tally.today(morning).searches, 40);
  tally.count(false, morning);
  tally.count(true, morning);
  EXPECT_EQ(kept, (std::vector<CallTally::Day>{{ebayDayNumber(morning), 2, 41}, {ebayDayNumber(morning), 3, 41}}));
  // Counts of another day are no count of this one.
  CallTally yesterdays({ebayDayNumber(morning) - 1, 2, 40});
  EXPECT_EQ(yesterdays.today(morning).searches, 0);
  yesterdays.count(false, morning);
  EXPECT_EQ(yesterdays.today(morning), (CallTally::Day{ebayDayNumber(morning), 0, 1}));
}

// What the about panel and the status line say of the day's budget: the program's own count, the user's lower
// budget, and eBay's own count where eBay told it, with the date of its reset when that is not today (GMT).
TEST(CallTally, TheDaysBudgetInWords) {
  const double reset = at("2026-12-18T08:00:00.000Z");
  const double sameDay = at("2026-12-18T02:00:00.000Z"), dayBefore = at("2026-12-17T09:00:00.000Z");
  struct Case {
    CallsToday today;
    bool spent;
    const char* calls;
    const char* spentText;
  };
  const char* const waitsForTheDay =
      " searches is spent: the watched searches wait for eBay's next day (midnight Pacific time)";
  const Case cases[] = {
      {{12, 2, 5000, false, std::nullopt, 0, sameDay},
       false,
       "eBay calls today: 2 of 5,000 searches, 12 of 1,000 tokens",
       nullptr},
      {{12, 5000, 5000, false, std::nullopt, 0, sameDay},
       true,
       "eBay calls today: 5,000 of 5,000 searches, 12 of 1,000 tokens",
       "eBay's daily budget of 5,000"},
      {{1, 2000, 2000, true, 7000, reset, sameDay},
       true,
       "eBay calls today: 2,000 of 2,000 searches, 1 of 1,000 tokens\n"
       "eBay counts 7,000 searches left for these keys until 08:00 GMT",
       "Your daily budget of 2,000"},
      {{1, 40, 10000, false, 0, reset, sameDay},
       true,
       "eBay calls today: 40 of 10,000 searches, 1 of 1,000 tokens\n"
       "eBay counts 0 searches left for these keys until 08:00 GMT",
       "eBay counts no searches left for these keys: the watched searches wait for eBay's count to start again at "
       "08:00 GMT"},
      {{1, 40, 10000, false, 1, reset, sameDay},
       false,
       "eBay calls today: 40 of 10,000 searches, 1 of 1,000 tokens\n"
       "eBay counts 1 search left for these keys until 08:00 GMT",
       nullptr},
      // A reset on another day than today's says which.
      {{1, 40, 10000, false, 0, reset, dayBefore},
       true,
       "eBay calls today: 40 of 10,000 searches, 1 of 1,000 tokens\n"
       "eBay counts 0 searches left for these keys until 08:00 GMT on 18 Dec 2026",
       "eBay counts no searches left for these keys: the watched searches wait for eBay's count to start again at "
       "08:00 GMT on 18 Dec 2026"},
      {{1, 40, 10000, false, 3, at("9999-12-31T23:59:59.000Z"), dayBefore},
       false,
       "eBay calls today: 40 of 10,000 searches, 1 of 1,000 tokens\n"
       "eBay counts 3 searches left for these keys until 23:59 GMT on 31 Dec 9999",
       nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.today.spent(), c.spent) << c.calls;
    EXPECT_EQ(callsTodayText(c.today), c.calls);
    if (!c.spentText) continue;
    const std::string spent = budgetSpentText(c.today);
    EXPECT_TRUE(spent == c.spentText || spent == c.spentText + std::string(waitsForTheDay)) << spent;
  }
  EXPECT_EQ(
      tokensSpentText(),
      "eBay's daily budget of 1,000 application tokens is spent: searches wait for eBay's next day (midnight "
      "Pacific time)");
}

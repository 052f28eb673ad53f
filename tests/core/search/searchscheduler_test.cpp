// What to search next and when: the user's searches, the automatic round over the ten slots and its countdown, the
// spacing between the round's searches, the day's budget, and eBay's clock.
#include "core/search/searchscheduler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/ebay/datetime.h"
#include "support/loglines.h"

using namespace std::chrono_literals;

namespace {

using Order = std::vector<int>;

// Slots given as ten letters: 'w' watched with words, 'u' words but not watched, '.' empty (watched, as new).
SearchSlots slotsOf(const std::string& letters) {
  SearchSlots slots;
  for (int number = 1; number <= SearchSlots::slotCount; ++number) {
    const char letter = letters[static_cast<std::size_t>(number - 1)];
    slots.slot(number).search.words = letter == '.' ? "" : "words " + std::to_string(number);
    slots.slot(number).watched = letter != 'u';
  }
  return slots;
}

// A scheduler over those slots, on a machine clock the test moves, spacing the round's searches 5 s apart, with
// eBay's clock known and no count of the day's calls unless the test sets one.
struct Scheduled {
  SearchSlots slots;
  std::chrono::nanoseconds machine = 1000s;
  std::optional<CallsToday> today;
  SearchScheduler scheduler{slots, [this] { return today; }, 5s, [this] { return machine; }};

  explicit Scheduled(const std::string& letters) : slots(slotsOf(letters)) { scheduler.setClockKnown(true); }

  // The countdown run out: a round begins.
  void roundNow() {
    scheduler.setCountdown(1);
    ASSERT_TRUE(scheduler.tick().roundStarted);
  }
  // Every search that comes due, each made and ended at once, the machine's time moved on over each wait; a search
  // counted against the day's budget where there is one.
  Order drain() {
    Order order;
    for (;;) {
      const DueSearch due = scheduler.due();
      if (due.wait) {
        machine += *due.wait;
        continue;
      }
      if (!due.slot) return order;
      order.push_back(*due.slot);
      if (today) ++today->searches;
      scheduler.ended();
    }
  }
};

} // namespace

TEST(SearchScheduler, TheRoundSearchesEveryWatchedSlotWithWordsInSlotOrder) {
  struct Case {
    const char* slots;
    Order order;
  };
  const Case cases[] = {
      {"wwwwwwwwww", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"..........", {}},
      {"uuuuuuuuuu", {}},
      {"w.u.w.u..w", {1, 5, 10}},
      {".........w", {10}},
      {"uw.wu.wu.w", {2, 4, 7, 10}},
  };
  for (const Case& c : cases) {
    Scheduled s(c.slots);
    s.roundNow();
    EXPECT_EQ(s.drain(), c.order) << c.slots;
  }
}

TEST(SearchScheduler, TheRoundsSearchesAreSpacedAndTheUsersGoAtOnce) {
  Scheduled s("www.......");
  s.roundNow();
  // The round's first goes at once.
  ASSERT_EQ(s.scheduler.due().slot, 1);
  // Nothing else while it is under way, however long it takes.
  s.machine += 60s;
  EXPECT_EQ(s.scheduler.due().slot, std::nullopt);
  EXPECT_EQ(s.scheduler.due().wait, std::nullopt);
  EXPECT_EQ(s.scheduler.underWay(), 1);
  s.scheduler.ended();
  EXPECT_EQ(s.scheduler.underWay(), std::nullopt);
  // The next is due a spacing after the end, and not before.
  s.machine += 2s;
  EXPECT_EQ(s.scheduler.due().wait, 3s);
  s.machine += 2999ms;
  EXPECT_EQ(s.scheduler.due().wait, 1ms);
  // The user's search does not wait for the spacing; the round waits a spacing after it.
  EXPECT_FALSE(s.scheduler.ask(4)) << "slot 4 has no words";
  s.slots.slot(4).search.words = "asked";
  ASSERT_TRUE(s.scheduler.ask(4));
  EXPECT_EQ(s.scheduler.due().slot, 4);
  s.scheduler.ended();
  EXPECT_EQ(s.scheduler.due().wait, 5s);
  s.machine += 5s;
  EXPECT_EQ(s.scheduler.due().slot, 2);
}

TEST(SearchScheduler, ANewRoundReplacesWhatWasLeftOfTheOneBeforeAndGoesAtOnce) {
  Scheduled s("ww.w......");
  s.roundNow();
  ASSERT_EQ(s.scheduler.due().slot, 1);
  s.scheduler.ended();
  // The round's next waits its spacing; a new round begins meanwhile, from its first slot, at once.
  ASSERT_TRUE(s.scheduler.due().wait);
  s.roundNow();
  EXPECT_EQ(s.scheduler.due().slot, 1);
  s.scheduler.ended();
  EXPECT_EQ(s.drain(), (Order{2, 4}));
}

// The countdown running out while a slot's search is under way asks for no second search of it: the search under
// way is the one the round would make.
TEST(SearchScheduler, ARoundBegunDuringASearchDoesNotSearchThatSlotAgain) {
  Scheduled s("w.w.......");
  ASSERT_TRUE(s.scheduler.ask(1));
  ASSERT_EQ(s.scheduler.due().slot, 1);
  s.roundNow();
  EXPECT_FALSE(s.scheduler.ask(1)) << "asked for while under way: it is that search";
  s.scheduler.ended();
  EXPECT_EQ(s.scheduler.due().wait, 5s) << "the round's first waits a spacing after the search under way";
  EXPECT_EQ(s.drain(), Order{3});
}

TEST(SearchScheduler, ASlotEmptiedOrUnwatchedSinceTheStartIsPassedOver) {
  Scheduled s("wwwww.....");
  s.roundNow();
  s.slots.slot(2).empty();
  s.slots.slot(4).watched = false;
  s.slots.slot(6).search.words = "added after the start"; // waits for the next round
  EXPECT_EQ(s.drain(), (Order{1, 3, 5}));
}

TEST(SearchScheduler, TheUsersSearchGoesFirstOnceAndOutlivesTheRound) {
  Scheduled s("www.wu....");
  s.roundNow();
  ASSERT_EQ(s.scheduler.due().slot, 1);
  s.scheduler.ended();

  EXPECT_TRUE(s.scheduler.ask(5)); // in the round still to come: moved up, not searched twice
  EXPECT_TRUE(s.scheduler.ask(6)); // not watched: the user asked, so it runs, after the user's search asked before
  ASSERT_EQ(s.scheduler.due().slot, 5);
  s.scheduler.ended();
  s.roundNow(); // a round starting while the user's search waits does not add it again
  EXPECT_EQ(s.drain(), (Order{6, 1, 2, 3, 5}));

  s.roundNow();
  EXPECT_TRUE(s.scheduler.ask(3));
  s.scheduler.endRound(); // watching turned off: the user's search still comes
  EXPECT_EQ(s.drain(), Order{3});

  EXPECT_TRUE(s.scheduler.ask(2));
  s.slots.slot(2).empty(); // nothing left to search for
  EXPECT_TRUE(s.scheduler.ask(1));
  EXPECT_EQ(s.drain(), Order{1});
  EXPECT_FALSE(s.scheduler.ask(2)) << "a slot without words";
}

// At the start, and while eBay's time is asked for again, nothing is searched: the user's press is not taken, and
// the round waits for the clock, to go on once it is back.
TEST(SearchScheduler, NothingIsSearchedWithoutEbaysClock) {
  Scheduled s("ww........");
  s.scheduler.setClockKnown(false);
  EXPECT_FALSE(s.scheduler.ask(1));
  s.roundNow();
  s.machine += 1h;
  const DueSearch waiting = s.scheduler.due();
  EXPECT_EQ(waiting.slot, std::nullopt);
  EXPECT_EQ(waiting.wait, std::nullopt) << "no timer polls for the clock";
  s.scheduler.setClockKnown(true);
  EXPECT_TRUE(s.scheduler.ask(2));
  EXPECT_EQ(s.drain(), (Order{2, 1}));
}

TEST(SearchScheduler, TheCountdownRunsOutRestartsAndBeginsARound) {
  Scheduled s("w.........");
  s.scheduler.setCountdown(3);
  EXPECT_EQ(s.scheduler.secondsLeft(), 3);
  const CountdownTick first = s.scheduler.tick(), second = s.scheduler.tick();
  EXPECT_EQ(first.secondsLeft, 2);
  EXPECT_EQ(second.secondsLeft, 1);
  EXPECT_FALSE(first.roundStarted || second.roundStarted);
  EXPECT_EQ(s.scheduler.due().slot, std::nullopt);
  // The tick that reaches zero shows it, and the countdown has started again from the full interval.
  const CountdownTick last = s.scheduler.tick();
  EXPECT_EQ(last.secondsLeft, 0);
  EXPECT_TRUE(last.roundStarted);
  EXPECT_EQ(s.scheduler.secondsLeft(), 3);
  EXPECT_EQ(s.scheduler.tick().secondsLeft, 2);
  EXPECT_EQ(s.drain(), Order{1});
  // A new interval starts the countdown from it.
  s.scheduler.setCountdown(60);
  EXPECT_EQ(s.scheduler.tick().secondsLeft, 59);
}

namespace {

// Slots 2, 5 and 7 watched, 9 with words but not watched; eBay has counted searches.
struct Budgeted : Scheduled {
  Budgeted() : Scheduled(".w..w.w.u.") { today = CallsToday{}; }
  // The next search due, within that budget, what the log was told noted.
  std::optional<int> next(int budget) {
    LogLines log("trovadex.watch");
    if (today) today->searchBudget = budget;
    const DueSearch due = scheduler.due();
    spent = due.budgetSpent;
    warnings += static_cast<int>(log.lines.size());
    if (due.slot) {
      if (today) ++today->searches;
      scheduler.ended();
      machine += 5s;
    }
    return due.slot;
  }
  std::vector<int> all(int budget) {
    std::vector<int> slots;
    while (const auto slot = next(budget)) slots.push_back(*slot);
    return slots;
  }
  std::string spent;
  int warnings = 0;
};

} // namespace

TEST(SearchSchedulerBudget, TheRoundSearchesWhileTheBudgetHasRoom) {
  Budgeted b;
  b.today->searches = 4000;
  b.roundNow();
  EXPECT_EQ(b.all(5000), (std::vector<int>{2, 5, 7}));
  EXPECT_EQ(b.spent, "");
  EXPECT_EQ(b.warnings, 0);
}

TEST(SearchSchedulerBudget, ASpentBudgetEndsTheRoundButNotTheUsersSearch) {
  Budgeted b;
  b.today->searches = 9;
  b.roundNow();
  EXPECT_EQ(b.all(10), std::vector<int>{2}) << "the round searched on past the budget";
  EXPECT_EQ(b.spent, budgetSpentText(*b.today));
  EXPECT_EQ(b.spent, "eBay's daily budget of 10 searches is spent: the watched searches wait for eBay's next day "
                     "(midnight Pacific time)");
  EXPECT_EQ(b.warnings, 1);

  b.today->searches = 0; // room again, as on eBay's next day: the round that stopped stays stopped
  EXPECT_EQ(b.next(10), std::nullopt);

  b.today->searches = 10;
  ASSERT_TRUE(b.scheduler.ask(9));
  EXPECT_EQ(b.next(10), 9);
  EXPECT_EQ(b.spent, "");
  EXPECT_EQ(b.warnings, 1);
}

// eBay's own count rules where eBay told it: a keyset shared with others may have none left before the program's
// own count reaches the budget.
TEST(SearchSchedulerBudget, EbaysCountOfNoneLeftEndsTheRound) {
  Budgeted b;
  b.today->searchesLeft = 1;
  b.today->resetAt = *parseEbayTime("2026-12-18T08:00:00.000Z");
  b.today->countedAt = *parseEbayTime("2026-12-17T09:00:00.000Z");
  b.roundNow();
  EXPECT_EQ(b.next(5000), 2);
  b.today->searchesLeft = 0;
  EXPECT_EQ(b.next(5000), std::nullopt);
  EXPECT_EQ(b.spent, "eBay counts no searches left for these keys: the watched searches wait for eBay's count to "
                     "start again at 08:00 GMT on 18 Dec 2026");
  EXPECT_EQ(b.warnings, 1);
}

TEST(SearchSchedulerBudget, AWayToEbayThatDoesNotCountNeverStopsTheRound) {
  Budgeted b;
  b.today.reset();
  b.roundNow();
  EXPECT_EQ(b.all(0), (std::vector<int>{2, 5, 7}));
  EXPECT_EQ(b.spent, "");
  EXPECT_EQ(b.warnings, 0);
}

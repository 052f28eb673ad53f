// The watcher without a window: the slots kept in their file, a search as it begins, and what a finished search
// means, decided here for the window to draw.
#include "core/search/watcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/ebay/datetime.h"
#include "support/blockedfolder.h"
#include "support/fakeebay.h"

using namespace std::chrono_literals;

namespace {

// The leading star unwraps the parsed optional, so the text has to stay a time parseEbayTime
// accepts.
const double now = *parseEbayTime("2026-12-17T09:00:00.000Z");

ResultRow row(const std::string& id, bool isNew = false) {
  ResultRow made;
  made.itemId = id;
  made.isNew = isNew;
  return made;
}

// A watcher with its slots in a folder of its own: slot 1 shown with rows of an earlier search, slots 2 and 3
// watched; eBay's clock known.
struct Watched {
  // The order of these members matters: they are made from top to bottom and the watcher's
  // initializer uses both the folder's path and ebay. On destruction the watcher goes first, while
  // both still exist.
  QTemporaryDir folder;
  FakeEbay ebay;
  // The last argument is a clock that stands still at zero, so the time a test takes to run does
  // not reach the watcher through it.
  Watcher watcher{ebay, folder.filePath("searches.json"), 5s, [] { return std::chrono::nanoseconds(0); }};

  Watched() {
    ebay.clock = now;
    // Without a known clock the scheduler turns down ask(), and finish() below could begin no
    // search.
    watcher.scheduler().setClockKnown(true);
    for (int number : {1, 2, 3}) watcher.slot(number).search.words = "words " + std::to_string(number);
    watcher.slot(1).results = {row("earlier")};
  }
  // That slot's search begun and finished with done.
  SearchReport finish(int slot, std::optional<SearchDone> done, bool shown) {
    // The order is fixed: ask() queues the slot, due() hands it out as the search under way,
    // beginRun() throws unless one is, and ended() frees the scheduler for the next. These are
    // EXPECTs because gtest's ASSERTs cannot be used in a function that returns a value.
    EXPECT_TRUE(watcher.scheduler().ask(slot));
    EXPECT_EQ(watcher.scheduler().due().slot, slot);
    const SearchRun run = watcher.beginRun();
    SearchReport report = watcher.finish(run, std::move(done), shown);
    watcher.scheduler().ended();
    return report;
  }
};

// A search that ended that way: rows when eBay answered.
SearchDone ended(EbayFailure failure, std::vector<ResultRow> rows = {}, bool clockLost = false) {
  SearchDone done;
  done.outcome.failure = failure;
  done.outcome.clockLost = clockLost;
  // Set for every kind of failure, so the cases also show that these words reach the status line
  // only when the failure is Refused.
  done.outcome.refusal = "eBay's own words";
  done.rows = std::move(rows);
  return done;
}

} // namespace

TEST(WatcherRun, BeginsWithTheSlotsSearchAndEbaysClockOfThatMoment) {
  Watched w;
  EXPECT_THROW(w.watcher.beginRun(), std::logic_error) << "no search is under way";
  w.watcher.slot(2).search = {"lens", 1, 0, true, {100, 200, Condition::New, {"case"}}};
  ASSERT_TRUE(w.watcher.scheduler().ask(2));
  ASSERT_EQ(w.watcher.scheduler().due().slot, 2);
  // The clock moves on after due() and before beginRun(), so a run that carried the earlier time
  // would fail below.
  w.ebay.clock = now + 1.0 / 24;
  const SearchRun run = w.watcher.beginRun();
  EXPECT_EQ(run.slot, 2);
  EXPECT_EQ(run.search, w.watcher.slot(2).search);
  EXPECT_EQ(run.ebayTime, now + 1.0 / 24);
}

// What a finished search means: the window draws the report and decides nothing of its own.
TEST(WatcherFinish, TheReportSaysWhatTheSearchCameTo) {
  struct Case {
    const char* what;
    int slot;
    bool shown;
    // Empty stands for a run that made no search, which is neither an answer nor a failure.
    std::optional<SearchDone> done;
    bool answered, failed;
    std::string status;
    std::vector<std::string> rows; // what the slot holds afterwards
  };
  const Case cases[] = {
      {"rows for the shown slot: counted once drawn",
       1,
       true,
       ended(EbayFailure::None, {row("a", true), row("b")}),
       true,
       false,
       "There are 2 results - click an item and press the button ->",
       {"a", "b"}},
      {"rows for another slot: what it found",
       2,
       false,
       ended(EbayFailure::None, {row("a", true), row("b")}),
       true,
       false,
       "Watched \"words 2\": 2 results, 1 new",
       {"a", "b"}},
      {"nothing found",
       1,
       true,
       ended(EbayFailure::None),
       true,
       false,
       "There were no results for this search item",
       {}},
      {"a failed call keeps the rows the slot had",
       1,
       true,
       ended(EbayFailure::Other),
       false,
       true,
       "Could not connect to eBay, please try again",
       {"earlier"}},
      {"a refusal in eBay's words",
       1,
       true,
       ended(EbayFailure::Refused),
       false,
       true,
       "eBay refused the search: eBay's own words",
       {"earlier"}},
      {"cut short by the close: nothing to say",
       1,
       true,
       ended(EbayFailure::Cancelled),
       false,
       false,
       "",
       {"earlier"}},
      {"no search made", 1, true, std::nullopt, false, false, "", {"earlier"}},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so that rows and the searched mark of one case cannot carry
    // over into the next.
    Watched w;
    const SearchReport report = w.finish(c.slot, c.done, c.shown);
    EXPECT_EQ(report.answered, c.answered) << c.what;
    EXPECT_EQ(report.failed, c.failed) << c.what;
    EXPECT_EQ(report.status, c.status) << c.what;
    EXPECT_FALSE(report.clockLost) << c.what;
    std::vector<std::string> rows;
    for (const ResultRow& kept : w.watcher.slot(c.slot).results) rows.push_back(kept.itemId);
    // Only slot 1 starts with a row. Another slot without an answer must therefore still be empty,
    // whatever rows its case lists.
    EXPECT_EQ(rows, c.slot == 1 || c.answered ? c.rows : std::vector<std::string>()) << c.what;
    // An answer without rows still marks the slot as searched and clears its old rows. A failed or
    // cancelled search does neither, which is how the two are told apart.
    EXPECT_EQ(w.watcher.slot(c.slot).searched, c.answered) << c.what;
    EXPECT_TRUE(w.watcher.scheduler().clockKnown()) << c.what;
  }
}

TEST(WatcherFinish, WhatEbaySaidOfTheSearchIsToldAfterTheCount) {
  Watched w;
  SearchDone done = ended(EbayFailure::None, {row("a")});
  done.outcome.widened = "eBay widened the search: the order it does not take was dropped";
  done.unreadablePrice = "The current price of item a is not a number; its price is left empty.";
  // done is copied into the call, not moved, because its unreadablePrice is compared with the
  // report's afterwards.
  const SearchReport report = w.finish(1, done, true);
  EXPECT_EQ(report.status, "There is 1 result - eBay widened the search: the order it does not take was dropped");
  EXPECT_EQ(report.unreadablePrice, done.unreadablePrice);
}

// A refused token takes eBay's clock with it: nothing more is searched until it is asked for again, and the
// status line says so in the clock's words.
TEST(WatcherFinish, AFailureThatLosesTheClockStopsTheSearchesUntilItIsBack) {
  Watched w;
  // The third argument of ended() is what marks the clock as lost; the failures in the table above
  // leave it false and the clock stays known.
  const SearchReport report = w.finish(1, ended(EbayFailure::KeysRefused, {}, true), true);
  EXPECT_TRUE(report.failed);
  EXPECT_TRUE(report.clockLost);
  EXPECT_EQ(report.status, "eBay did not accept the application keys (see 'Your eBay keys' in the README), click "
                           "here to try again");
  EXPECT_FALSE(w.watcher.scheduler().clockKnown());
  EXPECT_FALSE(w.watcher.scheduler().ask(2));
}

// eBay's daily limit reached, or its budget of tokens spent: the round's other searches would only be refused too,
// the user's still comes.
TEST(WatcherFinish, EbaysCallLimitEndsTheRound) {
  const std::pair<EbayFailure, const char*> failures[] = {
      {EbayFailure::CallLimit, "eBay's call limit is reached, please try again later"},
      {EbayFailure::TokensSpent, "eBay's daily budget of 1,000 application tokens is spent: searches wait for "
                                 "eBay's next day (midnight Pacific time)"},
  };
  for (const auto& [failure, text] : failures) {
    Watched w;
    // A countdown of 1 runs out at the next tick, which starts the round with slot 1.
    w.watcher.scheduler().setCountdown(1);
    ASSERT_TRUE(w.watcher.scheduler().tick().roundStarted);
    ASSERT_EQ(w.watcher.scheduler().due().slot, 1);
    // Asked for while slot 1 is still under way, so slot 3 now waits as the user's own search and
    // not just as part of the round.
    ASSERT_TRUE(w.watcher.scheduler().ask(3));
    const SearchReport report = w.watcher.finish(w.watcher.beginRun(), ended(failure), true);
    w.watcher.scheduler().ended();
    EXPECT_EQ(report.status, text);
    // Slot 3 outlives the end of the round because it was asked for; slot 2, which only the round
    // wanted, must not come up after it.
    EXPECT_EQ(w.watcher.scheduler().due().slot, 3) << text;
    w.watcher.scheduler().ended();
    const DueSearch after = w.watcher.scheduler().due();
    EXPECT_EQ(after.slot, std::nullopt) << "slot 2 of the round was searched: " << text;
    // No wait either: with the round dropped and the user's search done, the scheduler has nothing
    // left to count down to.
    EXPECT_EQ(after.wait, std::nullopt) << text;
  }
}

TEST(WatcherSlots, KeptInTheirFileAndReadByTheNextWatcher) {
  Watched w;
  // One of the two prices is left unset, to show that a missing bound comes back as missing and
  // not as zero.
  w.watcher.slot(3).search = {"rolleiflex", 2, 1, true, {std::nullopt, 5000, Condition::Used, {}}};
  w.watcher.slot(3).watched = false;
  ASSERT_EQ(w.watcher.keepSlots(), "");

  FakeEbay ebay;
  // Made on the same path with no call to load anything, so the constructor itself has to read the
  // slots.
  Watcher restarted(ebay, w.folder.filePath("searches.json"), 5s);
  EXPECT_EQ(restarted.slot(3).search, w.watcher.slot(3).search);
  EXPECT_FALSE(restarted.slot(3).watched);
  // A slot nobody filled in comes back equal to a default search.
  EXPECT_EQ(restarted.slot(4).search, Search());
}

TEST(WatcherSlots, AFailureToKeepThemIsToldOnceUntilAWriteWorksAgain) {
  QTemporaryDir folder;
  const QString blocked = folder.filePath("data");
  const QString slotsFile = blocked + "/searches.json";
  FakeEbay ebay;
  Watcher watcher(ebay, slotsFile, 5s);
  watcher.slot(1).search.words = "camera";

  block(blocked, true);
  const std::string told = watcher.keepSlots();
  // rfind with position 0 matches only at the very start, so this is a test for a prefix. The
  // reason inside the parentheses is checked only for naming the path.
  EXPECT_EQ(told.rfind("Trovadex cannot keep your searches (", 0), 0u) << told;
  EXPECT_NE(told.find(blocked.toStdString()), std::string::npos) << told;
  EXPECT_TRUE(told.ends_with("). Until it can, they will be gone after a restart.")) << told;
  // An empty answer means there is nothing new to tell, not that the slots were written: here the
  // folder is still blocked.
  EXPECT_EQ(watcher.keepSlots(), "") << "the same failure told again";
  block(blocked, false);
  EXPECT_EQ(watcher.keepSlots(), "");
  // Since an empty answer does not prove a write, the file itself is looked for.
  EXPECT_TRUE(QFile::exists(slotsFile));
  block(blocked, true);
  EXPECT_NE(watcher.keepSlots(), "") << "a failure after a write that worked is news";
}

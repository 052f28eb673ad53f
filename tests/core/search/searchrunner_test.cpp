// The search worker's half of a search, without a window: eBay's outcome turned into rows and marked new against
// the same search's run before, and what it has seen kept in its file.
#include "core/search/searchrunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/ebay/datetime.h"
#include "support/blockedfolder.h"
#include "support/fakeebay.h"

using namespace std::chrono_literals;

namespace {

using Ids = std::vector<std::string>;

const double now = *parseEbayTime("2026-12-17T09:00:00.000Z");
const double oneHour = 1.0 / 24;

// An auction listed two hours before now and ending an hour after it, at 3 in the account's currency.
EbayItem auction(const std::string& id) {
  EbayItem item;
  item.itemId = id;
  item.title = "Item " + id;
  item.listingType = "Chinese";
  item.currentPrice = "3";
  item.startTime = formatEbayTime(now - 2 * oneHour);
  item.endTime = formatEbayTime(now + oneHour);
  return item;
}

EbayOutcome found(const Ids& ids) {
  EbayOutcome outcome;
  for (const std::string& id : ids) outcome.items.push_back(auction(id));
  return outcome;
}

SearchRun run(const std::string& words, int listingType = 0, int endingWindow = 2, bool inDescription = false) {
  return {{words, listingType, endingWindow, inDescription}, 1, now};
}

SearchRun refinedRun(const std::string& words, const Refinements& refinements) {
  SearchRun refined = run(words);
  refined.search.refinements = refinements;
  return refined;
}

Ids idsOf(const SearchDone& done, bool onlyNew) {
  Ids ids;
  for (const ResultRow& row : done.rows)
    if (row.isNew || !onlyNew) ids.push_back(row.itemId);
  return ids;
}

// A runner with its memory in a folder of its own.
struct Runner {
  QTemporaryDir folder;
  FakeEbay ebay;
  QString seenFile = folder.filePath("seen-items.json");
  SearchRunner runner{ebay, "USD", "$", seenFile};

  SearchDone search(const SearchRun& searchRun, const Ids& ids) {
    ebay.answer = found(ids);
    return runner.run(searchRun);
  }
};

} // namespace

TEST(SearchRunner, RowsAreMarkedNewAgainstTheSameSearchsRunBefore) {
  struct Step {
    const char* what;
    SearchRun run;
    Ids found;
    Ids fresh;
  };
  const Step steps[] = {
      {"a first run has nothing new", run("camera"), {"1", "2", "3"}, {}},
      {"new items, in row order", run("camera"), {"4", "1", "5"}, {"4", "5"}},
      {"another listing type is another search", run("camera", 1), {"9"}, {}},
      {"so is another window", run("camera", 0, 1), {"9"}, {}},
      {"and the search in descriptions", run("camera", 0, 2, true), {"9"}, {}},
      {"and other words", run("Camera"), {"9"}, {}},
      {"and another price range", refinedRun("camera", {100, std::nullopt, Condition::Any, {}}), {"9"}, {}},
      {"or condition", refinedRun("camera", {std::nullopt, std::nullopt, Condition::New, {}}), {"9"}, {}},
      {"or words to leave out",
       refinedRun("camera", {std::nullopt, std::nullopt, Condition::Any, {"case"}}),
       {"9"},
       {}},
      {"a refined search knows its run before",
       refinedRun("camera", {100, std::nullopt, Condition::Any, {}}),
       {"9", "8"},
       {"8"}},
      {"the first search still knows its run before", run("camera"), {"5", "9", "4"}, {"9"}},
  };
  Runner w;
  for (const Step& step : steps) {
    const SearchDone done = w.search(step.run, step.found);
    EXPECT_EQ(idsOf(done, false), step.found) << step.what;
    EXPECT_EQ(idsOf(done, true), step.fresh) << step.what;
  }
}

TEST(SearchRunner, TheRowsAreBuiltWithTheRunsSearchAndEbaysClock) {
  QTemporaryDir folder;
  FakeEbay ebay;
  SearchRunner runner(ebay, "EUR", "€", folder.filePath("seen-items.json"));
  EbayItem inEuros = auction("1"); // the account's currency, shown by its symbol
  inEuros.currentCurrency = "EUR";
  EbayItem listedLongAgo = auction("2");
  listedLongAgo.startTime = formatEbayTime(now - 2);
  EbayItem inAStore = auction("3");
  inAStore.listingType = "StoresFixedPrice";
  EbayItem unreadable = auction("4");
  unreadable.currentPrice = "n/a";
  ebay.answer.items = {inEuros, listedLongAgo, inAStore, unreadable};
  ebay.answer.widened = "eBay widened the search: the order it does not take was dropped";

  // Buy-it-Now listed within the day: its time column counts the time since the listing began.
  const SearchRun buyItNowToday{{"lens", 1, 1, true}, 4, now};
  const SearchDone done = runner.run(buyItNowToday);
  EXPECT_EQ(ebay.askedFor, buyItNowToday.search);
  EXPECT_EQ(ebay.askedAt, now);
  ASSERT_EQ(idsOf(done, false), (Ids{"1", "4"}));
  EXPECT_EQ(done.rows[0].currentText, "€3.00");
  EXPECT_EQ(done.rows[0].timeText, "2h ");
  EXPECT_EQ(done.unreadablePrice,
            "The current price \"n/a\" of item 4 (Item 4) is not a number; its price is left empty.");
  // The outcome goes on to the window, its items now in the rows.
  EXPECT_TRUE(done.outcome.ok());
  EXPECT_EQ(done.outcome.widened, ebay.answer.widened);
  EXPECT_TRUE(done.outcome.items.empty());
}

// The way to eBay says how far "Whenever" reaches back: the Browse API's without a bound, the Trading API's 300
// days. The refinements travel to it with the search.
TEST(SearchRunner, WheneverReachesAsFarBackAsTheWayToEbaySays) {
  Runner w;
  EbayItem old = auction("1");
  old.listingType = "FixedPriceItem";
  old.startTime = formatEbayTime(now - 400);
  const SearchRun whenever = refinedRun("lens", {std::nullopt, 40000, Condition::Used, {"case"}});
  for (const bool unbounded : {false, true}) {
    w.ebay.unbounded = unbounded;
    w.ebay.answer.items = {old};
    SearchRun fixedPrice = whenever;
    fixedPrice.search.listingType = 1;
    const SearchDone done = w.runner.run(fixedPrice);
    EXPECT_EQ(idsOf(done, false), unbounded ? Ids{"1"} : Ids{}) << unbounded;
    EXPECT_EQ(w.ebay.askedFor.refinements, whenever.search.refinements);
  }
}

TEST(SearchRunner, AFailureOrARunWithoutRowsLeavesTheMemoryAlone) {
  const auto failed = [](EbayFailure failure, long status, const std::string& refusal) {
    EbayOutcome outcome = found({"2", "3"}); // items a failed call never gives: none of them may become rows
    outcome.failure = failure;
    outcome.status = status;
    outcome.refusal = refusal;
    return outcome;
  };
  struct Case {
    const char* what;
    EbayOutcome outcome;
  };
  const Case cases[] = {
      {"a call cut short", failed(EbayFailure::Cancelled, 0, "")},
      {"a refusal", failed(EbayFailure::Refused, 400, "The filter is not valid.")},
      {"no connection", failed(EbayFailure::Other, 0, "")},
      {"nothing found", EbayOutcome{}},
  };
  for (const Case& one : cases) {
    Runner w;
    w.search(run("camera"), {"1", "2"});
    ASSERT_EQ(w.runner.keepSeenItems(), "");
    ASSERT_TRUE(QFile::remove(w.seenFile));

    w.ebay.answer = one.outcome;
    const SearchDone done = w.runner.run(run("camera"));
    EXPECT_EQ(done.outcome.failure, one.outcome.failure) << one.what;
    EXPECT_EQ(done.outcome.status, one.outcome.status) << one.what;
    EXPECT_EQ(done.outcome.refusal, one.outcome.refusal) << one.what;
    EXPECT_TRUE(done.rows.empty()) << one.what;
    EXPECT_EQ(w.runner.keepSeenItems(), "") << one.what;
    EXPECT_FALSE(QFile::exists(w.seenFile)) << one.what << ": written though nothing changed";
    // The run before is still the one that had rows.
    EXPECT_EQ(idsOf(w.search(run("camera"), {"1", "2", "3"}), true), Ids{"3"}) << one.what;
  }
}

// The close cuts a run short between its steps: an answer that comes as the program closes is made into no rows
// and remembered as seen by no search, as though the call had been cut short.
TEST(SearchRunner, TheCloseCutsARunShortOnceEbayHasAnswered) {
  struct ClosingEbay : FakeEbay {
    std::atomic<bool> closing{false};
    EbayOutcome search(const Search& search, double at) override {
      closing = true;
      return FakeEbay::search(search, at);
    }
  } ebay;
  QTemporaryDir folder;
  const QString seenFile = folder.filePath("seen-items.json");
  SearchRunner runner(ebay, "USD", "$", seenFile, &ebay.closing);
  ebay.answer = found({"1", "2"});
  const SearchDone done = runner.run(run("camera"));
  EXPECT_EQ(done.outcome.failure, EbayFailure::Cancelled);
  EXPECT_TRUE(done.outcome.items.empty());
  EXPECT_TRUE(done.rows.empty());
  EXPECT_EQ(runner.keepSeenItems(), "");
  EXPECT_FALSE(QFile::exists(seenFile));
}

TEST(SearchRunnerSeenItems, WrittenOnlyWhenARunChangedThemAndReadBackAfterARestart) {
  Runner w;
  EXPECT_EQ(w.runner.keepSeenItems(), "");
  EXPECT_FALSE(QFile::exists(w.seenFile)) << "written before any run";
  w.search(run("camera"), {"1", "2"});
  EXPECT_EQ(w.runner.keepSeenItems(), "");
  ASSERT_TRUE(QFile::exists(w.seenFile));
  ASSERT_TRUE(QFile::remove(w.seenFile));
  EXPECT_EQ(w.runner.keepSeenItems(), "");
  EXPECT_FALSE(QFile::exists(w.seenFile)) << "written again though nothing changed";

  w.search(run("camera"), {"1", "2", "3"});
  EXPECT_EQ(w.runner.keepSeenItems(), "");
  FakeEbay ebay;
  ebay.answer = found({"1", "2", "3", "4"});
  SearchRunner restarted(ebay, "USD", "$", w.seenFile);
  EXPECT_EQ(idsOf(restarted.run(run("camera")), true), Ids{"4"});
}

TEST(SearchRunnerSeenItems, AFailureToWriteIsToldOnceUntilAWriteWorksAgain) {
  QTemporaryDir folder;
  const QString blocked = folder.filePath("data");
  const QString seenFile = blocked + "/seen-items.json";
  FakeEbay ebay;
  ebay.answer = found({"1"});
  SearchRunner runner(ebay, "USD", "$", seenFile);

  struct Step {
    const char* what;
    bool blocked;
    bool told;
  };
  const Step steps[] = {
      {"the first failure is told", true, true},
      {"the same failure again is not", true, false},
      {"a write that works says nothing", false, false},
      {"a failure after it is news again", true, true},
  };
  for (const Step& step : steps) {
    block(blocked, step.blocked);
    runner.run(run("camera"));
    const std::string told = runner.keepSeenItems();
    EXPECT_EQ(QFile::exists(seenFile), !step.blocked) << step.what;
    if (!step.told) {
      EXPECT_EQ(told, "") << step.what;
      continue;
    }
    EXPECT_EQ(told.rfind("Trovadex cannot keep the items it has seen (", 0), 0u) << step.what << ": " << told;
    EXPECT_NE(told.find(blocked.toStdString()), std::string::npos) << step.what << ": " << told;
    EXPECT_TRUE(told.ends_with("). Until it can, items already seen may show as new after a restart."))
        << step.what << ": " << told;
  }
}

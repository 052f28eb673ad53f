// The automatic search's countdown, and the timers that keep eBay's clock.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

#include "core/ebay/datetime.h"
#include "support/guitest.h"
#include "support/heldcalls.h"

using namespace std::chrono_literals;

namespace {
struct Countdown {
  MainWindow& form;
  QCheckBox* automatic = control<QCheckBox>(form, "autoSearchBox");
  RadioGroup* every = control<RadioGroup>(form, "intervalGroup");
  QLabel* label = control<QLabel>(form, "countdownLabel");
  QString text() const { return label->text(); }
  // The countdown's ticks, fired as the timer would fire them.
  void tick(int ticks = 1) const {
    for (int i = 0; i < ticks; ++i) fire(form, "countdownTimer");
  }
};

// "Search every:" offers intervals that a test can count down tick by tick; the round's searches are 50 ms apart.
MainWindow::Options shortIntervals(SearchIntervals intervals) {
  MainWindow::Options options = quickOptions();
  options.searchIntervals = intervals;
  options.roundSpacing = 50ms;
  return options;
}
} // namespace

TEST(Scheduler, CheckingTheBoxShowsTheFullIntervalAndTicksCountDown) {
  SandboxForTests sandbox{Road::InProcess};
  auto form = startedWindow(sandbox.options(shortIntervals({1200, 43, 3600})));
  Countdown countdown{*form};
  EXPECT_FALSE(countdown.every->isEnabled());
  EXPECT_EQ(countdown.text(), "");
  QTest::mouseClick(countdown.automatic, Qt::LeftButton);
  EXPECT_TRUE(countdown.every->isEnabled());
  EXPECT_TRUE(running(*form, "countdownTimer"));
  EXPECT_EQ(countdown.text(), "Next search in: 1h 0m 0s");
  countdown.tick();
  EXPECT_EQ(countdown.text(), "Next search in: 59m 59s");
  // A new interval restarts the countdown; the label shows it at the next tick.
  countdown.every->findChildren<QRadioButton*>().at(0)->click();
  EXPECT_EQ(countdown.text(), "Next search in: 59m 59s");
  countdown.tick();
  EXPECT_EQ(countdown.text(), "Next search in: 19m 59s");
  countdown.every->findChildren<QRadioButton*>().at(1)->click();
  countdown.tick();
  EXPECT_EQ(countdown.text(), "Next search in: 42s");
  // Clearing the box stops it and empties the label at once.
  QTest::mouseClick(countdown.automatic, Qt::LeftButton);
  EXPECT_FALSE(countdown.every->isEnabled());
  EXPECT_FALSE(running(*form, "countdownTimer"));
  EXPECT_EQ(countdown.text(), "");
}

TEST(Scheduler, TheTickThatReachesZeroRestartsTheCountdownAndSearches) {
  SandboxForTests sandbox{Road::InProcess};
  sandbox->setFault(Fault::Slow, "GetSearchResults"); // the search takes a moment, steadily
  sandbox->setSlowPace(20ms, 4096);
  auto form = startedWindow(sandbox.options(shortIntervals({1200, 2400, 60})));
  Countdown countdown{*form};
  countdown.automatic->click();
  control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
  countdown.tick(60);
  EXPECT_EQ(countdown.text(), "Next search in: 0s");
  EXPECT_FALSE(control<QPushButton>(*form, "hideButton")->isEnabled());
  EXPECT_EQ(status(*form), "Connecting to eBay.......");
  // While the search runs the label stands still, though the countdown, restarted, goes on.
  countdown.tick();
  ASSERT_FALSE(searchOver(*form));
  EXPECT_EQ(countdown.text(), "Next search in: 0s");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  // Once it ends the label moves again. The real timer may have ticked too while the search ran.
  countdown.tick();
  EXPECT_TRUE(countdown.text().startsWith("Next search in: 5")) << countdown.text().toStdString();
  EXPECT_LE(countdown.text(), "Next search in: 58s");
  EXPECT_TRUE(status(*form).startsWith("There are"));
}

TEST(Scheduler, NoSearchWithoutWordsOrEbaysTimeButTheCountdownRestarts) {
  SandboxForTests sandbox{Road::InProcess};
  const auto calls = std::make_shared<HeldCalls>();
  auto form = startedWindow(holding(sandbox.options(shortIntervals({1200, 2400, 3})), calls));
  Countdown countdown{*form};
  // The box ticked and the countdown run down at once, long before the timer's own ticks: it reaches zero, asks
  // for no search and starts again.
  const auto runDownWithoutASearch = [&] {
    countdown.automatic->click();
    countdown.tick(3);
    EXPECT_EQ(countdown.text(), "Next search in: 0s");
    EXPECT_TRUE(searchOver(*form));
    countdown.tick();
    EXPECT_EQ(countdown.text(), "Next search in: 2s");
    countdown.automatic->click();
  };
  runDownWithoutASearch(); // no words
  // Words, while eBay's time is being fetched again.
  control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
  calls->hold("GeteBayOfficialTime");
  fire(*form, "clockCheckTimer");
  ASSERT_TRUE(waitUntil([&] { return calls->waiting("GeteBayOfficialTime") == 1; }));
  runDownWithoutASearch();
  EXPECT_EQ(sandbox.callsReceived("GetSearchResults"), 0);
}

TEST(Scheduler, TheCountdownRunningOutDuringASearchAsksForNoSecondSearch) {
  SandboxForTests sandbox{Road::InProcess};
  sandbox->setFault(Fault::Slow, "GetSearchResults");
  sandbox->setSlowPace(20ms, 4096);
  auto form = startedWindow(sandbox.options(shortIntervals({1200, 2400, 60})));
  Countdown countdown{*form};
  countdown.automatic->click();
  control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
  control<QPushButton>(*form, "searchNowButton")->click();
  ASSERT_TRUE(
      waitUntil([&] { return sandbox->requests().back().header("X-EBAY-API-CALL-NAME") == "GetSearchResults"; }));
  // The countdown reaches zero while the search runs: the search under way is the one the round would make.
  countdown.tick(60);
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  runFor(500ms); // ten times the round's spacing
  EXPECT_EQ(sandbox.callsReceived("GetSearchResults"), 1);
  EXPECT_FALSE(running(*form, "roundTimer"));
}

// The round that comes due while eBay's time is fetched again waits for it, with no timer asking meanwhile, and
// goes on as soon as it is back.
TEST(Scheduler, TheRoundWaitsForEbaysClockAndGoesOnOnceItIsBack) {
  SandboxForTests sandbox{Road::InProcess};
  const auto calls = std::make_shared<HeldCalls>();
  auto form = startedWindow(holding(sandbox.options(shortIntervals({1200, 2400, 3})), calls));
  Countdown countdown{*form};
  control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
  calls->hold("GeteBayOfficialTime");
  fire(*form, "clockCheckTimer");
  ASSERT_TRUE(waitUntil([&] { return calls->waiting("GeteBayOfficialTime") == 1; }));
  countdown.automatic->click();
  countdown.tick(3);
  EXPECT_EQ(countdown.text(), "Next search in: 0s");
  runFor(300ms);
  EXPECT_EQ(sandbox.callsReceived("GetSearchResults"), 0);
  EXPECT_FALSE(running(*form, "roundTimer"));
  calls->release("GeteBayOfficialTime");
  ASSERT_TRUE(waitUntil([&] { return sandbox.callsReceived("GetSearchResults") == 1 && searchOver(*form); }));
  EXPECT_TRUE(status(*form).startsWith("There are")) << status(*form).toStdString();
}

// A round waiting for a clock that could not be fetched goes on once the user's click has brought the clock back:
// after the start's last step and its greeting, with "Hide Trovadex" greyed while it searches.
TEST(Scheduler, ARoundWaitingForAFailedClockGoesOnAfterTheGreeting) {
  SandboxForTests sandbox{Road::InProcess};
  const auto calls = std::make_shared<HeldCalls>();
  auto form = startedWindow(holding(sandbox.options(shortIntervals({1200, 2400, 3})), calls));
  Countdown countdown{*form};
  control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
  sandbox->setFault(Fault::Http500, "GeteBayOfficialTime");
  fire(*form, "clockCheckTimer");
  ASSERT_TRUE(waitUntil([&] { return status(*form) == "Could not connect to eBay, click here to try again"; }));
  countdown.automatic->click();
  countdown.tick(3);
  runFor(200ms);
  ASSERT_EQ(sandbox.callsReceived("GetSearchResults"), 0);
  sandbox->setFault(Fault::None);
  calls->hold("GetSearchResults");
  StatusLog log(*form);
  clickStatusLine(*form);
  ASSERT_TRUE(waitUntil([&] { return calls->waiting("GetSearchResults") == 1; }));
  EXPECT_EQ(log.texts,
            (std::vector<std::string>{"Please wait - synchronising time with eBay........",
                                      "Could not connect to eBay, click here to try again", "Welcome to Trovadex!",
                                      "Connecting to eBay.......", "Searching eBay..... "}));
  EXPECT_FALSE(control<QPushButton>(*form, "hideButton")->isEnabled());
  calls->release("GetSearchResults");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form) && status(*form).startsWith("There are"); }));
}

// eBay's clock goes on by this machine's time since the synchronisation, sleep included: a search after eight
// hours of suspend finds it eight hours on, with nothing ticking in between. A search tells it: it asks for
// auctions ending from 45 s after eBay's time.
TEST(Scheduler, TheClockFollowsTheTimeGoneAndIsFetchedAgainEveryTenMinutes) {
  SandboxForTests sandbox{Road::InProcess};
  sandbox->setClock(std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 9h);
  std::atomic<long long> machineSeconds{1000};
  MainWindow::Options options = quickOptions();
  options.elapsed = [&] { return std::chrono::nanoseconds(std::chrono::seconds(machineSeconds.load())); };
  auto form = startedWindow(sandbox.options(options));
  EXPECT_EQ(control<QTimer>(*form, "clockCheckTimer")->interval(), 600000);
  EXPECT_TRUE(running(*form, "clockCheckTimer"));
  const auto askedFrom = [&] {
    search(*form, "camera");
    EXPECT_TRUE(waitUntil([&] { return searchOver(*form); }));
    return endingFrom(sandbox.lastRequest("GetSearchResults"));
  };
  EXPECT_EQ(askedFrom(), "2026-12-17T09:00:45.000Z");
  machineSeconds += 1;
  EXPECT_EQ(askedFrom(), "2026-12-17T09:00:46.000Z");
  machineSeconds += 8 * 3600;
  EXPECT_EQ(askedFrom(), "2026-12-17T17:00:46.000Z");
  // The ten-minute check asks eBay again.
  StatusLog log(*form);
  const int clockCalls = sandbox.callsReceived("GeteBayOfficialTime");
  fire(*form, "clockCheckTimer");
  ASSERT_TRUE(waitUntil([&] { return log.texts.size() == 2; }));
  EXPECT_EQ(log.texts.front(), "Please wait - synchronising time with eBay........");
  EXPECT_EQ(sandbox.callsReceived("GeteBayOfficialTime"), clockCalls + 1);
  EXPECT_EQ(askedFrom(), "2026-12-17T09:00:45.000Z");
  // Once the close is under way the timers do nothing: the countdown stands as the close left it.
  control<QCheckBox>(*form, "autoSearchBox")->click();
  const QString countdown = control<QLabel>(*form, "countdownLabel")->text();
  ASSERT_FALSE(countdown.isEmpty());
  form->close();
  for (const char* timer : {"clockCheckTimer", "countdownTimer"}) fire(*form, timer);
  form->waitForWorkers();
  EXPECT_EQ(control<QLabel>(*form, "countdownLabel")->text(), countdown);
}

TEST(Scheduler, AHiddenWindowWatchesAndComesBackOnceItemsArrive) {
  SandboxForTests sandbox{Road::InProcess};
  auto form = startedWindow(sandbox.options(shortIntervals({1, 1, 1}))); // a search every second
  Countdown countdown{*form};
  const auto hidden = [&] { return form->isMinimized() || !form->isVisible(); };
  control<QLineEdit>(*form, "searchWordsEdit")->setText("no-such-thing-anywhere");
  countdown.automatic->click();
  control<QPushButton>(*form, "hideButton")->click();
  ASSERT_TRUE(waitUntil([&] { return sandbox.callsReceived("GetSearchResults") >= 1 && searchOver(*form); }));
  runFor(200ms);
  EXPECT_TRUE(hidden());
  control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
  ASSERT_TRUE(waitUntil([&] { return !hidden(); }));
  EXPECT_EQ(column(control<QTableWidget>(*form, "resultsGrid"), 0).size(), 50);
}

// Keeping eBay's clock: the time worker, its failures and the retry by a click on the status line.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "support/guitest.h"
#include "support/heldcalls.h"

using namespace std::chrono_literals;

namespace {
const char* const couldNotConnect = "Could not connect to eBay, click here to try again";
const char* const pleaseWait = "Please wait - synchronising time with eBay........";

// A machine whose clock stands still: eBay's clock is then what the last synchronisation said, to the second.
MainWindow::Options stillMachine(MainWindow::Options options = quickOptions()) {
  options.elapsed = [] { return std::chrono::nanoseconds(std::chrono::seconds(1000)); };
  return options;
}

} // namespace

TEST(TimeSync, SetsEbaysClockAndPutsTheStatusBack) {
  SandboxForTests sandbox;
  sandbox->setClock(std::chrono::sys_days{std::chrono::year{2006} / 5 / 10} + 14h + 23min + 45s + 123ms);
  auto form = startedWindow(sandbox.options(stillMachine()));
  // A search asks for auctions ending from 45 s after eBay's time.
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_EQ(endingFrom(sandbox.lastRequest("GetSearchResults")), "2006-05-10T14:24:30.000Z");

  // A later synchronisation puts back whatever the status line said before it.
  StatusLog log(*form);
  control<StatusLine>(*form, "statusLine")->setStatus("There is 1 result - click an item and press the button ->");
  sandbox->setClock(std::chrono::sys_days{std::chrono::year{2006} / 5 / 10} + 14h + 33min + 45s);
  fire(*form, "clockCheckTimer");
  ASSERT_TRUE(waitUntil([&] { return log.texts.size() == 3; }));
  EXPECT_EQ(log.texts,
            (std::vector<std::string>{"There is 1 result - click an item and press the button ->", pleaseWait,
                                      "There is 1 result - click an item and press the button ->"}));
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_EQ(endingFrom(sandbox.lastRequest("GetSearchResults")), "2006-05-10T14:34:30.000Z");
}

TEST(TimeSync, AnAnswerWithoutAReadableClockFailsAndClickingRetries) {
  for (Fault fault : {Fault::Garbage, Fault::BadTimestamp, Fault::MissingTimestamp, Fault::Http500, Fault::Http503,
                      Fault::Refuse, Fault::CloseMidAnswer, Fault::Hang}) {
    SCOPED_TRACE(static_cast<int>(fault));
    SandboxForTests sandbox;
    resetSharedState();
    sandbox->setFault(fault);
    MainWindow form(sandbox.options());
    StatusLog log(form);
    form.show();
    ASSERT_TRUE(waitUntil([&] { return status(form) == couldNotConnect; }, 5s));
    EXPECT_TRUE(timeSyncFailed);
    EXPECT_FALSE(timeSyncRequested);
    EXPECT_FALSE(control<QLineEdit>(form, "searchWordsEdit")->isEnabled());
    // Search Now does nothing while the clock is missing.
    control<QLineEdit>(form, "searchWordsEdit")->setText("x");
    control<QPushButton>(form, "searchNowButton")->click();
    EXPECT_EQ(status(form), couldNotConnect);

    sandbox->setFault(Fault::None);
    runFor(250ms); // the worker ends its pass, as it has long before a person can click
    const auto clicked = std::chrono::steady_clock::now();
    clickStatusLine(form);
    ASSERT_TRUE(waitUntil([&] { return status(form) == pleaseWait || status(form) == "Welcome to Trovadex!"; }))
        << [&] {
             std::string all;
             for (auto& t : log.texts) all += t + " | ";
             return all;
           }();
    // Taken up by the worker at once, not by a time-out (bound kept loose for CI).
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, 1s);
    ASSERT_TRUE(waitUntil([&] { return status(form) == "Welcome to Trovadex!"; }));
    EXPECT_TRUE(control<QLineEdit>(form, "searchWordsEdit")->isEnabled());
    EXPECT_EQ(sandbox.callsReceived("GetSearchResults"), 0);
    form.close();
    form.waitForWorkers();
  }
}

TEST(TimeSync, AClickDoesNothingWithoutAFailureOrWhileShuttingDown) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  runFor(300ms); // the time worker's pass is over
  const int clockCalls = sandbox.callsReceived("GeteBayOfficialTime");
  clickStatusLine(*form);
  EXPECT_FALSE(timeSyncRequested);
  runFor(300ms);
  EXPECT_EQ(sandbox.callsReceived("GeteBayOfficialTime"), clockCalls);
  EXPECT_EQ(status(*form), "Welcome to Trovadex!");
  // The clock fails, and the user chooses Exit: the click that would retry it comes too late.
  sandbox->setFault(Fault::Http500, "GeteBayOfficialTime");
  fire(*form, "clockCheckTimer");
  ASSERT_TRUE(waitUntil([&] { return status(*form) == couldNotConnect; }));
  control<QAction>(*form, "exitAction")->trigger();
  const int failedCalls = sandbox.callsReceived("GeteBayOfficialTime");
  clickStatusLine(*form);
  EXPECT_FALSE(timeSyncRequested);
  runFor(300ms);
  EXPECT_EQ(sandbox.callsReceived("GeteBayOfficialTime"), failedCalls);
}

TEST(TimeSync, FailuresBelongToTheWorkThatMadeTheCall) {
  SandboxForTests sandbox{Road::InProcess};
  const auto calls = std::make_shared<HeldCalls>();
  auto form = startedWindow(holding(sandbox.options(), calls));
  // A search is under way when the clock is fetched again; the search fails while the clock's call hangs: the
  // search is told, the clock is not marked failed.
  sandbox->setFault(Fault::Http500, "GetSearchResults");
  sandbox->setFault(Fault::Hang, "GeteBayOfficialTime");
  calls->hold("GetSearchResults");
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return calls->waiting("GetSearchResults") == 1; }));
  const int clockCalls = sandbox.callsReceived("GeteBayOfficialTime");
  fire(*form, "clockCheckTimer");
  // Only once the clock call has arrived, and met its hang, may the search go on.
  ASSERT_TRUE(waitUntil([&] { return sandbox.callsReceived("GeteBayOfficialTime") == clockCalls + 1; }));
  EXPECT_EQ(status(*form), pleaseWait);
  calls->release("GetSearchResults");
  ASSERT_TRUE(waitUntil([&] { return status(*form) == "Could not connect to eBay, please try again"; }));
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  // Nothing to retry yet: a click does not ask for the clock again.
  clickStatusLine(*form);
  EXPECT_EQ(status(*form), "Could not connect to eBay, please try again");
  // The clock's own call timed out later, and only then failed.
  ASSERT_TRUE(waitUntil([&] { return status(*form) == couldNotConnect; }, 5s));
  sandbox->setFault(Fault::None);
  clickStatusLine(*form);
  EXPECT_TRUE(timeSyncRequested);
  ASSERT_TRUE(waitUntil([&] { return status(*form) == "Welcome to Trovadex!"; }));
}

// eBay's count of the day's calls is asked for by no work the user waits for: its failure changes nothing.
TEST(TimeSync, AFailedCallOfNoWorkInProgressChangesNothing) {
  SandboxForTests sandbox{Road::InProcess, 3000, "browse"};
  sandbox->setFault(Fault::Http503, "limits");
  Captured captured;
  auto form = startedWindow(sandbox.options());
  ASSERT_TRUE(waitUntil([&] { return sandbox->answeredCalls("limits") == 1; }));
  runFor(200ms); // the answer read
  EXPECT_EQ(status(*form), "Welcome to Trovadex!");
  EXPECT_TRUE(captured.errors.empty());
  // eBay's clock stands: a click retries nothing, and a search goes.
  clickStatusLine(*form);
  EXPECT_FALSE(timeSyncRequested);
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form) && status(*form).startsWith("There are"); }));
}

TEST(TimeSync, ANewSynchronisationAskedForAsOneEndsIsNotLost) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  runFor(300ms);
  const auto clockCalls = [&] { return sandbox.callsReceived("GeteBayOfficialTime"); };
  const int before = clockCalls();
  control<StatusLine>(*form, "statusLine")->setStatus("Remembered");
  StatusLog log(*form);
  bool asked = false;
  // The ten-minute timer fires as the worker puts the remembered text back, the last thing it shows.
  QObject::connect(form.get(), &MainWindow::statusChanged, form.get(), [&](const QString& text) {
    if (asked || text != "Remembered") return;
    asked = true;
    fire(*form, "clockCheckTimer");
  });
  fire(*form, "clockCheckTimer");
  ASSERT_TRUE(waitUntil([&] {
    return clockCalls() == before + 2 &&
           log.texts == std::vector<std::string>{pleaseWait, "Remembered", pleaseWait, "Remembered"};
  }));
}

// Whole searches through the search worker against the sandbox over TLS, as a user runs them.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/cannedanswers.h"
#include "support/guitest.h"
#include "support/heldcalls.h"
#include "support/numericlocale.h"

using namespace std::chrono_literals;

namespace {

// What the sandbox's own catalogue says a search should show: eBay's page of 61, less the shop listings
// outside stores searches, at most 50.
QStringList expectedIds(Sandbox& sandbox, const std::string& words, const std::string& typeFilter, bool stores) {
  CatalogueQuery query;
  query.words = words;
  query.itemTypeFilter = typeFilter;
  query.storesOnly = stores;
  query.order = typeFilter == "FixedPricedItem" ? "SortByListingDate" : "SortByEndDate";
  const auto found = sandbox.catalogue().search(query, sandbox.now());
  QStringList ids;
  for (std::size_t i = 0; i < found.size() && i < 61 && ids.size() < 50; ++i)
    if (stores || found[i]->listingType != "StoresFixedPrice") ids << QString::fromStdString(found[i]->itemId);
  return ids;
}

} // namespace

TEST(SearchWorker, TheRoadOfOneSearch) {
  SandboxForTests sandbox;
  sandbox->setClock(std::chrono::sys_days{std::chrono::year{2026} / 12 / 1} + 9h);
  auto form = startedWindow(sandbox.options());
  StatusLog log(*form);
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  const QStringList ids = expectedIds(*sandbox.sandbox, "camera", "AuctionItemsOnly", false);
  ASSERT_EQ(ids.size(), 50);
  EXPECT_EQ(column(grid, 0), ids);
  EXPECT_EQ(slotButton(*form, 1)->accessibleDescription(), "camera");
  EXPECT_EQ(log.texts,
            (std::vector<std::string>{"Connecting to eBay.......", "Searching eBay..... ", "Processing results",
                                      "There are 50 results - click an item and press the button ->"}));
  EXPECT_TRUE(control<QPushButton>(*form, "viewButton")->isVisible());
  for (const char* name :
       {"listingTypeGroup", "timeWindowGroup", "searchInDescriptionBox", "searchWordsEdit", "hideButton"})
    EXPECT_TRUE(control<QWidget>(*form, name)->isEnabled()) << name;
  const auto requests = sandbox->requests();
  EXPECT_EQ(requests.back().header("X-EBAY-API-CALL-NAME"), "GetSearchResults");
  EXPECT_NE(requests.back().body.find("<Query>camera</Query>"), std::string::npos);
}

// A desktop in German: the C library writes and reads numbers with a comma once the window runs.
TEST(SearchWorker, PricesAndTimesAreRightInADecimalCommaLocale) {
  SandboxForTests sandbox;
  const NumericLocale german(decimalCommaLocale);
  auto form = startedWindow(sandbox.options());
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  const QStringList ids = column(grid, 0);
  ASSERT_EQ(ids.size(), 50);
  int withCents = 0;
  for (int r = 1; r <= ids.size(); ++r) {
    const CatalogueItem* item = nullptr;
    for (const auto& candidate : sandbox->catalogue().items())
      if (QString::fromStdString(candidate.itemId) == ids[r - 1]) item = &candidate;
    ASSERT_TRUE(item);
    const long cents = item->currency == "USD" ? item->priceCents : item->convertedCents;
    const QString expected = QString::asprintf("$%ld.%02ld", cents / 100, cents % 100);
    EXPECT_EQ(grid->item(r, 2)->text(), expected) << item->itemId;
    withCents += cents % 100 != 0;
    EXPECT_FALSE(grid->item(r, 4)->text().contains(',')) << grid->item(r, 4)->text().toStdString();
  }
  EXPECT_GT(withCents, 10); // the amounts that only one significant digit would get wrong
}

TEST(SearchWorker, EachListingTypeShowsWhatTheCatalogueHolds) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  struct Case {
    int listing;
    const char* filter;
    bool stores;
    const char* timeTitle;
  };
  for (const Case c : {Case{2, "", true, "Started"}, Case{0, "AuctionItemsOnly", false, "Ends in"}}) {
    control<QLineEdit>(*form, "searchWordsEdit")->setText("watch");
    control<RadioGroup>(*form, "listingTypeGroup")->findChildren<QRadioButton*>().at(c.listing)->click();
    control<QPushButton>(*form, "searchNowButton")->click();
    ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
    const QStringList ids = expectedIds(*sandbox.sandbox, "watch", c.filter, c.stores);
    EXPECT_GT(ids.size(), 5);
    EXPECT_EQ(column(grid, 0), ids) << c.listing;
    EXPECT_EQ(grid->item(0, 4)->text(), c.timeTitle);
  }
}

TEST(SearchWorker, WordsWithMarkupAndAccentsGoOutEscapedAndMatch) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  const std::pair<const char*, const char*> cases[] = {
      {"camera & case", "<Query>camera &amp; case</Query>"},
      {"<boxed>", "<Query>&lt;boxed&gt;</Query>"},
      {"caf\xC3\xA9 edition", "<Query>caf\xC3\xA9 edition</Query>"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xA3\xBD", "<Query>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xA3\xBD</Query>"},
  };
  for (const auto& [words, sent] : cases) {
    search(*form, QString::fromUtf8(words));
    ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
    EXPECT_NE(sandbox->requests().back().body.find(sent), std::string::npos) << words;
    const QStringList ids = expectedIds(*sandbox.sandbox, words, "AuctionItemsOnly", false);
    EXPECT_FALSE(ids.isEmpty()) << words;
    EXPECT_EQ(column(grid, 0), ids) << words;
    for (const QString& title : column(grid, 1))
      EXPECT_TRUE(title.contains(QString::fromUtf8(words).split(' ').first(), Qt::CaseInsensitive))
          << title.toStdString();
  }
}

TEST(SearchWorker, AFailedCallKeepsTheRowsAndSaysSo) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  const QStringList before = column(control<QTableWidget>(*form, "resultsGrid"), 0);
  ASSERT_FALSE(before.isEmpty());
  for (Fault fault : {Fault::Http500, Fault::Refuse, Fault::Hang, Fault::CloseMidAnswer}) {
    sandbox->setFault(fault);
    search(*form, "watch");
    ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }, 5s));
    EXPECT_EQ(status(*form), "Could not connect to eBay, please try again") << static_cast<int>(fault);
    EXPECT_EQ(idsOfSearch(*form, 1), before);
  }
  sandbox->setFault(Fault::None);
  search(*form, "watch");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form) && status(*form).startsWith("There"); }));
  EXPECT_NE(column(control<QTableWidget>(*form, "resultsGrid"), 0), before);
}

TEST(SearchWorker, AnswersWithoutItemsOrWithBrokenItemsEndInAnOrderlyWay) {
  SandboxForTests sandbox;
  Captured captured;
  auto form = startedWindow(sandbox.options());
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  // The search does not read the answer's own timestamp.
  for (Fault fault : {Fault::BadTimestamp, Fault::MissingTimestamp}) {
    sandbox->setFault(fault);
    search(*form, "camera");
    ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
    EXPECT_EQ(status(*form), "There are 50 results - click an item and press the button ->");
  }
  for (Fault fault : {Fault::Garbage, Fault::EbayError}) {
    sandbox->setFault(fault);
    search(*form, "camera");
    ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
    EXPECT_EQ(status(*form), "There were no results for this search item");
    EXPECT_TRUE(column(grid, 0).isEmpty());
  }
  sandbox->setFault(Fault::ExtraItems);
  search(*form, "a");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_EQ(grid->rowCount(), 51);
  sandbox->setFault(Fault::MissingElements);
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_TRUE(status(*form).startsWith("There are"));
  EXPECT_TRUE(captured.errors.empty());
  sandbox->setFault(Fault::BadPrice);
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  ASSERT_EQ(captured.errors.size(), 1u);
  const std::string firstId = column(grid, 0).at(0).toStdString();
  EXPECT_NE(captured.errors[0].find(firstId), std::string::npos) << captured.errors[0];
  EXPECT_EQ(grid->item(1, 2)->text(), "");
}

// The box emptied after the search was asked for and before it begins: nothing is asked, and the slot is drawn as
// it is now, emptied.
TEST(SearchWorker, AnEmptyBoxDrawsTheSlotAgainWithoutAsking) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  sandbox->clearRequests();
  auto* box = control<QLineEdit>(*form, "searchWordsEdit");
  bool emptied = false;
  QObject::connect(form.get(), &MainWindow::statusChanged, form.get(), [&](const QString& text) {
    if (emptied || text != "Connecting to eBay.......") return;
    emptied = true;
    box->clear();
  });
  control<QPushButton>(*form, "searchNowButton")->click();
  ASSERT_TRUE(emptied);
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  runFor(200ms); // the worker's last hand-overs
  EXPECT_TRUE(sandbox->requests().empty());
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0)->text(), "Item Number");
  EXPECT_EQ(status(*form), "There were no results for this search item");
}

TEST(SearchWorker, AHiddenWindowComesBackOnceWhenItemsAreFound) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  const auto hidden = [&] { return form->isMinimized() || !form->isVisible(); };
  auto* hideButton = control<QPushButton>(*form, "hideButton");
  hideButton->click();
  search(*form, "no-such-thing-anywhere");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_TRUE(hidden());
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form) && !hidden(); }));
  // Shown, a later search that finds items changes nothing more.
  search(*form, "watch");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_FALSE(hidden());
  // Hidden again after a search with items, a failed call still finds the old rows and comes back.
  hideButton->click();
  ASSERT_TRUE(hidden());
  sandbox->setFault(Fault::Http503);
  search(*form, "watch");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form) && !hidden(); }));
}

// The clock fails while a search is under way: the items it finds do not bring the hidden window back.
TEST(SearchWorker, NoPopUpWhileTheClockHasFailed) {
  SandboxForTests sandbox{Road::InProcess};
  const auto calls = std::make_shared<HeldCalls>();
  auto form = startedWindow(holding(sandbox.options(), calls));
  control<QPushButton>(*form, "hideButton")->click();
  calls->hold("GetSearchResults");
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return calls->waiting("GetSearchResults") == 1; }));
  sandbox->setFault(Fault::Http500, "GeteBayOfficialTime");
  fire(*form, "clockCheckTimer");
  ASSERT_TRUE(waitUntil([&] { return status(*form) == "Could not connect to eBay, click here to try again"; }));
  calls->release("GetSearchResults");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  runFor(200ms); // the worker's last hand-overs
  EXPECT_EQ(column(control<QTableWidget>(*form, "resultsGrid"), 0).size(), 50);
  EXPECT_TRUE(form->isMinimized());
}

TEST(SearchWorker, ACloseDuringASearchEndsTheProgramPromptly) {
  SandboxForTests sandbox;
  sandbox->setFault(Fault::Hang, "GetSearchResults");
  MainWindow::Options options = quickOptions();
  options.transport.idleTimeout = 16s; // the real one: the close must not wait for it
  auto form = startedWindow(sandbox.options(options));
  QSignalSpy closed(form.get(), &MainWindow::closed);
  search(*form, "camera");
  ASSERT_TRUE(
      waitUntil([&] { return sandbox->requests().back().header("X-EBAY-API-CALL-NAME") == "GetSearchResults"; }));
  const auto started = std::chrono::steady_clock::now();
  form->close();
  form->waitForWorkers();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(worker(*form, "searchWorker")->isFinished());
}

// A close as a hostile answer arrives, whose title of megabytes the words to leave out would be looked for in: the
// program ends with the window, whatever the answer holds. (Normalised whole, such a title kept the search worker,
// and the program with it, for most of an hour after the window had gone.)
TEST(SearchWorker, ACloseAsAHostileAnswerArrivesEndsTheProgram) {
  SandboxForTests sandbox{Road::InProcess, 3000, "browse"};
  const auto canned = std::make_shared<CannedAnswers>();
  const auto calls = std::make_shared<HeldCalls>();
  std::string title;
  for (int i = 0; i < 2'790'000; ++i) title += "\xEF\xB7\xBA";
  canned->set("search", 200, searchAnswer({{"1", "https://www.ebay.com/itm/1", title}}));
  auto form = startedWindow(holding(cannedOptions(sandbox.options(), canned), calls));
  control<QLineEdit>(*form, "leaveOutEdit")->setText("case");
  QSignalSpy closed(form.get(), &MainWindow::closed);
  calls->hold("search");
  search(*form, "leica");
  ASSERT_TRUE(waitUntil([&] { return calls->waiting("search") == 1; }));
  calls->release("search");
  form->close();
  form->waitForWorkers();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(worker(*form, "searchWorker")->isFinished());
}

TEST(SearchWorker, SearchNowPressedJustAfterAFailedCallIsNotLost) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  sandbox->setFault(Fault::Http500);
  // The press lands right after the failure is shown, while the worker is still finishing its pass.
  QObject::connect(form.get(), &MainWindow::statusChanged, form.get(), [&](const QString& text) {
    if (text != "Could not connect to eBay, please try again") return;
    sandbox->setFault(Fault::None);
    QTimer::singleShot(0, form.get(), [&] { control<QPushButton>(*form, "searchNowButton")->click(); });
  });
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return sandbox.callsReceived("GetSearchResults") == 2 && searchOver(*form); }));
  EXPECT_EQ(status(*form), "There are 50 results - click an item and press the button ->");
}

// Calls a function when a widget becomes enabled.
class OnEnabled : public QObject {
public:
  OnEnabled(QWidget* widget, std::function<void()> then) : then(std::move(then)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && static_cast<QWidget*>(watched)->isEnabled()) then();
    return false;
  }

private:
  std::function<void()> then;
};

TEST(SearchWorker, SearchNowPressedAsARunEndsNeverLeavesTheHideButtonGreyed) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  auto* hideButton = control<QPushButton>(*form, "hideButton");
  bool pressed = false;
  // The run ends by enabling the hide button; the press comes right after, before the worker is done. The run's
  // end is one step on the window's thread, so the press is a search of its own, and the button comes back after
  // it.
  OnEnabled hook(hideButton, [&] {
    if (pressed || sandbox.callsReceived("GetSearchResults") != 1) return;
    pressed = true;
    QTimer::singleShot(0, form.get(), [&] { control<QPushButton>(*form, "searchNowButton")->click(); });
  });
  search(*form, "camera");
  ASSERT_TRUE(
      waitUntil([&] { return pressed && sandbox.callsReceived("GetSearchResults") == 2 && searchOver(*form); }));
  runFor(300ms);
  EXPECT_EQ(sandbox.callsReceived("GetSearchResults"), 2);
  EXPECT_TRUE(hideButton->isEnabled());
}

TEST(SearchWorker, EveryListingTypeTimeWindowAndDescriptionChoice) {
  SandboxForTests sandbox;
  const SandboxTime now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 1} + 9h;
  sandbox->setClock(now);
  MainWindow::Options options = quickOptions();
  options.elapsed = [] { return std::chrono::nanoseconds(0); }; // eBay's clock stands still: exact edges
  auto form = startedWindow(sandbox.options(options));
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  const std::chrono::seconds windows[] = {1h, 24h - 1s, std::chrono::hours(24 * 300)}; // whole seconds, as sent
  for (int listing = 0; listing < 3; ++listing)
    for (int window = 0; window < 3; ++window)
      for (bool description : {false, true}) {
        const std::string words = description ? "worldwide" : "camera";
        SCOPED_TRACE(words + " listing " + std::to_string(listing) + " window " + std::to_string(window));
        control<QLineEdit>(*form, "searchWordsEdit")
            ->setText(QString::fromStdString(words)); // the choices need words
        control<RadioGroup>(*form, "listingTypeGroup")->findChildren<QRadioButton*>().at(listing)->click();
        control<RadioGroup>(*form, "timeWindowGroup")->findChildren<QRadioButton*>().at(window)->click();
        control<QCheckBox>(*form, "searchInDescriptionBox")->setChecked(description);
        ASSERT_EQ(control<RadioGroup>(*form, "timeWindowGroup")->itemIndex(), window);
        control<QPushButton>(*form, "searchNowButton")->click();
        ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));

        // What eBay's page holds, from the sandbox's own catalogue, then the program's filters.
        CatalogueQuery query;
        query.words = words;
        query.inDescription = description;
        query.itemTypeFilter = listing == 0 ? "AuctionItemsOnly" : listing == 1 ? "FixedPricedItem" : "";
        query.storesOnly = listing == 2;
        query.order = listing == 1 ? "SortByListingDate" : "SortByEndDate";
        if (listing == 0) {
          query.endFrom = now + 45s;
          query.endTo = now + windows[window];
        }
        const auto page = sandbox->catalogue().search(query, now);
        QStringList expected;
        for (std::size_t i = 0; i < page.size() && i < 61 && expected.size() < 50; ++i) {
          if (listing != 0 && page[i]->startedAgo > windows[window]) continue;
          if (listing != 2 && page[i]->listingType == "StoresFixedPrice") continue;
          expected << QString::fromStdString(page[i]->itemId);
        }
        EXPECT_EQ(column(grid, 0), expected);
        const bool flagSent = sandbox->requests().back().body.find(
                                  "<SearchFlags>SearchInDescription</SearchFlags>") != std::string::npos;
        EXPECT_EQ(flagSent, description);
      }
}

TEST(SearchWorker, ACloseWhileIdleEndsPromptly) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  const auto started = std::chrono::steady_clock::now();
  form->close();
  form->waitForWorkers();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s); // the workers' 100 ms poll, not a time-out
}

// The sandbox's certificates are read with the settings, where they were checked: what becomes of the file
// afterwards changes nothing, and no call reads it again.
TEST(SearchWorker, TheExtraCertificatesAreReadOnceAtStart) {
  SandboxForTests sandbox;
  auto form = startedWindow(sandbox.options());
  ASSERT_TRUE(QFile::remove(sandbox.folder.filePath("ca.pem")));
  search(*form, "camera");
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_EQ(column(control<QTableWidget>(*form, "resultsGrid"), 0).size(), 50);
}

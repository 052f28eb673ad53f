// The ten searches in the window: the bar picks the search the editor and the grid show, the automatic round runs
// the watched ones one after another, news and notifications name their search, and the searches outlive a
// restart.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <gtest/gtest.h>

#include "core/search/privatefile.h"
#include "gui/controls/searchbar.h"
#include "support/guitest.h"
#include "support/loglines.h"

using namespace std::chrono_literals;

namespace {

const SandboxTime start = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 9h;

struct BrowseSandbox : SandboxForTests {
  explicit BrowseSandbox(Road road = Road::InProcess) : SandboxForTests(road, 3000, "browse") {}
};

// Rounds spaced briefly, each a minute after the one before: roundNow runs the countdown down at once, and no
// round starts of itself while a test looks.
MainWindow::Options roundOptions() {
  MainWindow::Options options = quickOptions();
  options.roundSpacing = 50ms;
  options.searchIntervals = {60, 60, 60};
  return options;
}

// What the editor shows: the words, the listing type, the ending window and "Search in Description".
struct Editor {
  QString words;
  int listingType = 0;
  int endingWindow = 2;
  bool inDescription = false;
  bool operator==(const Editor&) const = default;
};
void PrintTo(const Editor& shown, std::ostream* out) {
  *out << '"' << shown.words.toStdString() << "\" " << shown.listingType << '/' << shown.endingWindow << '/'
       << shown.inDescription;
}

Editor editor(MainWindow& form) {
  return {control<QLineEdit>(form, "searchWordsEdit")->text(),
          control<RadioGroup>(form, "listingTypeGroup")->itemIndex(),
          control<RadioGroup>(form, "timeWindowGroup")->itemIndex(),
          control<QCheckBox>(form, "searchInDescriptionBox")->isChecked()};
}

void pick(MainWindow& form, const char* group, int item) {
  control<RadioGroup>(form, group)->findChildren<QRadioButton*>().at(item)->click();
}

// Slot `number` picked on the bar and its search typed and chosen in the editor, as the user does it.
void fill(MainWindow& form, int number, const Editor& search) {
  QTest::mouseClick(slotButton(form, number), Qt::LeftButton);
  control<QLineEdit>(form, "searchWordsEdit")->setText(search.words);
  pick(form, "listingTypeGroup", search.listingType);
  pick(form, "timeWindowGroup", search.endingWindow);
  control<QCheckBox>(form, "searchInDescriptionBox")->setChecked(search.inDescription);
}

// "Search Now" pressed, and its count in the status line.
bool searchNow(MainWindow& form) {
  control<QPushButton>(form, "searchNowButton")->click();
  return waitUntil([&] { return searchOver(form) && status(form).startsWith("There"); });
}

QStringList gridIds(MainWindow& form) { return column(control<QTableWidget>(form, "resultsGrid"), 0); }

// The grid's rows drawn bold.
QStringList boldIds(MainWindow& form) {
  auto* grid = control<QTableWidget>(form, "resultsGrid");
  QStringList bold;
  for (int r = 1; r < grid->rowCount(); ++r)
    if (grid->item(r, 0) && grid->item(r, 0)->font().bold()) bold << grid->item(r, 0)->text();
  return bold;
}

// The Browse API's search words of a request.
QString wordsOf(const HttpRequest& request) {
  const QUrl url("http://sandbox" + QString::fromStdString(request.target));
  return QUrlQuery(url).queryItemValue("q", QUrl::FullyDecoded);
}
QStringList searchedWords(SandboxForTests& sandbox) {
  QStringList words;
  for (const HttpRequest& request : sandbox->requests())
    if (callNameOf(request) == "search") words << wordsOf(request);
  return words;
}

// What the bar tells of a search's new items ("3 new"), as a number.
int newItemsOf(MainWindow& form, int number) {
  const QString note = slotButton(form, number)->findChild<QLabel*>()->text();
  return note.endsWith(" new") ? note.section(' ', 0, 0).toInt() : 0;
}

// The eBay calls of the window, counted while under way: the most at once.
struct InFlight {
  std::atomic<int> now{0};
  std::atomic<int> most{0};
};
MainWindow::Options countingCalls(MainWindow::Options options, const std::shared_ptr<InFlight>& calls) {
  options.ebayCall = [inner = options.ebayCall, calls](const HttpsRequest& request, const TransportOptions& o) {
    const int under = ++calls->now;
    for (int most = calls->most; under > most && !calls->most.compare_exchange_weak(most, under);) {
    }
    TransportResult result = inner(request, o);
    --calls->now;
    return result;
  };
  return options;
}

QString searchesFile(const SandboxForTests& sandbox) { return sandbox.folder.filePath("Halvern/searches.json"); }

QJsonArray savedSlots(const SandboxForTests& sandbox) {
  QFile file(searchesFile(sandbox));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value("slots").toArray();
}

} // namespace

TEST(SlotsWindow, TheBarPicksTheSearchTheEditorAndTheGridShow) {
  BrowseSandbox sandbox;
  auto form = startedWindow(sandbox.options());
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const Editor camera{"camera", 0, 1, false}, lamp{"lamp", 1, 2, true}, chair{"chair", 2, 0, false};
  fill(*form, 1, camera);
  ASSERT_TRUE(searchNow(*form));
  const QStringList cameraRows = gridIds(*form);
  ASSERT_FALSE(cameraRows.isEmpty());
  fill(*form, 2, lamp);
  fill(*form, 3, chair);

  // By mouse and by Ctrl+N: each slot's search in the editor, its rows (none before its first search) in the grid.
  QTest::mouseClick(slotButton(*form, 2), Qt::LeftButton);
  EXPECT_EQ(control<SearchBar>(*form, "slotBar")->selected(), 2);
  EXPECT_EQ(editor(*form), lamp);
  EXPECT_TRUE(gridIds(*form).join("").isEmpty());
  QTest::keyClick(form.get(), Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(editor(*form), camera);
  EXPECT_EQ(gridIds(*form), cameraRows);
  QTest::keyClick(form.get(), Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(control<SearchBar>(*form, "slotBar")->selected(), 3);
  EXPECT_EQ(editor(*form), chair);
  EXPECT_TRUE(gridIds(*form).join("").isEmpty());

  // Typing changes the shown slot's words and what the bar tells of it.
  control<QLineEdit>(*form, "searchWordsEdit")->setText("chairs");
  EXPECT_EQ(slotButton(*form, 3)->accessibleDescription(), "chairs");
  EXPECT_EQ(slotButton(*form, 2)->accessibleDescription(), "lamp");

  // Emptying the box empties that slot alone.
  QTest::keyClick(form.get(), Qt::Key_1, Qt::ControlModifier);
  control<QLineEdit>(*form, "searchWordsEdit")->clear();
  EXPECT_EQ(slotButton(*form, 1)->accessibleDescription(), "");
  EXPECT_TRUE(gridIds(*form).join("").isEmpty());
  QTest::mouseClick(slotButton(*form, 2), Qt::LeftButton);
  EXPECT_EQ(editor(*form), lamp);
  QTest::mouseClick(slotButton(*form, 3), Qt::LeftButton);
  EXPECT_EQ(editor(*form), (Editor{"chairs", 2, 0, false}));
  QTest::mouseClick(slotButton(*form, 1), Qt::LeftButton);
  EXPECT_EQ(editor(*form), (Editor{"", 0, 2, false}));
}

// Another slot picked while a search runs is free to be typed in, emptied included, then and after the search.
TEST(SlotsWindow, ASlotPickedDuringAnotherSlotsSearchCanBeTypedIn) {
  BrowseSandbox sandbox;
  sandbox->setFault(Fault::Slow, "search"); // the search takes a moment, steadily
  sandbox->setSlowPace(20ms, 4096);
  auto form = startedWindow(sandbox.options());
  fill(*form, 2, {"lamp", 0, 2, false});
  fill(*form, 1, {"camera", 0, 2, false});
  auto* box = control<QLineEdit>(*form, "searchWordsEdit");
  for (const int picked : {3, 2}) { // empty, and with words
    SCOPED_TRACE(picked);
    QTest::mouseClick(slotButton(*form, 1), Qt::LeftButton);
    control<QPushButton>(*form, "searchNowButton")->click();
    ASSERT_TRUE(waitUntil([&] { return !box->isEnabled(); })) << "the searched slot's box is locked";
    QTest::mouseClick(slotButton(*form, picked), Qt::LeftButton);
    EXPECT_TRUE(box->isEnabled());
    box->setText("chair");
    box->clear();
    EXPECT_TRUE(box->isEnabled());
    auto* hideButton = control<QPushButton>(*form, "hideButton");
    ASSERT_FALSE(hideButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return hideButton->isEnabled(); }));
    EXPECT_TRUE(status(*form).startsWith("Watched \"camera\"")) << status(*form).toStdString();
    EXPECT_TRUE(box->isEnabled());
  }
}

// Slot 1 ends within the hour, so that moving eBay's clock back brings new listings into it.
TEST(SlotsWindow, ARoundSearchesTheWatchedSlotsOneAfterAnotherEachIntoItsOwnRows) {
  BrowseSandbox sandbox;
  sandbox->setClock(start);
  const auto calls = std::make_shared<InFlight>();
  auto form = startedWindow(countingCalls(sandbox.options(roundOptions()), calls));
  fill(*form, 1, {"e", 0, 0, false});
  fill(*form, 4, {"camera", 0, 2, false});
  fill(*form, 5, {"watch", 0, 2, false});
  // Slot 2, shown, is out of the watch; slot 3 is empty.
  fill(*form, 2, {"guitar", 0, 2, false});
  QTest::mouseClick(slotTick(*form, 2), Qt::LeftButton);
  ASSERT_TRUE(searchNow(*form));
  const QStringList guitarRows = gridIds(*form);
  ASSERT_FALSE(guitarRows.isEmpty());
  sandbox->clearRequests();

  StatusLog log(*form);
  roundNow(*form);
  ASSERT_TRUE(waitUntil([&] { return searchedWords(sandbox).size() == 3 && searchOver(*form); }));
  runFor(300ms); // time for a fourth, which must not come
  EXPECT_EQ(searchedWords(sandbox), (QStringList{"e", "camera", "watch"}));
  EXPECT_EQ(calls->most, 1);
  // Each search begins after the one before has been shown.
  QStringList round;
  for (const std::string& text : log.texts) {
    const QString said = QString::fromStdString(text);
    if (said.startsWith("Searching eBay for") || said.startsWith("Watched"))
      round << said.left(1) + said.section('"', 1, 1);
  }
  EXPECT_EQ(round, (QStringList{"Se", "We", "Scamera", "Wcamera", "Swatch", "Wwatch"}))
      << testing::PrintToString(log.texts);
  // The shown one is left as it was.
  EXPECT_EQ(control<SearchBar>(*form, "slotBar")->selected(), 2);
  EXPECT_EQ(control<QLineEdit>(*form, "searchWordsEdit")->text(), "guitar");
  EXPECT_EQ(gridIds(*form), guitarRows);
  // Each slot has rows of its own words; the empty one none.
  std::map<int, QStringList> first;
  for (const auto& [number, words] : {std::pair{1, "e"}, {4, "camera"}, {5, "watch"}}) {
    first[number] = idsOfSearch(*form, number);
    const QStringList titles = column(control<QTableWidget>(*form, "resultsGrid"), 1);
    ASSERT_FALSE(titles.isEmpty()) << words;
    for (const QString& title : titles)
      EXPECT_TRUE(title.contains(words, Qt::CaseInsensitive)) << title.toStdString();
  }
  EXPECT_TRUE(idsOfSearch(*form, 3).join("").isEmpty());
  pickSearch(*form, 2);

  // Half an hour earlier on eBay's side: the second round marks new only what the first did not find.
  sandbox->setClock(start - 30min);
  sandbox->clearRequests();
  roundNow(*form);
  ASSERT_TRUE(waitUntil([&] { return searchedWords(sandbox).size() == 3 && searchOver(*form); }));
  EXPECT_EQ(gridIds(*form), guitarRows);
  EXPECT_TRUE(boldIds(*form).isEmpty());
  for (int number : {1, 4, 5}) {
    const QStringList fresh = newAmong(idsOfSearch(*form, number), first[number]);
    EXPECT_EQ(boldIds(*form), fresh) << number;
    if (number == 1) {
      EXPECT_FALSE(fresh.isEmpty());
    }
  }
}

TEST(SlotsWindow, TheNotificationNamesItsSearchAndBringsItBack) {
  BrowseSandbox sandbox;
  sandbox->setClock(start);
  MainWindow::Options options = roundOptions();
  options.trayAvailable = true;
  Captured captured;
  auto form = startedWindow(sandbox.options(options));
  control<QCheckBox>(*form, "popUpBox")->setChecked(false);
  fill(*form, 2, {"e", 0, 0, false});
  QTest::mouseClick(slotButton(*form, 1), Qt::LeftButton);
  auto* hideButton = control<QPushButton>(*form, "hideButton");
  hideButton->click();
  const auto roundOver = [&](int searches) {
    return sandbox.callsReceived("search") == searches && searchOver(*form);
  };
  roundNow(*form);
  ASSERT_TRUE(waitUntil([&] { return roundOver(1); }));
  EXPECT_TRUE(captured.notices.empty()) << "a first search has nothing new";
  sandbox->setClock(start - 30min);
  roundNow(*form);
  ASSERT_TRUE(waitUntil([&] { return roundOver(2); }));
  const int fresh = newItemsOf(*form, 2);
  ASSERT_GT(fresh, 1);
  EXPECT_TRUE(captured.lastNotice().startsWith(QString("%1 new items for \"e\"\n").arg(fresh)))
      << captured.lastNotice().toStdString();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(control<SearchBar>(*form, "slotBar")->selected(), 1);

  // A failed search leaves the rows it had: their news is not told again.
  const std::size_t notices = captured.notices.size();
  sandbox->setFault(Fault::Http503, "search");
  roundNow(*form);
  ASSERT_TRUE(waitUntil([&] { return roundOver(3); }));
  EXPECT_EQ(captured.notices.size(), notices);
  sandbox->setFault(Fault::None);

  Q_EMIT trayIcon(*form)->messageClicked();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(control<SearchBar>(*form, "slotBar")->selected(), 2);
  EXPECT_EQ(control<QLineEdit>(*form, "searchWordsEdit")->text(), "e");

  // "Pop up when items found": the window comes back by itself, showing the slot that found them.
  control<QCheckBox>(*form, "popUpBox")->setChecked(true);
  QTest::mouseClick(slotButton(*form, 1), Qt::LeftButton);
  hideButton->click();
  ASSERT_FALSE(form->isVisible());
  roundNow(*form);
  ASSERT_TRUE(waitUntil([&] { return roundOver(4); }));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(control<SearchBar>(*form, "slotBar")->selected(), 2);
  EXPECT_FALSE(gridIds(*form).isEmpty());
}

TEST(SlotsWindow, TheSearchesAreKeptAcrossARestart) {
  BrowseSandbox sandbox;
  const Editor camera{"camera", 1, 1, true}, lamp{"lamp", 0, 0, false}, chair{"chair", 2, 2, false};
  {
    auto form = startedWindow(sandbox.options());
    fill(*form, 1, camera);
    fill(*form, 3, lamp);
    QTest::mouseClick(slotTick(*form, 3), Qt::LeftButton);
    fill(*form, 10, chair);
    form->close(); // within the half second the save waits
    form->waitForWorkers();
  }
  Captured captured;
  auto form = startedWindow(sandbox.options());
  EXPECT_EQ(editor(*form), camera);
  for (const auto& [number, shown] : {std::pair{3, lamp}, {10, chair}, {2, Editor{}}}) {
    QTest::mouseClick(slotButton(*form, number), Qt::LeftButton);
    EXPECT_EQ(editor(*form), shown) << number;
    EXPECT_EQ(slotButton(*form, number)->accessibleDescription(), shown.words);
  }
  for (int number = 1; number <= 10; ++number) EXPECT_EQ(slotTick(*form, number)->isChecked(), number != 3);
  EXPECT_TRUE(captured.errors.empty());
}

TEST(SlotsWindow, ADamagedFileGivesEmptySlotsAndAWarning) {
  // A file written whole but for search 2's listing type, which no editor gives.
  QJsonArray slots;
  for (int number = 1; number <= 10; ++number)
    slots.append(QJsonObject{{"words", number == 1 ? "camera" : ""},
                             {"listingType", number == 2 ? 7 : 0},
                             {"endingWindow", 2},
                             {"inDescription", false},
                             {"watched", true}});
  const QByteArray badValue = QJsonDocument(QJsonObject{{"version", 1}, {"slots", slots}}).toJson();
  for (const QByteArray& damaged : {QByteArray("{\"version\": 1, \"slots\": [{\"wor"), badValue}) {
    SCOPED_TRACE(damaged.left(40).toStdString());
    BrowseSandbox sandbox;
    // Made as Trovadex makes it, so that the one warning is the damaged file's.
    ASSERT_TRUE(makePrivateFolder(sandbox.folder.filePath("Halvern")).usable());
    QFile file(searchesFile(sandbox));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();
    Captured captured;
    LogLines log("trovadex.watch");
    auto form = startedWindow(sandbox.options());
    EXPECT_EQ(editor(*form), Editor{});
    for (int number = 1; number <= 10; ++number)
      EXPECT_EQ(slotButton(*form, number)->accessibleDescription(), "") << number;
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].text.contains("the searches start empty")) << log.lines[0].text.toStdString();
    EXPECT_TRUE(captured.errors.empty());
  }
}

// With only slot 1 in use the automatic search is the old program's: one search, no other slot touched.
class OneSlot : public testing::TestWithParam<const char*> {};

TEST_P(OneSlot, TheAutomaticSearchMakesOneSearchOfSlotOne) {
  const std::string api = GetParam();
  SandboxForTests sandbox{Road::InProcess, 3000, api.c_str()};
  const std::string searchCall = api == "browse" ? "search" : "GetSearchResults";
  auto form = startedWindow(sandbox.options(roundOptions()));
  control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
  roundNow(*form);
  ASSERT_TRUE(waitUntil([&] { return sandbox.callsReceived(searchCall) == 1 && searchOver(*form); }));
  ASSERT_TRUE(waitUntil([&] { return savedSlots(sandbox).size() == 10; }));
  runFor(300ms); // time for a second, which must not come
  EXPECT_EQ(sandbox.callsReceived(searchCall), 1);
  EXPECT_TRUE(status(*form).startsWith("There are 50 results")) << status(*form).toStdString();
  EXPECT_EQ(gridIds(*form).size(), 50);
  const QJsonArray saved = savedSlots(sandbox);
  for (int number = 1; number <= 10; ++number) {
    // Picked again, the search made says its count; one never made says nothing, not even that it found none.
    EXPECT_EQ(idsOfSearch(*form, number).size(), number == 1 ? 50 : 0) << number;
    EXPECT_EQ(status(*form).isEmpty(), number != 1) << number;
    EXPECT_EQ(slotButton(*form, number)->accessibleDescription(), number == 1 ? "camera" : "") << number;
    EXPECT_EQ(saved.at(number - 1).toObject().value("words").toString(), number == 1 ? "camera" : "") << number;
  }
}

INSTANTIATE_TEST_SUITE_P(BothWays, OneSlot, testing::Values("trading", "browse"),
                         [](const auto& info) { return std::string(info.param); });

// The Browse API counts its calls: once the day's budget of searches is spent the round stops, and says so. Here
// the user's own budget, lower than eBay's.
TEST(SlotsWindow, ASpentBudgetStopsTheRoundButNotSearchNow) {
  BrowseSandbox sandbox;
  sandbox.settings["TROVADEX_DAILY_SEARCHES"] = "2";
  auto form = startedWindow(sandbox.options(roundOptions()));
  fill(*form, 1, {"camera", 0, 2, false});
  fill(*form, 2, {"lamp", 0, 2, false});
  fill(*form, 3, {"watch", 0, 2, false});
  QTest::mouseClick(slotButton(*form, 1), Qt::LeftButton);
  roundNow(*form);
  const QString spent = "Your daily budget of 2 searches is spent: the watched searches wait for eBay's next day "
                        "(midnight Pacific time)";
  ASSERT_TRUE(waitUntil([&] { return status(*form) == spent; }));
  runFor(300ms); // time for a third, which must not come
  EXPECT_EQ(sandbox->answeredCalls("search"), 2u);
  EXPECT_EQ(searchedWords(sandbox), (QStringList{"camera", "lamp"}));
  EXPECT_EQ(status(*form), spent);

  ASSERT_TRUE(searchNow(*form));
  EXPECT_EQ(sandbox->answeredCalls("search"), 3u);
  EXPECT_EQ(searchedWords(sandbox).back(), "camera");
}

// What the about panel says of eBay's day.
QString aboutPanel(MainWindow& form) {
  control<QAction>(form, "aboutAction")->trigger();
  const QString text = control<QTextEdit>(form, "aboutTextBox")->toPlainText();
  control<QPushButton>(form, "aboutCloseButton")->click();
  return text;
}

// eBay tells its own count of the keys' searches (the sandbox's getRateLimits): its limit and what is left rule
// the about panel and the round, which stops once eBay counts none left though the program's own count is far from
// it.
TEST(SlotsWindow, EbaysOwnCountRulesTheAboutPanelAndTheRound) {
  BrowseSandbox sandbox;
  sandbox->setClock(start);
  sandbox->setSearchLimit(10000, 1);
  auto form = startedWindow(sandbox.options(roundOptions()));
  ASSERT_TRUE(waitUntil([&] { return aboutPanel(*form).contains("left for these keys"); }));
  EXPECT_EQ(sandbox->answeredCalls("limits"), 1u);
  EXPECT_TRUE(
      aboutPanel(*form).contains("eBay calls today: 0 of 10,000 searches, 1 of 1,000 tokens\n"
                                 "eBay counts 1 search left for these keys until 08:00 GMT on 18 Dec 2026"))
      << aboutPanel(*form).toStdString();
  fill(*form, 1, {"camera", 0, 2, false});
  fill(*form, 2, {"lamp", 0, 2, false});
  fill(*form, 3, {"watch", 0, 2, false});
  QTest::mouseClick(slotButton(*form, 1), Qt::LeftButton);
  roundNow(*form);
  const QString spent = "eBay counts no searches left for these keys: the watched searches wait for eBay's count "
                        "to start again at 08:00 GMT on 18 Dec 2026";
  ASSERT_TRUE(waitUntil([&] { return status(*form) == spent; }));
  runFor(300ms); // time for a second, which must not come
  EXPECT_EQ(searchedWords(sandbox), QStringList{"camera"});
  EXPECT_TRUE(
      aboutPanel(*form).contains("eBay calls today: 1 of 10,000 searches, 1 of 1,000 tokens\n"
                                 "eBay counts 0 searches left for these keys until 08:00 GMT on 18 Dec 2026"));
  EXPECT_EQ(sandbox->answeredCalls("limits"), 1u) << "asked once on eBay's day";
}

// Where eBay does not tell its count, the program's own goes on from the calls a run before made on eBay's day.
TEST(SlotsWindow, ARestartInTheMiddleOfEbaysDayKeepsTheCount) {
  BrowseSandbox sandbox;
  sandbox->setClock(start);
  sandbox->setFault(Fault::Http500, "limits");
  sandbox.settings["TROVADEX_DAILY_SEARCHES"] = "2";
  {
    auto form = startedWindow(sandbox.options(roundOptions()));
    fill(*form, 1, {"camera", 0, 2, false});
    ASSERT_TRUE(searchNow(*form));
    form->close();
    form->waitForWorkers();
  }
  auto form = startedWindow(sandbox.options(roundOptions()));
  ASSERT_TRUE(waitUntil([&] { return sandbox->answeredCalls("limits") == 2; }));
  EXPECT_TRUE(aboutPanel(*form).contains("eBay calls today: 1 of 2 searches, 2 of 1,000 tokens"))
      << aboutPanel(*form).toStdString();
  fill(*form, 2, {"lamp", 0, 2, false});
  fill(*form, 3, {"watch", 0, 2, false});
  roundNow(*form);
  const QString spent = "Your daily budget of 2 searches is spent: the watched searches wait for eBay's next day "
                        "(midnight Pacific time)";
  ASSERT_TRUE(waitUntil([&] { return status(*form) == spent; }));
  runFor(300ms);
  EXPECT_EQ(searchedWords(sandbox), (QStringList{"camera", "camera"}));
}

// The grid answers input while it fills: a slot picked meanwhile is drawn whole, and the rows of the one before
// stop.
TEST(SlotsWindow, ASlotPickedWhileTheGridFillsIsTheOneShown) {
  BrowseSandbox sandbox;
  auto form = startedWindow(sandbox.options());
  for (const auto& [number, words] : {std::pair{2, "zippo guitar"}, {1, "camera"}}) {
    fill(*form, number, {words, 0, 2, false});
    ASSERT_TRUE(searchNow(*form));
  }
  const QStringList two = idsOfSearch(*form, 2);
  ASSERT_LT(two.size(), 50);
  QTimer::singleShot(0, form.get(), [&] { pickSearch(*form, 2); });
  pickSearch(*form, 1); // slot 1's 50 rows, with the press waiting at the first row
  EXPECT_EQ(control<SearchBar>(*form, "slotBar")->selected(), 2);
  EXPECT_EQ(gridIds(*form), two);
  EXPECT_EQ(status(*form),
            QString("There are %1 results - click an item and press the button ->").arg(two.size()));
}

// What is left of a round is not searched once the automatic search is turned off, nor once eBay says its limit
// for the day is reached.
TEST(SlotsWindow, TheRoundEndsWhenWatchingStopsOrEbaysLimitIsReached) {
  for (const bool limit : {false, true}) {
    SCOPED_TRACE(limit ? "eBay's limit" : "unticked");
    BrowseSandbox sandbox;
    if (limit) sandbox->setFault(Fault::CallLimit, "search");
    MainWindow::Options options = roundOptions();
    options.roundSpacing = 1s; // room to untick between two searches
    auto form = startedWindow(sandbox.options(options));
    fill(*form, 1, {"camera", 0, 2, false});
    fill(*form, 2, {"watch", 0, 2, false});
    fill(*form, 3, {"guitar", 0, 2, false});
    roundNow(*form);
    ASSERT_TRUE(waitUntil([&] { return sandbox.callsReceived("search") == 1 && searchOver(*form); }));
    if (!limit) control<QCheckBox>(*form, "autoSearchBox")->click();
    runFor(1500ms); // past the spacing: a second search would have been asked for
    EXPECT_EQ(sandbox.callsReceived("search"), 1);
    if (limit) {
      EXPECT_EQ(status(*form), "eBay's call limit is reached, please try again later");
    }
  }
}

// Getting eBay's clock back after a failure selects slot 1, its rows in the grid as well as its words in the box.
TEST(SlotsWindow, TheClocksReturnShowsSlotOneWhole) {
  BrowseSandbox sandbox;
  auto form = startedWindow(sandbox.options());
  QStringList cameraRows;
  for (const auto& [number, words] : {std::pair{1, "camera"}, {2, "leather bag"}}) {
    fill(*form, number, {words, 0, 2, false});
    ASSERT_TRUE(searchNow(*form));
    if (number == 1) cameraRows = gridIds(*form);
  }
  ASSERT_EQ(control<SearchBar>(*form, "slotBar")->selected(), 2);
  // The token, renewed for a search, is refused: eBay's clock goes with it.
  sandbox->expireTokens();
  sandbox->setFault(Fault::RefusedKeys, "token");
  control<QPushButton>(*form, "searchNowButton")->click();
  ASSERT_TRUE(waitUntil([&] {
    return status(*form) == "eBay did not accept the application keys (see 'Your eBay keys' in the README), click "
                            "here to try again";
  }));
  sandbox->setFault(Fault::None);
  clickStatusLine(*form);
  ASSERT_TRUE(waitUntil([&] { return status(*form) == "Welcome to Trovadex!"; }));
  EXPECT_EQ(control<SearchBar>(*form, "slotBar")->selected(), 1);
  EXPECT_EQ(control<QLineEdit>(*form, "searchWordsEdit")->text(), "camera");
  EXPECT_EQ(gridIds(*form), cameraRows);
}

// "View" opens the item the grid shows as chosen: after picking another slot, its first, not the row number chosen
// in the slot before.
TEST(SlotsWindow, ViewOpensTheChosenRowOfTheSlotShown) {
  BrowseSandbox sandbox;
  auto form = startedWindow(sandbox.options());
  for (const auto& [number, words] : {std::pair{2, "watch"}, {1, "camera"}}) {
    fill(*form, number, {words, 0, 2, false});
    ASSERT_TRUE(searchNow(*form));
  }
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  grid->setCurrentCell(5, 1); // the fifth item of slot 1
  QTest::keyClick(form.get(), Qt::Key_2, Qt::ControlModifier);
  Captured captured;
  control<QPushButton>(*form, "viewButton")->click();
  grid->setCurrentCell(1, 1); // slot 2's first item, chosen by hand
  control<QPushButton>(*form, "viewButton")->click();
  ASSERT_EQ(captured.opened.size(), 2u);
  EXPECT_EQ(captured.opened[0], captured.opened[1]);
}

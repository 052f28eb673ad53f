// A search's refinements in the window: typed in the editor, read with a clear word at each field that cannot be
// taken, sent to eBay and kept with the search, shown in its tooltip; and a window that grows and keeps its size.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/search/privatefile.h"
#include "core/search/searchslotsfile.h"
#include "support/darktheme.h"
#include "support/guitest.h"
#include "support/numericlocale.h"

using namespace std::chrono_literals;

namespace {

// Drives the main window against a sandbox that answers in eBay's place within the same process.
// Tests set the editor's controls, press the search button, wait until the status line tells the
// outcome, then compare the request or call count that the sandbox recorded with what was typed.
// Restart tests fire the save timer, destroy the window and start another on the same sandbox,
// whose folder holds the searches file, so the sandbox must outlive its windows. The size tests
// measure controls before and after a resize, and the theme test reads the colours of their
// palettes.
struct BrowseSandbox : SandboxForTests {
  BrowseSandbox() : SandboxForTests(Road::InProcess, 3000, "browse") {}
};

QLineEdit* field(const MainWindow& form, const char* name) { return control<QLineEdit>(form, name); }

// The refinements typed as a user types them, the condition chosen from the list.
void refine(MainWindow& form, const QString& lowest, const QString& highest, Condition condition,
            const QString& leaveOut) {
  field(form, "lowestPriceEdit")->setText(lowest);
  field(form, "highestPriceEdit")->setText(highest);
  auto* conditions = control<QComboBox>(form, "conditionBox");
  // The enumerator's value serves as the list index, so the box must keep its entries in the order
  // of Condition's values.
  conditions->setCurrentIndex(static_cast<int>(condition));
  // Qt sends activated when a user picks an entry, not when setCurrentIndex is called, so the
  // signal is sent by hand as a real choice would send it.
  Q_EMIT conditions->activated(conditions->currentIndex());
  field(form, "leaveOutEdit")->setText(leaveOut);
}

// Undoes the percent encoding of the request's target, so that a range sent as %5B20.50..400.00%5D
// can be looked for as [20.50..400.00].
std::string decodedTarget(const HttpRequest& request) {
  return QUrl::fromPercentEncoding(QByteArray::fromStdString(request.target)).toStdString();
}

// A price as the grid writes it in dollars ("$1,234.50"), in hundredths.
std::int64_t shownHundredths(QString text) {
  text.remove('$').remove(',');
  return std::llround(text.toDouble() * 100);
}

QString searchesFile(const SandboxForTests& sandbox) { return sandbox.folder.filePath("Halvern/searches.json"); }

} // namespace

TEST(Refinements, ARefinedSearchReachesEbayAndItsRows) {
  // Typed in a country that writes a decimal comma: the range eBay receives is written with a point.
  NumericLocale german(decimalCommaLocale);
  // Declared after the locale and before the window: destruction runs the other way, so the window
  // goes first, while its sandbox and the locale are still in place.
  BrowseSandbox sandbox;
  auto form = startedWindow(sandbox.options());
  EXPECT_EQ(control<QLabel>(*form, "priceCurrencyLabel")->text(), "USD");
  for (const char* name : {"lowestPriceEdit", "highestPriceEdit", "conditionBox", "leaveOutEdit"})
    EXPECT_FALSE(control<QWidget>(*form, name)->isEnabled()) << name << " before there are words";
  control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
  // One decimal after a comma, and no decimals at all: the request must carry them as 20.50 and
  // 400.00.
  refine(*form, "20,5", "400", Condition::Used, "Lens, tripod");
  control<QPushButton>(*form, "searchNowButton")->click();
  // A search that fails is over too, so the wait also asks for the line that gives the count of
  // results before the rows are read.
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form) && status(*form).startsWith("There"); }));

  const std::string asked = decodedTarget(sandbox.lastRequest("search"));
  EXPECT_NE(asked.find("price:[20.50..400.00],priceCurrency:USD"), std::string::npos) << asked;
  EXPECT_NE(asked.find("conditions:{USED}"), std::string::npos) << asked;
  EXPECT_NE(asked.find("&limit=200"), std::string::npos) << asked;
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  const QStringList titles = column(grid, 1), prices = column(grid, 2);
  // With no rows the loop below would check nothing and the test would pass.
  ASSERT_FALSE(titles.isEmpty());
  for (int r = 0; r < titles.size(); ++r) {
    // The \b on both sides matches whole words: "Lens cap" would fail here, "Lenses" would not.
    // Case is ignored, as the word was typed with a capital.
    EXPECT_FALSE(
        titles[r].contains(QRegularExpression("\\b(lens|tripod)\\b", QRegularExpression::CaseInsensitiveOption)))
        << titles[r].toStdString();
    // The typed range in hundredths, 20.50 and 400.00, with both ends allowed.
    EXPECT_GE(shownHundredths(prices[r]), 2050) << prices[r].toStdString();
    EXPECT_LE(shownHundredths(prices[r]), 40000) << prices[r].toStdString();
  }
}

TEST(Refinements, AFieldThatCannotBeTakenSaysWhyAndNothingIsSent) {
  BrowseSandbox sandbox;
  auto form = startedWindow(sandbox.options());
  control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
  // Later counts are compared with this one, so the checks do not depend on how many searches the
  // start made.
  const int searchesBefore = sandbox.callsReceived("search");
  // Each case spoils one entry and names the control that must carry the complaint. For 500 to 100
  // that is the lowest price, and for "case, --" the word complained of is "--", not "case".
  struct Case {
    const char* field;
    QString lowest, highest, leaveOut;
    QString word;
  } cases[] = {
      {"lowestPriceEdit", "cheap", "", "", "Not a price: type a number such as 12.50"},
      {"highestPriceEdit", "", "-5", "", "A price cannot be negative"},
      {"highestPriceEdit", "", "12.505", "", "At most two decimals (and no thousands separator: 1000, not 1,000)"},
      {"lowestPriceEdit", "1,000.50", "", "", "No thousands separator, please: 1000.50, not 1,000.50"},
      {"lowestPriceEdit", "500", "100", "", "Above the highest price"},
      {"highestPriceEdit", "", "123456789012", "", "At most 99999999.99"},
      {"leaveOutEdit", "", "", "case, --", "Nothing to look for in \"--\": a word needs a letter or a digit"},
  };
  for (const Case& c : cases) {
    // The same window serves every case. Setting all the fields, the empty ones included, clears
    // the mistake of the case before, which could otherwise be the one reported.
    refine(*form, c.lowest, c.highest, Condition::Any, c.leaveOut);
    QLineEdit* wrong = field(*form, c.field);
    EXPECT_EQ(shownTip(wrong->toolTip()), c.word) << c.field;
    EXPECT_EQ(wrong->accessibleDescription(), c.word) << c.field;
    control<QPushButton>(*form, "searchNowButton")->click();
    // Gives a request sent by mistake time to reach the sandbox, or the count below could be read
    // too early to show it.
    runFor(100ms);
    EXPECT_TRUE(status(*form).startsWith("Nothing was sent to eBay: ")) << status(*form).toStdString();
    EXPECT_TRUE(status(*form).endsWith(c.word)) << status(*form).toStdString();
    EXPECT_EQ(sandbox.callsReceived("search"), searchesBefore) << c.field;
  }
  // Put right, the word goes and the search is made.
  refine(*form, "", "", Condition::Any, "case");
  for (const char* name : {"lowestPriceEdit", "highestPriceEdit", "leaveOutEdit"})
    EXPECT_EQ(field(*form, name)->toolTip(), "") << name;
  control<QPushButton>(*form, "searchNowButton")->click();
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form) && status(*form).startsWith("There"); }));
  // Exactly one more: the presses refused above were not held back to be sent now.
  EXPECT_EQ(sandbox.callsReceived("search"), searchesBefore + 1);
}

TEST(Refinements, OnTheTradingApiTheConditionIsGreyedAndOneKeptFromBeforeIsNeverDropped) {
  // Without "browse" the window searches through the Trading API, whose call is GetSearchResults.
  SandboxForTests sandbox{Road::InProcess};
  // A search that chose a condition when Trovadex went through the Browse API.
  ASSERT_TRUE(makePrivateFolder(sandbox.folder.filePath("Halvern")).usable());
  {
    // Written straight to the file, since in this window a new search has no condition to choose.
    // It must be there before the window starts and reads it. An empty answer from saveSlots means
    // it was saved.
    SearchSlots kept;
    kept.slot(1).search.words = "camera";
    kept.slot(1).search.refinements.condition = Condition::Used;
    ASSERT_EQ(saveSlots(kept, searchesFile(sandbox)), "");
  }
  auto form = startedWindow(sandbox.options());
  auto* conditions = control<QComboBox>(*form, "conditionBox");
  EXPECT_EQ(conditions->currentText(), "Used");
  EXPECT_TRUE(conditions->isEnabled()) << "the user can set it back to any";
  EXPECT_EQ(conditions->toolTip(),
            "Condition cannot be used with the Trading API: its answers do not tell an item's condition");
  const int searchesBefore = sandbox.callsReceived("GetSearchResults");
  control<QPushButton>(*form, "searchNowButton")->click();
  // Waits for no count, because the search is refused before anything is sent.
  ASSERT_TRUE(waitUntil([&] { return searchOver(*form); }));
  EXPECT_EQ(status(*form).toStdString(),
            "Condition cannot be used with the Trading API (its answers do not tell an "
            "item's condition), please set it to any");
  EXPECT_EQ(sandbox.callsReceived("GetSearchResults"), searchesBefore);

  refine(*form, "", "", Condition::Any, "");
  // The box was enabled just to let the kept condition be cleared. Once it says any, it cannot be
  // set to another here.
  EXPECT_FALSE(conditions->isEnabled());
  // Another search, new, has no condition to choose either.
  pickSearch(*form, 2);
  control<QLineEdit>(*form, "searchWordsEdit")->setText("lamp");
  // The words have enabled the other refinements, so it is the API, not a lack of words, that
  // keeps the condition greyed.
  EXPECT_TRUE(field(*form, "leaveOutEdit")->isEnabled());
  EXPECT_FALSE(conditions->isEnabled());
}

TEST(Refinements, TheSlotsTooltipAndEditorShowEachSearchsOwn) {
  BrowseSandbox sandbox;
  auto form = startedWindow(sandbox.options());
  control<QLineEdit>(*form, "searchWordsEdit")->setText("<b>leica</b> m6");
  refine(*form, "100", "400", Condition::Used, "case manual");
  // The words are the user's, shown as written, never as markup.
  EXPECT_EQ(shownTip(slotButton(*form, 1)->toolTip()),
            "<b>leica</b> m6\nUSD 100.00 to 400.00, used, leaving out: case, manual");
  pickSearch(*form, 2);
  control<QLineEdit>(*form, "searchWordsEdit")->setText("lamp");
  // The fields held the first search's refinements a moment ago; picking another slot must replace
  // them with that slot's own, here none.
  EXPECT_EQ(field(*form, "lowestPriceEdit")->text(), "");
  EXPECT_EQ(control<QComboBox>(*form, "conditionBox")->currentIndex(), 0);
  EXPECT_EQ(shownTip(slotButton(*form, 2)->toolTip()), "lamp");
  pickSearch(*form, 1);
  // Prices come back with two decimals, 100 as 100.00, while the words to leave out come back as
  // typed, without the comma that the tooltip puts between them.
  EXPECT_EQ(field(*form, "lowestPriceEdit")->text(), "100.00");
  EXPECT_EQ(field(*form, "highestPriceEdit")->text(), "400.00");
  EXPECT_EQ(control<QComboBox>(*form, "conditionBox")->currentText(), "Used");
  EXPECT_EQ(field(*form, "leaveOutEdit")->text(), "case manual");

  // Kept with the search across a restart.
  fire(*form, "saveSearchesTimer");
  form.reset();
  form = startedWindow(sandbox.options());
  EXPECT_EQ(field(*form, "highestPriceEdit")->text(), "400.00");
  EXPECT_EQ(field(*form, "leaveOutEdit")->text(), "case manual");
  EXPECT_EQ(shownTip(slotButton(*form, 1)->toolTip()),
            "<b>leica</b> m6\nUSD 100.00 to 400.00, used, leaving out: case, manual");
}

TEST(Refinements, ASearchWhoseRefinementsChangedIsANewSearch) {
  SandboxForTests sandbox{Road::InProcess};
  const SandboxTime start = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + 9h;
  sandbox->setClock(start);
  auto form = startedWindow(sandbox.options());
  control<QLineEdit>(*form, "searchWordsEdit")->setText("e");
  // What a window of ending times this short holds depends on eBay's clock, so setting the clock
  // back brings in other listings.
  control<RadioGroup>(*form, "timeWindowGroup")->findChildren<QRadioButton*>().at(0)->click(); // within the hour
  // Makes one search and returns the note on the first slot's button, such as "3 new", or empty
  // text when there is no news. It uses EXPECT because a fatal ASSERT cannot stand in a function
  // that returns a value.
  const auto boldRows = [&] {
    control<QPushButton>(*form, "searchNowButton")->click();
    EXPECT_TRUE(waitUntil([&] { return searchOver(*form) && status(*form).startsWith("There"); }));
    runFor(200ms);
    return slotButton(*form, 1)->findChild<QLabel*>()->text();
  };
  // The first search has nothing before it to compare with; it is made for the rows it leaves
  // behind.
  boldRows();
  // Half an hour earlier on eBay's side, listings come in that the search before did not show...
  sandbox->setClock(start - 30min);
  field(*form, "highestPriceEdit")->setText("99999");
  // ...but the search asks for something else now: nothing to compare with, nothing new.
  EXPECT_EQ(boldRows(), "");
  // The search just made, with the price limit, is now the one to compare with, and its
  // refinements stay as they are, so listings that come in count as new.
  sandbox->setClock(start - 60min);
  EXPECT_TRUE(boldRows().endsWith(" new")) << "the same refined search again tells what came in";
}

TEST(GrowingWindow, TheDefaultSizeIsTheSmallestAndTheGridAndTheSearchesTakeTheRest) {
  BrowseSandbox sandbox;
  auto form = startedWindow(sandbox.options());
  // The menu's height depends on the style and font, so it is measured and added to the fixed 493
  // of the rest.
  const int menu = control<QWidget>(*form, "mainMenu")->height();
  EXPECT_EQ(form->size(), QSize(774, 493 + menu));
  EXPECT_EQ(form->minimumSize(), form->size());
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  auto* grid = control<QTableWidget>(*form, "resultsGrid");
  // Positions are within each control's parent. The bar moves right by 200 and grows by 300, the
  // grid grows both ways, the link moves down and widens, the button moves right, and the two
  // panels stay.
  struct Placed {
    const char* name;
    QRect designed, grown; // grown: 200 wider and 300 taller
  } placed[] = {
      {"slotBar", {614, 0, 160, 493}, {814, 0, 160, 793}},
      {"resultsGrid", {4, 304, 605, 161}, {4, 304, 805, 461}},
      {"upgradeLink", {5, 470, 601, 25}, {5, 770, 801, 25}},
      {"viewButton", {424, 276, 185, 25}, {624, 276, 185, 25}},
      {"editorPanel", {4, 4, 402, 269}, {4, 4, 402, 269}},
      {"watchPanel", {415, 4, 193, 269}, {415, 4, 193, 269}},
  };
  for (const Placed& p : placed) EXPECT_EQ(control<QWidget>(*form, p.name)->geometry(), p.designed) << p.name;
  // Column 1 holds the titles and takes the whole of any added width: 200 more here, 20 more after
  // the restart.
  const int titleWidth = grid->columnWidth(1);

  form->resize(974, 793 + menu);
  QApplication::processEvents();
  for (const Placed& p : placed) EXPECT_EQ(control<QWidget>(*form, p.name)->geometry(), p.grown) << p.name;
  EXPECT_EQ(grid->columnWidth(1), titleWidth + 200);
  EXPECT_GT(grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize(), 20) << "more rows in sight";

  // The size is kept with the searches, and the window opens with it (one the test's screen holds).
  form->resize(794, 523 + menu);
  fire(*form, "saveSearchesTimer");
  form.reset();
  form = startedWindow(sandbox.options());
  EXPECT_EQ(form->size(), QSize(794, 523 + menu));
  EXPECT_EQ(grid = control<QTableWidget>(*form, "resultsGrid"), grid);
  EXPECT_EQ(grid->geometry(), QRect(4, 304, 625, 191));
  EXPECT_EQ(grid->columnWidth(1), titleWidth + 20);
}

TEST(GrowingWindow, AFileWithoutASizeOrWithOneTooSmallOpensAtTheDefault) {
  BrowseSandbox sandbox;
  ASSERT_TRUE(makePrivateFolder(sandbox.folder.filePath("Halvern")).usable());
  SearchSlots kept;
  kept.slot(1).search.words = "lamp";
  kept.windowSize = WindowSize{300, 200};
  for (const bool withSize : {false, true}) {
    // Starting from the program's own output leaves the size as the one thing out of order in the
    // file.
    QJsonObject file = QJsonDocument::fromJson(slotsToJson(kept)).object();
    if (!withSize) file.remove("window");
    QFile written(searchesFile(sandbox));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write(QJsonDocument(file).toJson());
    // Closing writes out what is still buffered, which must be on disk before the window reads the
    // file.
    written.close();
    auto form = startedWindow(sandbox.options());
    EXPECT_EQ(form->size(), form->minimumSize()) << withSize;
    // The words show that the file was read: a missing or too small size does not cost the user
    // the searches.
    EXPECT_EQ(control<QLineEdit>(*form, "searchWordsEdit")->text(), "lamp") << withSize;
  }
}

TEST(Theme, UnderADarkThemeTheRefinementFieldsStayDarkOnWhite) {
  BrowseSandbox sandbox;
  // The palette belongs to the whole application, so it is kept here and put back at the end for
  // the tests that follow.
  const QPalette desktop = QApplication::palette();
  QApplication::setPalette(darkPalette());
  {
    // The window lives in an inner block so that it is destroyed before the desktop's palette
    // returns.
    auto form = startedWindow(sandbox.options());
    control<QLineEdit>(*form, "searchWordsEdit")->setText("camera");
    refine(*form, "10", "x", Condition::Any, "case");
    for (const char* name : {"lowestPriceEdit", "highestPriceEdit", "leaveOutEdit", "conditionBox"}) {
      const QPalette colours = control<QWidget>(*form, name)->palette();
      EXPECT_EQ(colours.color(QPalette::Base), QColor(255, 255, 255)) << name;
      // The limit leaves room for the red of the price "x". Lightness is the mean of the largest
      // and smallest components, so a red of 200 with no green or blue gives 100, where black
      // gives 0.
      EXPECT_LT(colours.color(QPalette::Text).lightness(), 120) << name;
    }
    for (const char* name : {"priceLabel", "priceCurrencyLabel", "leaveOutLabel"})
      EXPECT_LT(control<QWidget>(*form, name)->palette().color(QPalette::WindowText).lightness(), 80) << name;
    // The price that cannot be taken is red on white; put right, it is dark again.
    EXPECT_GT(field(*form, "highestPriceEdit")->palette().color(QPalette::Text).red(), 150);
    field(*form, "highestPriceEdit")->setText("20");
    EXPECT_LT(field(*form, "highestPriceEdit")->palette().color(QPalette::Text).lightness(), 80);
  }
  // The checks above are EXPECTs, which let the test run on to this line; an ASSERT that failed
  // would return early and leave the dark palette in place.
  QApplication::setPalette(desktop);
}

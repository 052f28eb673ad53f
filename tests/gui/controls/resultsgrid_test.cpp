// The results grid: a search's rows under their titles, the new ones bold, the texts as written, and the row the
// user chose.
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "gui/controls/resultsgrid.h"
#include "support/guitest.h"

namespace {

// A shown window holding only the grid, at the size the main window gives it.
struct GridWindow {
  QWidget window;
  ResultsGrid* grid = new ResultsGrid(&window);

  GridWindow() {
    grid->setGeometry(0, 0, 605, 161);
    window.resize(605, 161);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // Rows 1001, 1002, ... as a search of that listing type found them.
  bool show(int count, int listingType = 0) {
    std::vector<ResultRow> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(row(std::to_string(1000 + i)));
    return grid->showRows(rows, listingType);
  }
  QString cell(int row, int column) const {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
  }
  void clickRow(int row, int column = 1) const {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(row, column)).center());
  }
  // A press where the user sees something, on whatever the grid shows at that point.
  void pressAt(QPoint at, bool twice = false) const {
    QWidget* target = grid->childAt(at);
    if (!target) target = grid;
    const QPoint local = target->mapFrom(grid, at);
    if (twice)
      QTest::mouseDClick(target, Qt::LeftButton, {}, local);
    else
      QTest::mouseClick(target, Qt::LeftButton, {}, local);
  }
  // The text the user sees at a point of the grid, whichever view draws it.
  QString seenAt(QPoint at) const {
    QWidget* target = grid->childAt(at);
    auto* view = target ? qobject_cast<QAbstractItemView*>(target->parentWidget()) : nullptr;
    return view ? view->indexAt(target->mapFrom(grid, at)).data().toString() : QString();
  }
};

const QPoint titlesAt(40, 8); // the middle of "Item Number", at the top of the grid

} // namespace

TEST(ResultsGrid, NoneOneAndFiftyRows) {
  GridWindow shown;
  for (const int rows : {1, 50, 0, 2}) {
    SCOPED_TRACE(rows);
    ASSERT_TRUE(shown.show(rows));
    EXPECT_EQ(shown.grid->rowCount(), rows + 1);
    const QStringList titles{"Item Number", "Title", "Current", "Bids", "Ends in", "BuyItNow"};
    for (int column = 0; column < titles.size(); ++column) EXPECT_EQ(shown.cell(0, column), titles[column]);
    if (rows > 0) {
      EXPECT_EQ(shown.cell(1, 0), "1001");
      EXPECT_EQ(shown.cell(rows, 1), QString("Title of %1").arg(1000 + rows));
      EXPECT_EQ(shown.cell(1, 2), "$1.00");
      EXPECT_EQ(shown.cell(1, 3), "3");
      EXPECT_EQ(shown.cell(1, 4), "1h 2m 3s");
      EXPECT_EQ(shown.cell(1, 5), "------");
      EXPECT_EQ(shown.cell(1, 6), "");
      // The title row is drawn grey and cannot be chosen; the items can.
      EXPECT_EQ(shown.grid->item(0, 0)->background().color(), QColor(225, 225, 225));
      EXPECT_FALSE(shown.grid->item(0, 0)->flags() & Qt::ItemIsSelectable);
      EXPECT_TRUE(shown.grid->item(1, 0)->flags() & Qt::ItemIsSelectable);
    }
  }
}

// A title is the seller's text: markup in it is shown as written, in the cell and in its tooltip, never drawn;
// what would turn it around is written out.
TEST(ResultsGrid, TitlesWithMarkupOrControlCharactersAreShownAsWritten) {
  GridWindow shown;
  const std::string longEnough =
      " - a title far too long for its column, so that it is shown whole when pointed at";
  const std::pair<std::string, QString> titles[] = {
      {"<b>Bold</b> Nikon &amp; lens" + longEnough, ""},
      {"<img src=\"file:///etc/passwd\"> <a href=\"https://x.test/\">cheap</a>" + longEnough, ""},
      {"<table><tr><td>grid</td></tr></table>   three spaces" + longEnough, ""},
      {"red \x1b[31mALERT\nsecond line" + longEnough, "red \\x1b[31mALERT\\x0asecond line"},
      // Read as it is drawn, this title would say "Leica M6 $1 ecirp exe.jpg end".
      {"Leica M6 \u202E gpj.exe price 1$ \u202C end" + longEnough,
       "Leica M6 \\u202e gpj.exe price 1$ \\u202c end"},
  };
  std::vector<ResultRow> rows;
  for (const auto& [title, written] : titles) {
    rows.push_back(row(std::to_string(1001 + rows.size())));
    rows.back().title = title;
    rows.back().isNew = true;
  }
  ASSERT_TRUE(shown.grid->showRows(rows, 0));
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
    const auto& [title, written] = titles[r - 1];
    const QString expected =
        written.isEmpty() ? QString::fromStdString(title) : written + QString::fromStdString(longEnough);
    EXPECT_EQ(shown.cell(r, 1), expected);
    EXPECT_EQ(shownTip(shown.grid->item(r, 1)->toolTip()), expected + "\nNew since the search before");
    EXPECT_TRUE(shown.grid->item(r, 0)->font().bold());
  }
}

TEST(ResultsGrid, TheTimeColumnFollowsTheListingType) {
  GridWindow shown;
  const std::pair<int, const char*> cases[] = {{0, "Ends in"}, {1, "Started"}, {2, "Started"}};
  for (const auto& [type, title] : cases) {
    shown.show(3, type);
    EXPECT_EQ(shown.cell(0, 4), title);
  }
}

TEST(ResultsGrid, ARefillWithFewerRowsLeavesNothingOfTheLongerList) {
  GridWindow shown;
  shown.show(50);
  ResultRow empty = row("");
  empty.title = empty.bids = empty.currentText = empty.buyItNowText = empty.timeText = "";
  ASSERT_TRUE(shown.grid->showRows({row("7"), empty}, 0));
  ASSERT_EQ(shown.grid->rowCount(), 3);
  EXPECT_EQ(shown.cell(1, 0), "7");
  for (int column = 0; column < 6; ++column) EXPECT_EQ(shown.cell(2, column), "");
  shown.grid->setRowCount(51); // rows that come back are empty
  for (int r = 3; r < 51; ++r) EXPECT_EQ(shown.cell(r, 0), "");
}

TEST(ResultsGrid, TheChosenRowSurvivesRefills) {
  GridWindow shown;
  EXPECT_EQ(shown.grid->chosenRow(), -1);
  shown.show(5);
  EXPECT_EQ(shown.grid->chosenRow(), -1); // the grid's own highlight is no choice of the user's
  EXPECT_EQ(shown.grid->currentRow(), 1);
  shown.clickRow(3);
  EXPECT_EQ(shown.grid->chosenRow(), 3);
  shown.show(4);
  EXPECT_EQ(shown.grid->chosenRow(), 3);
  shown.show(1);
  EXPECT_EQ(shown.grid->chosenRow(), 3);
  // Another search's rows shown: the row they show as current is the one chosen.
  shown.grid->chooseCurrentRow();
  EXPECT_EQ(shown.grid->chosenRow(), 1);
}

TEST(ResultsGrid, LooksAndBehavesAsAList) {
  GridWindow shown;
  EXPECT_EQ(shown.grid->columnCount(), 8);
  const int widths[] = {80, 290, 65, 30, 65, 65};
  for (int column = 0; column < 6; ++column) EXPECT_EQ(shown.grid->columnWidth(column), widths[column]);
  EXPECT_EQ(shown.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(shown.grid->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(shown.grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(shown.grid->showGrid());
  shown.show(3);
  QTest::mouseDClick(shown.grid->viewport(), Qt::LeftButton, {},
                     shown.grid->visualItemRect(shown.grid->item(2, 1)).center());
  EXPECT_TRUE(shown.grid->findChildren<QLineEdit*>().isEmpty()); // no cell editor opened
}

TEST(ResultsGrid, TheTitlesStayAtTheTopAndAreNoItem) {
  GridWindow shown;
  ResultsGrid* grid = shown.grid;
  shown.show(50);
  EXPECT_EQ(shown.seenAt(titlesAt), "Item Number");
  grid->scrollToBottom();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown.seenAt(titlesAt), "Item Number");
  EXPECT_TRUE(grid->visualItemRect(grid->item(50, 0)).isValid());
  // Scrolled sideways, as the arrow keys do to reach the last column, the titles go along with their columns.
  grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
  const QRect current = grid->visualItemRect(grid->item(50, 2));
  EXPECT_EQ(shown.seenAt(QPoint(grid->viewport()->x() + current.center().x(), titlesAt.y())), "Current");
  grid->horizontalScrollBar()->setValue(0);
  // Pressed or double-clicked, the titles are chosen as no item, and never selected.
  shown.clickRow(50);
  shown.pressAt(titlesAt);
  shown.pressAt(titlesAt, true);
  EXPECT_EQ(grid->chosenRow(), 0);
  for (QModelIndex index : grid->selectionModel()->selectedIndexes()) EXPECT_NE(index.row(), 0);
  // With no items there is nothing to keep fixed: the lone row shows the titles where the items were.
  shown.show(0);
  EXPECT_EQ(shown.seenAt(titlesAt), "Item Number");
}

TEST(ResultsGrid, APressOnAnyCellOfARowChoosesThatRow) {
  GridWindow shown;
  shown.show(5);
  shown.clickRow(3);
  shown.show(5); // the refill makes the first item's first cell current, quietly
  for (int column = 0; column < 6; ++column) {
    shown.clickRow(1, column);
    EXPECT_EQ(shown.grid->chosenRow(), 1) << column;
  }
}

// The rows are drawn one at a time, the window answering input between them: rows shown meanwhile (another search
// picked) are drawn whole, and the drawing before them stops.
TEST(ResultsGrid, RowsShownWhileOthersAreDrawnStopThem) {
  GridWindow shown;
  bool nestedWhole = false;
  QTimer::singleShot(0, shown.grid, [&] { nestedWhole = shown.show(2); });
  EXPECT_FALSE(shown.show(50));
  EXPECT_TRUE(nestedWhole);
  EXPECT_EQ(shown.grid->rowCount(), 3);
  EXPECT_EQ(shown.cell(2, 0), "1002");
}

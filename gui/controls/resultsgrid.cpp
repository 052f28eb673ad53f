#include "gui/controls/resultsgrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "core/rows/rows.h"
#include "core/text/plaintext.h"

namespace {

// Six columns of text, and two more the grid was designed with, left empty.
constexpr int columns = 8;
constexpr int filledColumns = 6;
constexpr int columnWidths[filledColumns] = {80, 290, 65, 30, 65, 65};
const QString newRowTip = "New since the search before";
const QColor titleGrey(225, 225, 225);

// Vertical lines between the cells, no horizontal ones.
class VerticalLinesDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(160, 160, 160));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }
};

void lookAsAList(QTableView& view) {
  view.horizontalHeader()->hide();
  view.verticalHeader()->hide();
  view.setFrameShape(QFrame::NoFrame);
  view.setShowGrid(false);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setWordWrap(false);
  view.setItemDelegate(new VerticalLinesDelegate(&view));
}

} // namespace

// The titles are a second view of the same cells laid over the room of the grid's own column header, which
// the table keeps free above the scrolling rows (the frozen-column technique of Qt's examples, for a row).
ResultsGrid::ResultsGrid(QWidget* parent) : QTableWidget(parent), titles(new QTableView(this)) {
  lookAsAList(*this);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setColumnCount(columns);
  verticalHeader()->setDefaultSectionSize(20);
  for (int column = 0; column < filledColumns; ++column) setColumnWidth(column, columnWidths[column]);

  lookAsAList(*titles);
  titles->setModel(model());
  titles->setObjectName("titleRow");
  titles->setFocusPolicy(Qt::NoFocus);
  titles->setSelectionMode(QAbstractItemView::NoSelection);
  titles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  titles->viewport()->installEventFilter(this);
  titles->hide();
  connect(horizontalHeader(), &QHeaderView::sectionResized, titles,
          [this](int column, int, int width) { titles->setColumnWidth(column, width); });
  // Scrolled sideways, the titles go along with their columns.
  connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, titles->horizontalScrollBar(),
          &QAbstractSlider::setValue);
  connect(this, &QTableWidget::currentCellChanged, this, [this](int row) { chosen = row; });
  // A press on the row that is already current changes no cell, and still chooses that row.
  connect(this, &QTableWidget::cellPressed, this, [this](int row) { chosen = row; });
}

void ResultsGrid::widenTitles(int extra) { setColumnWidth(1, columnWidths[1] + std::max(0, extra)); }

bool ResultsGrid::showRows(std::vector<ResultRow> rows, int listingType) {
  const int drawing = ++drawings;
  {
    // Room for the titles and the most items a search keeps: cells beyond the rows are dropped. The grid's own
    // highlight is no choice of the user's.
    const QSignalBlocker blocker(this);
    setRowCount(static_cast<int>(maxRows) + 1);
    clearContents();
  }
  fixTitleRow(true);
  const char* titleTexts[] = {"Item Number", "Title", "Current", "Bids", listingType == 0 ? "Ends in" : "Started",
                              "BuyItNow"};
  for (int column = 0; column < filledColumns; ++column) item(0, column)->setText(titleTexts[column]);
  int row = 1;
  for (const ResultRow& shown : rows) {
    setCell(row, 0, shown.itemId, shown.isNew);
    setCell(row, 1, shown.title, shown.isNew);
    setCell(row, 2, shown.currentText, shown.isNew, shown.currentNote);
    setCell(row, 3, shown.bids, shown.isNew);
    setCell(row, 4, shown.timeText, shown.isNew);
    setCell(row, 5, shown.buyItNowText, shown.isNew);
    ++row;
    // The window answers input and paints while the grid fills. Rows drawn meanwhile (another search picked) are
    // drawn whole already: these stop here.
    QCoreApplication::processEvents();
    if (drawings != drawing) return false;
  }
  {
    const QSignalBlocker blocker(this);
    setRowCount(static_cast<int>(rows.size()) + 1);
    if (!rows.empty()) setCurrentCell(1, 0);
  }
  scrollToTop();
  // A lone title row is no title row any more.
  if (rows.empty()) fixTitleRow(false);
  return true;
}

void ResultsGrid::showNothing() {
  ++drawings;
  const QSignalBlocker blocker(this);
  clearContents();
  setRowCount(1);
  fixTitleRow(false);
  scrollToTop();
}

void ResultsGrid::clearCells() {
  ++drawings;
  clearContents();
}

// A row that is new since the search before is drawn bold and says so when pointed at, as a cell says where its
// text comes from (note) when that is not what the column says.
void ResultsGrid::setCell(int row, int column, const std::string& text, bool isNew, const std::string& note) {
  auto* cell = new QTableWidgetItem(printableLine(QString::fromStdString(text)));
  QFont bold = font();
  bold.setBold(isNew);
  cell->setFont(bold);
  // The columns keep their widths: a text cut short there ("EUR 413.…") is shown whole when pointed at.
  const QString whole = cell->text();
  QStringList tip;
  if (QFontMetrics(bold).horizontalAdvance(whole) >
      columnWidth(column) - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 2)
    tip << whole;
  if (!note.empty()) tip << QString::fromStdString(note);
  if (isNew) tip << newRowTip;
  cell->setToolTip(tooltipLines(tip));
  setItem(row, column, cell);
}

// The title row is drawn grey, stays at the top and cannot be selected, like a fixed row. Row 0 of the grid is
// then out of reach below the titles, which lie in the room of the grid's own header.
void ResultsGrid::fixTitleRow(bool fixed) {
  fixedTitles = fixed;
  for (int column = 0; column < columnCount(); ++column) {
    QTableWidgetItem* cell = item(0, column);
    if (!cell) setItem(0, column, cell = new QTableWidgetItem);
    cell->setBackground(fixed ? QBrush(titleGrey) : QBrush());
    cell->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
  titles->setFont(font());
  titles->setPalette(palette());
  // Rows keep the default height; the grid's own row 0 has none while it is hidden.
  const int height = verticalHeader()->defaultSectionSize();
  titles->setRowHeight(0, height);
  for (int column = 0; column < columnCount(); ++column) titles->setColumnWidth(column, columnWidth(column));
  horizontalHeader()->setFixedHeight(height);
  horizontalHeader()->setVisible(fixed);
  setRowHidden(0, fixed);
  titles->setVisible(fixed);
  titles->scrollToTop();
  updateGeometries();
}

void ResultsGrid::updateGeometries() {
  QTableWidget::updateGeometries();
  if (titles && fixedTitles) titles->setGeometry(horizontalHeader()->geometry());
}

bool ResultsGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == titles->viewport()) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
      // The titles name no item: nothing is chosen, and "View" opens nothing.
      clearSelection();
      chosen = 0;
      return true;
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true; // the titles open nothing and never scroll
    default:
      break;
    }
  }
  return QTableWidget::eventFilter(watched, event);
}

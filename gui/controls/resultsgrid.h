#pragma once
#include <QTableWidget>
#include <string>
#include <vector>

#include "core/rows/row.h"

class QTableView;

// The results grid: a search's rows under a row of titles, the rows new since the search before drawn bold and
// saying so when pointed at, a text its column cuts short shown whole when pointed at, and the row the user chose.
// While there are rows the titles stay at the top when the items scroll, and a press on them chooses no item.
class ResultsGrid : public QTableWidget {
  Q_OBJECT
public:
  explicit ResultsGrid(QWidget* parent = nullptr);

  // Draws the rows of a search of that listing type, which decides whether the time column counts to the end or
  // from the start. The window answers input between rows: gives false when another drawing began meanwhile (it
  // has drawn whole), and this one stopped. The rows are taken whole, as the caller's may change meanwhile.
  bool showRows(std::vector<ResultRow> rows, int listingType);
  // No rows and no titles: the lone row an emptied search leaves.
  void showNothing();
  // Every cell emptied and the rows left, while a search of what is shown runs.
  void clearCells();

  // The row the user chose, by a press or the keys: 0 the titles, -1 none yet. Drawing the rows again keeps it.
  int chosenRow() const { return chosen; }
  // The row shown as current becomes the chosen one, as when another search's rows are shown.
  void chooseCurrentRow() { chosen = currentRow(); }

  // The grid is this much wider than it was designed: the titles' column, the one that cuts texts short, takes
  // the extra width.
  void widenTitles(int extra);

protected:
  void updateGeometries() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void fixTitleRow(bool fixed);
  void setCell(int row, int column, const std::string& text, bool isNew, const std::string& note = {});

  QTableView* titles;
  bool fixedTitles = false;
  int chosen = -1;
  int drawings = 0; // the drawings begun: one begun while another fills stops that one
};

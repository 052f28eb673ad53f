// The results grid: the shown slot's rows, drawn by the grid, and what the status line says of them.
#include <QCoreApplication>
#include <QPushButton>

#include "core/search/searchtexts.h"
#include "core/text/errortext.h"
#include "gui/controls/resultsgrid.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::showResults(const std::optional<std::string>& said) {
  try {
    ui->viewButton->hide();
    const SearchSlot* slot = shownSlot();
    if (!slot) return;
    const std::size_t rows = slot->results.size();
    // Another slot picked while the rows are drawn has been shown whole already: this count is not said.
    if (!ui->resultsGrid->showRows(slot->results, slot->search.listingType)) return;
    if (rows > 0) ui->viewButton->show();
    setStatusText(said.value_or(resultsText(rows)));
    // The count is painted before whatever the caller does next.
    QCoreApplication::processEvents();
  } catch (...) {
    reportError(
        errorMessage(errortext::showing, currentExceptionClassName(), "show results", config.supportAddress));
    stopProgram();
    ui->viewButton->hide();
  }
}

// What the two workers hand over to the window: a search as it begins and as it ends, eBay's time, and the report
// of a failed call. What a finished search means is the watcher's to say; the window draws it.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/ebay/failuretexts.h"
#include "core/text/errortext.h"
#include "gui/controls/radiogroup.h"
#include "gui/controls/resultsgrid.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/mainwindow.h"
#include "ui_mainwindow.h"

SearchRun MainWindow::beginSearchRun() {
  SearchRun run = watching->beginRun();
  // The shown slot's search locks its editor and clears its grid; another slot's runs behind them.
  const bool shown = run.slot == selectedSlot;
  if (shown) {
    lockEditor();
    ui->resultsGrid->clearCells();
  }
  // The close may have begun meanwhile: then nothing more is shown, and no eBay is asked.
  if (shuttingDown) {
    run.search = {};
    return run;
  }
  setStatusText(shown ? "Searching eBay..... " : "Searching eBay for \"" + run.search.words + "\"..... ");
  return run;
}

void MainWindow::finishSearchRun(const SearchRun& run, std::optional<SearchDone>& done) {
  const bool shown = run.slot == selectedSlot;
  const SearchReport report = watching->finish(run, std::move(done), shown);
  if (report.failed) {
    setStatusText(report.status);
    // eBay's clock went with the failure: a click on the status line asks for it again.
    if (report.clockLost) reportTimeSyncFailure(report.status);
  } else if (report.answered) {
    setStatusText("Processing results");
    if (report.unreadablePrice) reportError(*report.unreadablePrice);
    showSlotInBar(run.slot);
    // The shown slot's count is said once its rows are drawn whole.
    if (shown)
      showResults(report.status);
    else
      setStatusText(report.status);
  } else if (!shuttingDown && shown) {
    // No search was made: the grid the run cleared shows the slot's rows again.
    showResults();
  }
  if (shown) unlockEditor();
  // The search ends before the window may come back with its slot, which then shows it as over.
  endSearch();
  if (!timeSyncFailed) {
    const SearchSlot& slot = watching->slot(run.slot);
    tellItemsFound(run.slot, slot.results.size(), report.answered);
    if (shown) unlockEditor();
  }
  searchWhatIsDue();
}

void MainWindow::searchRunError(int slot, const char* step, const std::string& errorClass) {
  reportError(errorMessage(errortext::searching, errorClass, step, config.supportAddress));
  // Never left in the searching state. A run that failed after its finish had ended it leaves the search under
  // way since then alone.
  if (slot && watching->scheduler().underWay() != slot) return;
  unlockEditor();
  endSearch();
  searchWhatIsDue();
}

void MainWindow::endSearch() {
  watching->scheduler().ended();
  // The hide button comes back with the end of the search, so that no press can leave it greyed; the close leaves
  // the window as it is.
  if (!shuttingDown) ui->hideButton->setEnabled(true);
}

std::string MainWindow::beginTimeSync() {
  std::string remembered = statusText();
  setStatusText("Please wait - synchronising time with eBay........");
  return remembered;
}

void MainWindow::timeSyncDone(const std::string& remembered) {
  timeSyncRequested = false;
  setStatusText(remembered);
  watching->scheduler().setClockKnown(true);
  // Queued: the greeting comes after the remembered text, and the worker need not wait for it. The start's last
  // step then asks for what waited for eBay's clock, so that no search begins before the greeting.
  if (startWaitsForClock)
    QMetaObject::invokeMethod(this, &MainWindow::completeStart, Qt::QueuedConnection);
  else
    searchWhatIsDue();
}

void MainWindow::timeSyncFailure(const EbayOutcome& outcome) {
  // A failure belongs to the work that made the call. Not when the request has gone meanwhile.
  if (timeSyncRequested) reportTimeSyncFailure(failureText(outcome, true));
}

void MainWindow::reportTimeSyncFailure(const std::string& text) {
  setStatusText(text);
  timeSyncRequested = false;
  timeSyncFailed = true;
}

void MainWindow::onStatusLineClicked() {
  if (!timeSyncFailed || shuttingDown) return;
  timeSyncFailed = false;
  // The start's last step runs again once eBay's time is known.
  startWaitsForClock = true;
  if (watching->scheduler().clockKnown())
    QMetaObject::invokeMethod(this, &MainWindow::completeStart, Qt::QueuedConnection);
  else
    askForClock();
}

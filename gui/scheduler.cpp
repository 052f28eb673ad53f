// The window's side of what to search and when: the automatic search's countdown and its label, the one place a
// search starts (searchWhatIsDue, as the watcher's scheduler decides), and the timers that tick for the scheduler
// and ask for eBay's clock again.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/search/countdown.h"
#include "gui/controls/radiogroup.h"
#include "gui/globals.h"
#include "gui/mainwindow.h"
#include "gui/workers/searchworker.h"
#include "ui_mainwindow.h"

void MainWindow::loadCountdown() {
  int seconds = 0;
  if (watching && intervalSeconds(ui->intervalGroup->itemIndex(), seconds, options.searchIntervals))
    watching->scheduler().setCountdown(seconds);
}

void MainWindow::onAutoSearchToggled() {
  ui->intervalGroup->setEnabled(ui->autoSearchBox->isChecked());
  if (ui->intervalGroup->isEnabled()) {
    loadCountdown();
    countdownTimer.start();
  } else {
    countdownTimer.stop();
    // Watching is off: what is left of a round is not searched, a search the user asked for still is.
    if (watching) watching->scheduler().endRound();
  }
  showCountdown();
}

// The label is not rewritten here: the next tick shows the new interval, one second less.
void MainWindow::onIntervalChosen() { loadCountdown(); }

void MainWindow::onCountdownTick() {
  if (closing || !watching) return;
  const CountdownTick tick = watching->scheduler().tick();
  showCountdown(tick.secondsLeft);
  if (tick.roundStarted) searchWhatIsDue();
}

void MainWindow::onRoundTimer() { searchWhatIsDue(); }

void MainWindow::searchWhatIsDue() {
  // The search worker is made at the start's end: what is asked for until then waits for it.
  if (closing || shuttingDown || !watching || !searchWorker) return;
  const DueSearch due = watching->scheduler().due();
  if (!due.budgetSpent.empty()) setStatusText(due.budgetSpent);
  if (due.wait) roundTimer.start(*due.wait);
  if (due.slot) startSearch(*due.slot);
}

void MainWindow::startSearch(int slot) {
  // Fields that cannot be read send nothing: not the search without them, nor with what they held before.
  if (slot == selectedSlot && !refinementsProblem.empty()) {
    setStatusText("Nothing was sent to eBay: " + refinementsProblem);
    endSearch();
    return searchWhatIsDue();
  }
  setStatusText("Connecting to eBay.......");
  focusBackToBox = slot == selectedSlot && ui->searchWordsEdit->hasFocus();
  ui->hideButton->setEnabled(false);
  // The text and the greyed button are painted before the worker takes the search up.
  QCoreApplication::processEvents();
  searchWorker->ask();
  wakeMascot();
}

void MainWindow::showCountdown(std::optional<int> seconds) {
  if (!countdownTimer.isActive()) {
    ui->countdownLabel->clear();
    return;
  }
  // While a search is under way the label keeps the text it had.
  if (watching && !watching->scheduler().underWay())
    ui->countdownLabel->setText(
        QString::fromStdString(countdownText(seconds.value_or(watching->scheduler().secondsLeft()))));
}

void MainWindow::onClockCheckDue() {
  if (closing) return;
  // Until eBay's time is back, nothing is searched.
  if (watching) watching->scheduler().setClockKnown(false);
  askForClock();
}

void MainWindow::askForClock() {
  timeSyncRequested = true;
  if (clockWorker) clockWorker->ask();
  wakeMascot();
}

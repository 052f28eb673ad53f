// Opening items and the fixed pages in the browser, and the about panel.
#include <QCoreApplication>
#include <QFrame>
#include <QTextEdit>

#include "core/ebay/calltally.h"
#include "core/ebay/ebaypages.h"
#include "core/text/abouttext.h"
#include "core/text/errortext.h"
#include "gui/controls/resultsgrid.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::onViewItem() {
  try {
    const SearchSlot* slot = shownSlot();
    // The titles name no item.
    const int chosenRow = ui->resultsGrid->chosenRow();
    if (!watching || !watching->scheduler().clockKnown() || !slot || chosenRow == 0) return;
    const auto& results = slot->results;
    if (results.empty()) return;
    // Row 0 holds the titles; a row that names no item (none chosen yet, or left from a longer list)
    // fails this checked index.
    const ResultRow& item = results.at(static_cast<std::size_t>(chosenRow - 1));
    // The sandbox's own site counts as eBay's when the way to eBay is the sandbox on this computer.
    const auto endpoints = config.browse() ? std::vector{config.oauthEndpoint, config.browseEndpoint}
                                           : std::vector{config.apiEndpoint};
    const ItemOpening opening = itemOpening(config.itemLinkPrefix, item.itemUrl, sandboxSites(endpoints));
    if (!opening.refusal.empty()) reportError(opening.refusal);
    if (!opening.address.empty()) openPage(opening.address);
  } catch (...) {
    reportError(
        errorMessage(errortext::general, currentExceptionClassName(), "launch browser", config.supportAddress));
  }
}

void MainWindow::openPage(const std::string& address) {
  if (!openAddress(address)) setStatusText("Could not open the page in your web browser");
}

void MainWindow::openEbayHome() { openPage(config.homeLinkUrl); }
void MainWindow::openProductPage() { openPage(config.productPageUrl); }

void MainWindow::showAboutText() {
  std::string text = aboutText();
  if (const auto today = ebay ? ebay->callsToday() : std::nullopt) text += "\n" + callsTodayText(*today) + "\n";
  ui->aboutTextBox->setPlainText(QString::fromStdString(text));
  ui->aboutTextBox->selectAll();
  ui->aboutTextBox->setAlignment(Qt::AlignHCenter);
  ui->aboutTextBox->moveCursor(QTextCursor::Start);
}

void MainWindow::onAboutChosen() {
  showAboutText();
  ui->aboutPanel->setVisible(true);
  ui->aboutPanel->raise();
  // Drawn at once, before anything else the window has queued.
  QCoreApplication::processEvents();
}

void MainWindow::onAboutCloseClicked() {
  ui->aboutPanel->setVisible(false);
  // Gone at once, before anything else the window has queued.
  QCoreApplication::processEvents();
}

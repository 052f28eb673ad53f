// Hiding into the system tray and coming back.
#include <QCheckBox>
#include <span>

#include "gui/globals.h"
#include "gui/mainwindow.h"
#include "gui/tray.h"
#include "ui_mainwindow.h"

void MainWindow::onHideClicked() {
  if (tray) tray->hide();
}

void MainWindow::bringBack() {
  // Once the program is closing, the window stays as the close leaves it.
  if (!tray || closing || shuttingDown) return;
  tray->restore();
}

void MainWindow::tellItemsFound(int slot, std::size_t items, bool answered) {
  if (!tray || !tray->hiding() || items == 0) return;
  if (ui->popUpBox->isChecked()) {
    bringBack();
    // The window comes back showing what was found.
    return onSearchPicked(slot);
  }
  // Staying hidden: the tray tells what was found, and what is new in all the slots since the window went. The
  // rows a failed search left are news already told.
  const SearchSlot& found = watching->slot(slot);
  tray->tellFound(slot, QString::fromStdString(found.search.words), static_cast<int>(items),
                  answered ? std::span(found.results) : std::span<const ResultRow>());
}

void MainWindow::onNotificationClicked(int slot) {
  bringBack();
  onSearchPicked(slot);
}

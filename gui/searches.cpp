// The ten searches: the selector, a slot loaded into the editor and the grid, the editor's changes kept in the
// slot and saved, with the window's size.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "core/search/windowfit.h"
#include "gui/controls/radiogroup.h"
#include "gui/controls/resultsgrid.h"
#include "gui/controls/searchbar.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/mainwindow.h"
#include "gui/tray.h"
#include "ui_mainwindow.h"

void MainWindow::onSearchPicked(int slot) {
  if (!watching || slot == selectedSlot || shuttingDown) return;
  selectedSlot = slot;
  ui->slotBar->select(slot);
  fillEditor();
  // The slot's own search under way keeps its editor locked until it ends; another slot's leaves it free.
  const bool running = shownSlotSearching();
  updateEditorLocks();
  if (running) lockEditor();
  ui->searchWordsEdit->setEnabled(!running);
  // Whatever waited in it is seen now.
  if (tray) tray->forget(slot);
  showResults();
  // "View" opens the row the grid shows as chosen, not the one chosen in the slot before.
  ui->resultsGrid->chooseCurrentRow();
  // A slot not searched yet has no results to speak of.
  if (!shownSlot()->searched) setStatusText("");
}

void MainWindow::fillEditor() {
  const Search& search = shownSlot()->search;
  // The choices are the slot's already: the editor's handlers store nothing meanwhile.
  fillingEditor = true;
  ui->searchWordsEdit->setText(QString::fromStdString(search.words));
  ui->listingTypeGroup->setItemIndex(search.listingType);
  ui->timeWindowGroup->setItemIndex(search.endingWindow);
  ui->searchInDescriptionBox->setChecked(search.inDescription);
  fillingEditor = false;
  fillRefinements(search.refinements);
}

void MainWindow::onWatchToggled(int slot, bool watched) {
  if (!watching) return;
  watching->slot(slot).watched = watched;
  searchChanged(slot);
}

void MainWindow::showSlotInBar(int slot) {
  const SearchSlot& shown = watching->slot(slot);
  const QString words = QString::fromStdString(shown.search.words);
  ui->slotBar->showSlot(slot, words, searchTipLines(words, shown.search.refinements, ebay->priceCurrency()),
                        shown.newItems(), shown.watched);
}

void MainWindow::searchChanged(int slot) {
  showSlotInBar(slot);
  saveSearchesTimer.start();
}

void MainWindow::saveSearches() {
  saveSearchesTimer.stop();
  if (!watching) return;
  // The size the window has as the user left it, not a maximised one.
  if (windowState() == Qt::WindowNoState && isVisible()) keepWindowSize();
  if (const std::string why = watching->keepSlots(); !why.empty()) reportError(why);
}

void MainWindow::keepWindowSize() {
  // The smallest size is the default one: nothing to keep.
  if (size() != minimumSize())
    watching->windowSize() = WindowSize{width(), height()};
  else
    watching->windowSize().reset();
}

void MainWindow::placeOnScreen() {
  // A size kept on a larger screen, or whatever the file holds, is fitted to the screen the window opens on, and
  // the size it takes is the one kept from now on, shown or not.
  const std::optional<WindowSize> kept = watching->windowSize();
  const QRect fitted = fittedWindow(kept ? QSize(kept->width, kept->height) : minimumSize(), minimumSize(),
                                    screen() ? screen()->availableGeometry() : QRect());
  resize(fitted.size());
  move(fitted.topLeft());
  keepWindowSize();
}

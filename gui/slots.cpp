// The ten searches: the selector, a slot loaded into the editor and the grid, the editor's changes kept in the
// slot and saved.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "gui/controls/radiogroup.h"
#include "gui/controls/slotbar.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/main.h"
#include "ui_main.h"

void TForm1::slotBarClick(int slot) {
  if (!watching || slot == selectedSlot || shuttingDown) return;
  selectedSlot = slot;
  ui->slotBar->select(slot);
  fillEditor();
  // The slot's own search under way keeps its editor locked until it ends; another slot's leaves it free.
  const bool running = searchRequested && requestedSlot == slot;
  sethighlight();
  if (running) disablesearchoptions();
  ui->Edit2->setEnabled(!running);
  // Whatever waited in it is seen now.
  waitingNew.erase(slot);
  showresults();
  // "View" opens the row the grid shows as chosen, not the one chosen in the slot before.
  selectedRow = ui->auctionList->currentRow();
  // A slot not searched yet has no results to speak of.
  if (!shownSlot()->searched) setStatusText("");
}

void TForm1::fillEditor() {
  const TSearch& slot = *shownSlot();
  // The choices are the slot's already: the editor's handlers store nothing meanwhile.
  fillingEditor = true;
  ui->Edit2->setText(QString::fromStdString(slot.words));
  ui->rdgbin->setItemIndex(slot.buyItNow);
  ui->rdgend->setItemIndex(slot.endingWindow);
  ui->cbxDescription->setChecked(slot.inDescription);
  fillingEditor = false;
}

void TForm1::slotBarWatchToggle(int slot, bool watched) {
  if (!watching) return;
  watching->slot(slot).watched = watched;
  slotChanged(slot);
}

void TForm1::showSlotInBar(int slot) {
  const TSearch& search = watching->slot(slot);
  ui->slotBar->showSlot(slot, QString::fromStdString(search.words), search.newItems(), search.watched);
}

void TForm1::slotChanged(int slot) {
  showSlotInBar(slot);
  tmrSaveSlots.start();
}

void TForm1::tmrSaveSlotsTimer() {
  tmrSaveSlots.stop();
  if (!watching) return;
  if (const std::string why = watching->keepSlots(); !why.empty()) reportError(why);
}

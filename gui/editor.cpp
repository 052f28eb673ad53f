// The search editor: the words box, the choices, and "Search Now".
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/errortext.h"
#include "gui/controls/clickable.h"
#include "gui/controls/radiogroup.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/main.h"
#include "ui_main.h"

void TForm1::enablesearchoptions() {
  ui->rdgbin->setEnabled(true);
  ui->rdgend->setEnabled(true);
  ui->cbxDescription->setEnabled(true);
  ui->Edit2->setEnabled(true);
  // Locking the box moved the focus on to "Search Now"; typing goes on where it was.
  if (focusBackToBox) {
    focusBackToBox = false;
    ui->Edit2->setFocus();
  }
}

void TForm1::disablesearchoptions() {
  ui->rdgbin->setEnabled(false);
  ui->rdgend->setEnabled(false);
  ui->cbxDescription->setEnabled(false);
  // Options disabled because the box is empty leave the box itself usable; so does another slot's search.
  if (searchRequested && requestedSlot == selectedSlot) ui->Edit2->setEnabled(false);
}

void TForm1::sethighlight() {
  if (!ui->Edit2->text().isEmpty())
    enablesearchoptions();
  else
    disablesearchoptions();
}

void TForm1::emptymessageforselected() {
  fillingEditor = true;
  ui->Edit2->clear();
  fillingEditor = false;
  ui->rdgend->setItemIndex(5); // clamped to "Whenever"
  ui->rdgbin->setItemIndex(0);
  ui->cbxDescription->setChecked(false);
}

void TForm1::Edit2Change() {
  TSearch* slot = shownSlot();
  if (fillingEditor || !slot) return;
  try {
    if (!ui->Edit2->text().isEmpty()) {
      slot->words = ui->Edit2->text().toStdString();
      slotChanged(selectedSlot);
      enablesearchoptions();
      return;
    }
    disablesearchoptions();
    // An emptied box empties its slot: no words, no rows, and nothing waiting in it.
    slot->empty();
    waitingNew.erase(selectedSlot);
    emptymessageforselected();
    slotChanged(selectedSlot);
    setStatusText("");
    ui->btnView->hide();
    emptygrid();
  } catch (...) {
    reportError(
        errorMessage(errortext::general, currentExceptionClassName(), "edit search box", config.supportAddress));
  }
}

void TForm1::Edit2KeyDown(int key) {
  // Enter while this slot's search is under way does nothing; during another slot's, it asks for this one.
  if (key == 13 && !(searchRequested && requestedSlot == selectedSlot)) Button3Click();
}

void TForm1::Button3Click() {
  if (!timeSynced || ui->Edit2->text().isEmpty()) return;
  // Another slot's search is under way: this one goes right after it rather than being lost in it.
  if (searchRequested && requestedSlot != selectedSlot) return watching->askFor(selectedSlot);
  requestSearch(selectedSlot);
}

void TForm1::requestSearch(int slot) {
  setStatusText("Connecting to eBay.......");
  focusBackToBox = slot == selectedSlot && ui->Edit2->hasFocus();
  requestedSlot = slot;
  searchRequested = true;
  ui->Button3->setEnabled(false);
  // The text and the greyed button are painted before the worker takes the request up.
  QCoreApplication::processEvents();
}

void TForm1::rdgbinClick() {
  const int item = ui->rdgbin->itemIndex();
  ui->rdgend->setTitle(item == 0 ? "Ending in next:" : "Started in last:");
  keepChoice([&](TSearch& slot) { slot.buyItNow = static_cast<std::uint8_t>(item); });
}

void TForm1::rdgendClick() {
  keepChoice([&](TSearch& slot) { slot.endingWindow = static_cast<std::uint8_t>(ui->rdgend->itemIndex()); });
}

void TForm1::cbxDescriptionClick() {
  keepChoice([&](TSearch& slot) { slot.inDescription = ui->cbxDescription->isChecked(); });
}

void TForm1::keepChoice(const std::function<void(TSearch&)>& store) {
  TSearch* slot = shownSlot();
  if (fillingEditor || !slot) return;
  store(*slot);
  slotChanged(selectedSlot);
}

TSearch* TForm1::shownSlot() { return watching && selectedSlot >= 1 ? &watching->slot(selectedSlot) : nullptr; }

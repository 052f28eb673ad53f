// The search editor: the words box, the choices, and "Search Now".
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/search/slots.h"
#include "core/text/errortext.h"
#include "gui/controls/clickable.h"
#include "gui/controls/radiogroup.h"
#include "gui/errorreport.h"
#include "gui/globals.h"
#include "gui/main.h"

void TForm1::enablesearchoptions() {
  rdgbin->setEnabled(true);
  rdgend->setEnabled(true);
  cbxDescription->setEnabled(true);
  Edit2->setEnabled(true);
  // Locking the box moved the focus on to "Search Now"; typing goes on where it was.
  if (focusBackToBox) {
    focusBackToBox = false;
    Edit2->setFocus();
  }
}

void TForm1::disablesearchoptions() {
  rdgbin->setEnabled(false);
  rdgend->setEnabled(false);
  cbxDescription->setEnabled(false);
  // Options disabled because the box is empty leave the box itself usable.
  if (searchRequested) Edit2->setEnabled(false);
}

void TForm1::sethighlight() {
  if (!Edit2->text().isEmpty())
    enablesearchoptions();
  else
    disablesearchoptions();
}

void TForm1::emptymessageforselected() {
  fillingEditor = true;
  Edit2->clear();
  fillingEditor = false;
  rdgend->setItemIndex(5); // clamped to "Whenever"
  rdgbin->setItemIndex(0);
  cbxDescription->setChecked(false);
}

void TForm1::Edit2Change() {
  TSearch* slot = shownSlot();
  if (fillingEditor || !slot) return;
  try {
    if (!Edit2->text().isEmpty()) {
      enablesearchoptions();
      return;
    }
    disablesearchoptions();
    slot->results.clear();
    emptymessageforselected();
    setStatusText("");
    btnView->hide();
    emptygrid();
  } catch (...) {
    reportError(
        errorMessage(errortext::general, currentExceptionClassName(), "edit search box", config.supportAddress));
  }
}

void TForm1::Edit2KeyDown(int key) {
  if (!searchRequested && key == 13) Button3Click();
}

void TForm1::Button3Click() {
  if (!timeSynced || Edit2->text().isEmpty()) return;
  setStatusText("Connecting to eBay.......");
  focusBackToBox = Edit2->hasFocus();
  searchRequested = true;
  Button3->setEnabled(false);
  QCoreApplication::processEvents();
}

void TForm1::rdgbinClick() {
  const int item = rdgbin->itemIndex();
  rdgend->setTitle(item == 0 ? "Ending in next:" : "Started in last:");
  if (TSearch* slot = shownSlot()) slot->buyItNow = static_cast<std::uint8_t>(item);
}

TSearch* TForm1::shownSlot() {
  return searchList && selectedSlot >= 1 ? &searchList->slot(selectedSlot) : nullptr;
}

// The automatic search's countdown and the two timers that keep eBay's clock.
#include <QLabel>
#include <QPushButton>

#include "core/search/countdown.h"
#include "gui/controls/radiogroup.h"
#include "gui/globals.h"
#include "gui/main.h"

#include <QCheckBox>

void TForm1::loadCountdown() {
  int seconds = 0;
  if (intervalSeconds(rdgSearch->itemIndex(), seconds)) secondsToNextSearch = seconds;
}

void TForm1::CheckBox1Click() {
  rdgSearch->setEnabled(CheckBox1->isChecked());
  if (rdgSearch->isEnabled()) loadCountdown();
  if (rdgSearch->isEnabled())
    Timer1.start();
  else
    Timer1.stop();
  updatetimerlbl();
}

// The label is not rewritten here: the next tick shows the new interval, one second less.
void TForm1::rdgSearchClick() { loadCountdown(); }

void TForm1::Timer1Timer() {
  if (closing) return;
  --secondsToNextSearch;
  updatetimerlbl();
  if (secondsToNextSearch > 0) return;
  // The countdown restarts before the search is asked for, whether or not one starts.
  if (rdgSearch->isEnabled()) loadCountdown();
  Button4->click();
}

void TForm1::updatetimerlbl() {
  if (!Timer1.isActive()) {
    lblTimer->clear();
    return;
  }
  // While a search is requested the label keeps the text it had.
  if (!searchRequested) lblTimer->setText(QString::fromStdString(countdownText(secondsToNextSearch)));
}

// Each tick sets eBay's time from the last synchronisation and the time gone since, rather than adding a
// second: ticks lost while the machine slept or the window was busy would put the clock behind.
void TForm1::Timer2Timer() {
  if (!closing) ebayNow = ebayClock.now();
}

void TForm1::setEbayTime(double time) {
  ebayClock.synchronise(time);
  ebayNow = time;
}

void TForm1::Timer6Timer() {
  if (closing) return;
  timeSyncRequested = true;
  timeSynced = false;
}

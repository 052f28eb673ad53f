// The automatic search's countdown and the two timers that keep eBay's clock.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/search/countdown.h"
#include "gui/controls/radiogroup.h"
#include "gui/globals.h"
#include "gui/main.h"
#include "ui_main.h"

void TForm1::loadCountdown() {
  if (watching) watching->loadCountdown(ui->rdgSearch->itemIndex());
}

void TForm1::CheckBox1Click() {
  ui->rdgSearch->setEnabled(ui->CheckBox1->isChecked());
  if (ui->rdgSearch->isEnabled()) loadCountdown();
  if (ui->rdgSearch->isEnabled())
    Timer1.start();
  else
    Timer1.stop();
  updatetimerlbl();
}

// The label is not rewritten here: the next tick shows the new interval, one second less.
void TForm1::rdgSearchClick() { loadCountdown(); }

void TForm1::Timer1Timer() {
  if (closing || !watching) return;
  --watching->secondsToNextSearch;
  updatetimerlbl();
  if (watching->secondsToNextSearch > 0) return;
  // The countdown restarts before the search is asked for, whether or not one starts.
  if (ui->rdgSearch->isEnabled()) loadCountdown();
  ui->Button4->click();
}

void TForm1::updatetimerlbl() {
  if (!Timer1.isActive()) {
    ui->lblTimer->clear();
    return;
  }
  // While a search is requested the label keeps the text it had.
  if (!searchRequested && watching)
    ui->lblTimer->setText(QString::fromStdString(countdownText(watching->secondsToNextSearch)));
}

// Each tick sets eBay's time from the last synchronisation and the time gone since, rather than adding a
// second: ticks lost while the machine slept or the window was busy would put the clock behind.
void TForm1::Timer2Timer() {
  if (!closing && watching) ebayNow = watching->ebayTime();
}

void TForm1::setEbayTime(double time) {
  if (watching) watching->setEbayTime(time);
  ebayNow = time;
}

void TForm1::Timer6Timer() {
  if (closing) return;
  timeSyncRequested = true;
  timeSynced = false;
}

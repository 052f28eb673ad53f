// Zib flaps while the program is busy.
#include <QFrame>

#include "gui/globals.h"
#include "gui/main.h"
#include "ui_main.h"

void TForm1::Timer5Timer() {
  // Assigned, not added to: a tick that finds nothing busy withdraws an unused pulse.
  if (!closing) zibBusy = searchRequested || timeSyncRequested || shuttingDown;
}

void TForm1::flipMascot() {
  if (zibFrame == 1) {
    zibFrame = 2;
    ui->zib2->setVisible(true);
  } else {
    zibFrame = 1;
    ui->zib2->setVisible(false);
  }
}

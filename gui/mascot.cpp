// Zib flaps while the program is busy: a search under way, eBay's time asked for, or the program stopping.
#include <QFrame>

#include "gui/globals.h"
#include "gui/mainwindow.h"
#include "gui/workers/mascotworker.h"
#include "ui_mainwindow.h"

bool MainWindow::flapMascot() {
  // Once the close is under way Zib stands still.
  const bool searching = watching && watching->scheduler().underWay();
  if (closing || !(searching || timeSyncRequested || shuttingDown)) return false;
  if (mascotFrameNumber == 1) {
    mascotFrameNumber = 2;
    ui->mascotFlapFrame->setVisible(true);
  } else {
    mascotFrameNumber = 1;
    ui->mascotFlapFrame->setVisible(false);
  }
  return true;
}

void MainWindow::wakeMascot() {
  if (mascotWorker) mascotWorker->ask();
}

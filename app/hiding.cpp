// Hiding into the system tray and coming back.
#include <QCheckBox>
#include <QPushButton>

#include "app/globals.h"
#include "app/main.h"
#include "app/tray.h"

void TForm1::Button4Click() {
  if (!tray) return;
  tray->hide();
  popUpArmed = true;
}

void TForm1::UMNotifyIcon(QSystemTrayIcon::ActivationReason reason) {
  // Only the left button brings the window back; moves, other buttons and double-clicks do nothing.
  if (reason == QSystemTrayIcon::Trigger) popup();
}

void TForm1::popup() {
  // Once the program is closing, the window stays as the close leaves it.
  if (!tray || closing || shuttingDown) return;
  tray->restore();
  popUpArmed = false;
}

void TForm1::itemsFound(std::size_t items) {
  if (!popUpArmed || items == 0) return;
  if (cbxPop->isChecked())
    popup();
  else
    tray->tellFound(static_cast<int>(items));
}

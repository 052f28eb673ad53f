// Hiding into the system tray and coming back.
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
  if (!tray) return;
  tray->restore();
  popUpArmed = false;
}

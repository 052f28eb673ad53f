#include "app/tray.h"

#include <QWidget>

TrayKeeper::TrayKeeper(QWidget& window, QIcon icon) : window(window), icon(std::move(icon)) {}

TrayKeeper::~TrayKeeper() = default;

void TrayKeeper::hide() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    window.showMinimized();
    return;
  }
  if (!trayIcon) {
    trayIcon = std::make_unique<QSystemTrayIcon>(icon);
    trayIcon->setToolTip("Trovadex");
    connect(trayIcon.get(), &QSystemTrayIcon::activated, this, &TrayKeeper::activated);
  }
  trayIcon->show();
  window.hide();
}

void TrayKeeper::restore() {
  window.showNormal();
  window.raise();
  window.activateWindow();
  removeIcon();
}

void TrayKeeper::removeIcon() {
  if (trayIcon) trayIcon->hide();
}

bool TrayKeeper::iconShown() const { return trayIcon && trayIcon->isVisible(); }

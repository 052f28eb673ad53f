#include "app/tray.h"

#include <QEvent>
#include <QWidget>

namespace {
const QString plainTip = "Trovadex";
}

TrayKeeper::TrayKeeper(QWidget& window, QIcon icon, bool trayAvailable)
    : window(window), icon(std::move(icon)), trayAvailable(trayAvailable) {
  window.installEventFilter(this);
}

TrayKeeper::~TrayKeeper() { window.removeEventFilter(this); }

void TrayKeeper::hide() {
  if (!trayAvailable) {
    minimisedForTray = true;
    window.showMinimized();
    return;
  }
  if (!trayIcon) {
    trayIcon = std::make_unique<QSystemTrayIcon>(icon);
    connect(trayIcon.get(), &QSystemTrayIcon::activated, this, &TrayKeeper::activated);
  }
  trayIcon->setToolTip(plainTip);
  trayIcon->show();
  window.hide();
}

void TrayKeeper::restore() {
  minimisedForTray = false;
  window.showNormal();
  window.raise();
  window.activateWindow();
  removeIcon();
}

void TrayKeeper::removeIcon() {
  if (trayIcon) trayIcon->hide();
}

bool TrayKeeper::iconShown() const { return trayIcon && trayIcon->isVisible(); }

QString TrayKeeper::tip() const { return trayIcon ? trayIcon->toolTip() : QString(); }

void TrayKeeper::tellFound(int items) {
  if (trayIcon) trayIcon->setToolTip(plainTip + " - " + QString::number(items) + (items == 1 ? " item" : " items") + " found");
}

bool TrayKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window && event->type() == QEvent::WindowStateChange && minimisedForTray &&
      !window.isMinimized()) {
    minimisedForTray = false;
    Q_EMIT restoredByUser();
  }
  return QObject::eventFilter(watched, event);
}

#include "gui/tray.h"

#include <QEvent>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>

#include "core/text/plaintext.h"
#include "gui/noticereaderquery.h"
#include "gui/notifications.h"

namespace {
const QString plainTip = "Trovadex";
}

TrayKeeper::TrayKeeper(QWidget& window, QIcon icon, std::optional<bool> trayAvailable,
                       std::optional<QDBusConnection> bus)
    : QObject(&window), window(window), icon(std::move(icon)), trayAvailable(trayAvailable),
      readerQuery(new NoticeReaderQuery(std::move(bus), this)) {
  window.installEventFilter(this);
}

const NoticeReader& TrayKeeper::noticeReader() const { return readerQuery->answers(); }

bool TrayKeeper::hasTray() {
  if (!trayAvailable) trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
  return *trayAvailable;
}

TrayKeeper::~TrayKeeper() { window.removeEventFilter(this); }

void TrayKeeper::hide() {
  hidden = true;
  if (!hasTray()) {
    minimisedForTray = true;
    window.showMinimized();
    return;
  }
  if (!trayIcon) {
    // Qt chooses where the icon's messages go as the icon is made, once; the desktop is asked the same then.
    readerQuery->ask();
    trayIcon = new QSystemTrayIcon(icon, this);
    // Only the left button brings the window back; moves, other buttons and double-clicks do nothing.
    connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger) Q_EMIT iconClicked();
    });
    connect(trayIcon, &QSystemTrayIcon::messageClicked, this, [this] { Q_EMIT noticeClicked(noticeSlot); });
  }
  trayIcon->setToolTip(plainTip);
  trayIcon->show();
  window.hide();
}

void TrayKeeper::restore() {
  hidden = false;
  minimisedForTray = false;
  waitingNew.clear();
  window.showNormal();
  window.raise();
  window.activateWindow();
  removeIcon();
}

void TrayKeeper::removeIcon() {
  if (trayIcon) trayIcon->hide();
}

bool TrayKeeper::iconShown() const { return trayIcon && trayIcon->isVisible(); }

void TrayKeeper::tellFound(int slot, const QString& words, int items, std::span<const ResultRow> rows) {
  QStringList titles;
  int fresh = 0;
  for (const ResultRow& row : rows) {
    if (!row.isNew) continue;
    ++fresh;
    waitingNew[slot].insert(row.itemId);
    if (titles.size() < 3) titles << QString::fromStdString(row.title);
  }
  std::size_t waiting = 0;
  for (const auto& [_, kept] : waitingNew) waiting += kept.size();
  if (trayIcon) {
    QString tip = plainTip + " - " + QString::number(items) + (items == 1 ? " item" : " items") + " found";
    if (waiting > 0) tip += ", " + QString::number(waiting) + " new";
    trayIcon->setToolTip(tip);
  }
  if (fresh == 0) return;
  noticeSlot = slot;
  // The lines are sellers' titles, escaped only for a notification server that reads markup; the title quotes
  // the search's words, kept in a file, and every reader shows it as text.
  DesktopNotice notice;
  notice.title =
      printableLine(QString("%1 new %2 for \"%3\"").arg(fresh).arg(fresh == 1 ? "item" : "items").arg(words));
  notice.body = noticeBody(titles, noticeReader());
  if (iconShown())
    notice.icon = trayIcon;
  else if (minimisedForTray)
    notice.window = &window;
  else
    return;
  notifyDesktop(notice);
}

bool TrayKeeper::eventFilter(QObject* watched, QEvent* event) {
  // The minimised window (no tray) brought back by the user, through the taskbar or the like, is no longer hidden.
  if (watched == &window && event->type() == QEvent::WindowStateChange && minimisedForTray &&
      !window.isMinimized()) {
    minimisedForTray = false;
    hidden = false;
    waitingNew.clear();
  }
  return QObject::eventFilter(watched, event);
}

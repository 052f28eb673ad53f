#pragma once
#include <QObject>
#include <QStringList>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

class QWidget;

// The window's way into the system tray and back. Where the desktop has no tray the window is
// minimised instead, so that it can never be lost.
class TrayKeeper : public QObject {
  Q_OBJECT
public:
  // trayAvailable: whether the desktop has a tray; tests say, and when they do not the desktop is asked.
  TrayKeeper(QWidget& window, QIcon icon, std::optional<bool> trayAvailable);
  ~TrayKeeper() override;

  // Whether the desktop has a tray, asked of it once (the session bus and the display), at the latest at the
  // first hide.
  bool hasTray();

  void hide();       // the icon with the tip "Trovadex", then the window hidden
  void restore();    // the window shown and in front, the icon removed
  void removeIcon(); // harmless when no icon is shown
  bool iconShown() const;
  QString tip() const;
  // The tip tells what a search found while the window stays hidden, and how many new items wait.
  void tellFound(int items, int waitingNew = 0);
  // New items found while hidden: a desktop notification from the icon; with no tray, the minimised window's
  // taskbar entry asks for attention instead. The lines are untrusted text, one item each, and shown as text.
  void tellNew(const QString& title, const QStringList& lines);
  // The last notification's title and body as the daemon got them, for tests; and whether the taskbar was asked
  // instead.
  QString lastNotice() const { return notice; }
  int noticesSent() const { return notices; }
  bool askedForAttention() const { return alerted; }

Q_SIGNALS:
  void activated(QSystemTrayIcon::ActivationReason reason);
  // The minimised window (no tray) was brought back by the user, through the taskbar or the like.
  void restoredByUser();
  // The user clicked the notification.
  void noticeClicked();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget& window;
  QIcon icon;
  std::optional<bool> trayAvailable;
  bool minimisedForTray = false;
  QString notice;
  int notices = 0;
  bool alerted = false;
  std::unique_ptr<QSystemTrayIcon> trayIcon;
};

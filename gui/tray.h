#pragma once
#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "core/rows/row.h"
#include "core/text/noticebody.h"

class NoticeReaderQuery;

class QSystemTrayIcon;
class QWidget;

// The window's way into the system tray and back, and what it tells while the window is hidden there: the tip
// counts what the searches found and the new items waiting, and a notification names each search's new items.
// Where the desktop has no tray the window is minimised instead, so that it can never be lost, and its taskbar
// entry asks for attention in place of the notification.
class TrayKeeper : public QObject {
  Q_OBJECT
public:
  // trayAvailable: whether the desktop has a tray; tests say, and when they do not the desktop is asked. bus:
  // where the desktop is asked who reads the notifications; none for the session bus.
  TrayKeeper(QWidget& window, QIcon icon, std::optional<bool> trayAvailable,
             std::optional<QDBusConnection> bus = std::nullopt);
  ~TrayKeeper() override;

  // Whether the desktop has a tray, asked of it once (the session bus and the display), at the latest at the
  // first hide.
  bool hasTray();

  void hide();       // the icon with the tip "Trovadex", then the window hidden
  void restore();    // the window shown and in front, the icon removed, the news told
  void removeIcon(); // harmless when no icon is shown
  // Whether the window is hidden in the tray, or minimised in its place, until the user or a search brings it
  // back.
  bool hiding() const { return hidden; }

  // A search of that slot found items while the window stays hidden: the tip tells the count, and the new ones
  // among the rows (none when a failed search left them: their news was told) wait and are told in a
  // notification that names the search's words. Rows and words are untrusted text, shown as text.
  void tellFound(int slot, const QString& words, int items, std::span<const ResultRow> rows);
  // The user has seen what waited in that slot.
  void forget(int slot) { waitingNew.erase(slot); }
  // Who reads the notifications' bodies, as the desktop has answered so far: asked at the first hide into the
  // tray.
  const NoticeReader& noticeReader() const;

Q_SIGNALS:
  // The user clicked the icon with the left button: the window is to come back.
  void iconClicked();
  // The user clicked the notification of that slot's new items.
  void noticeClicked(int slot);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool iconShown() const;

  QWidget& window;
  QIcon icon;
  std::optional<bool> trayAvailable;
  bool hidden = false;
  bool minimisedForTray = false;
  std::map<int, std::set<std::string>> waitingNew; // each slot's new items found while the window is hidden
  int noticeSlot = 1;                              // the slot of the last notification
  QSystemTrayIcon* trayIcon = nullptr;             // a child, made at the first hide into the tray
  NoticeReaderQuery* readerQuery;                  // a child
};

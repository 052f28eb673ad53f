#pragma once
#include <QDBusConnection>
#include <QObject>
#include <optional>

#include "core/text/noticebody.h"

// Asks the session bus who will read the tray's notifications (noticebody.h): whether a StatusNotifierHost is
// there, as Qt asks before it makes the tray icon, and what the notification server reads. Asked once, without
// waiting: the answers come in through the event loop, each within a short time-out, an error or a silence
// counting as "no".
class NoticeReaderQuery : public QObject {
  Q_OBJECT
public:
  // bus: none for the session bus, reached only when asked.
  NoticeReaderQuery(std::optional<QDBusConnection> bus, QObject* parent);
  void ask(); // the first call asks; later ones do nothing
  const NoticeReader& answers() const { return reader; }

private:
  std::optional<QDBusConnection> bus;
  NoticeReader reader;
  bool asked = false;
};

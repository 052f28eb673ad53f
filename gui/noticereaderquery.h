#pragma once
#include <QDBusConnection>
#include <QObject>

#include "core/text/noticebody.h"

// Asks the session bus who will read the tray's notifications (noticebody.h): whether a StatusNotifierHost is
// there, as Qt asks before it makes the tray icon, and what the notification server reads. Asked once, without
// waiting: the answers come in through the event loop, each within a short time-out, an error or a silence
// counting as "no".
class NoticeReaderQuery : public QObject {
  Q_OBJECT
public:
  NoticeReaderQuery(QDBusConnection bus, QObject* parent);
  void ask(); // the first call asks; later ones do nothing
  const NoticeReader& answers() const { return reader; }

private:
  QDBusConnection bus;
  NoticeReader reader;
  bool asked = false;
};

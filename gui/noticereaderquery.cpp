#include "gui/noticereaderquery.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <functional>

namespace {

// Long enough for a busy desktop, short enough that a hung one leaves no notification waiting on it.
constexpr int answerMilliseconds = 3000;

} // namespace

NoticeReaderQuery::NoticeReaderQuery(std::optional<QDBusConnection> bus, QObject* parent)
    : QObject(parent), bus(std::move(bus)) {}

void NoticeReaderQuery::ask() {
  if (asked) return;
  asked = true;
  if (!bus) bus = QDBusConnection::sessionBus();
  if (!bus->isConnected()) {
    reader = {false, QStringList()};
    return;
  }
  const auto askBus = [this](const QDBusMessage& question, std::function<void(const QDBusMessage&)> answered) {
    auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(question, answerMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answered = std::move(answered)] {
      answered(watcher->reply());
      watcher->deleteLater();
    });
  };
  askBus(QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                        "org.freedesktop.DBus.Properties", "Get")
             << QString("org.kde.StatusNotifierWatcher") << QString("IsStatusNotifierHostRegistered"),
         [this](const QDBusMessage& answer) {
           const QVariant host = answer.arguments().isEmpty()
                                     ? QVariant()
                                     : answer.arguments().first().value<QDBusVariant>().variant();
           reader.statusNotifierHost = answer.type() == QDBusMessage::ReplyMessage &&
                                       host.metaType().id() == QMetaType::Bool && host.toBool();
         });
  askBus(QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                        "org.freedesktop.Notifications", "GetCapabilities"),
         [this](const QDBusMessage& answer) {
           reader.capabilities = answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()
                                     ? answer.arguments().first().toStringList()
                                     : QStringList();
         });
}

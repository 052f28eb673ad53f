#pragma once
// A D-Bus bus of the test's own: a dbus-daemon that starts no service, so that what answers on it is what the
// test put there, and tests running side by side never meet on it.
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class PrivateBus {
public:
  PrivateBus() {
    QFile config(folder.filePath("bus.conf"));
    if (!config.open(QIODevice::WriteOnly)) return;
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:dir=" +
                 folder.path().toUtf8() +
                 "</listen><auth>EXTERNAL</auth>\n"
                 "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    config.close();
    daemon.start("dbus-daemon", {"--nofork", "--print-address=1", "--config-file=" + config.fileName()});
    if (QTest::qWaitFor([&] { return daemon.canReadLine() || daemon.state() == QProcess::NotRunning; }, 10000))
      address = QString::fromUtf8(daemon.readLine().trimmed());
  }
  ~PrivateBus() {
    for (const QString& name : names) QDBusConnection::disconnectFromBus(name);
    daemon.terminate();
    daemon.waitForFinished();
  }
  bool running() const { return !address.isEmpty(); }
  // A connection of its own to the bus, as another program on the desktop has.
  QDBusConnection connection(const QString& name) {
    names << name;
    return QDBusConnection::connectToBus(address, name);
  }

private:
  QTemporaryDir folder;
  QProcess daemon;
  QString address;
  QStringList names;
};

#include "app/singleinstance.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

SingleInstance::SingleInstance(const QString& folder) : lock(folder + "/trovadex.lock") {
  // A lock held for weeks is still held; one whose process is gone is taken over.
  lock.setStaleLockTime(0);
  // Without a runtime folder of the user's there is nowhere private to meet: each start runs on its own.
  if (folder.isEmpty()) return;
  const QString name = folder + "/trovadex.socket";
  if (lock.tryLock(0)) {
    listen(name);
    return;
  }
  // A lock that cannot be made at all (a folder gone or not ours, a full disk) tells of no other Trovadex: this
  // one runs on its own and leaves the meeting place alone.
  if (lock.error() != QLockFile::LockFailedError) return;
  isFirst = false;
  answered = askTheFirst(name);
}

void SingleInstance::listen(const QString& name) {
  QLocalServer::removeServer(name); // left by a Trovadex that did not end in order; the lock is ours now
  server.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      socket->disconnectFromServer();
      Q_EMIT anotherStarted();
    }
  });
  server.listen(name);
}

bool SingleInstance::askTheFirst(const QString& name) {
  // The first may hold the lock a moment before it listens.
  QElapsedTimer waited;
  waited.start();
  QLocalSocket socket;
  do {
    socket.connectToServer(name);
    if (socket.waitForConnected(500)) {
      socket.disconnectFromServer();
      return true;
    }
    QThread::msleep(100);
  } while (waited.elapsed() < 3000);
  return false;
}

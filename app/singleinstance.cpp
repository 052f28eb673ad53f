#include "app/singleinstance.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

SingleInstance::SingleInstance(const QString& folder) : lock(folder + "/trovadex.lock") {
  // A lock held for weeks is still held; one whose process is gone is taken over.
  lock.setStaleLockTime(0);
  // Without a runtime folder of the user's there is nowhere private to meet: each start runs on its own.
  isFirst = folder.isEmpty() || lock.tryLock(0);
  if (folder.isEmpty()) return;
  const QString name = folder + "/trovadex.socket";
  if (isFirst)
    listen(name);
  else
    askTheFirst(name);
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

void SingleInstance::askTheFirst(const QString& name) {
  // The first may hold the lock a moment before it listens.
  QElapsedTimer waited;
  waited.start();
  QLocalSocket socket;
  do {
    socket.connectToServer(name);
    if (socket.waitForConnected(500)) {
      socket.disconnectFromServer();
      return;
    }
    QThread::msleep(100);
  } while (waited.elapsed() < 3000);
}

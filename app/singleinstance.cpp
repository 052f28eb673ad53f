#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/search/privatefile.h"

namespace {

// A lock file of the user's own that others could write (restored with a folder that was open to them, or made
// under a loose umask) may still be held open, and locked, by one of them from before the folder was made private.
// Its content never matters, so a new one takes its place. The folder is the user's alone by now: nobody else can
// put a file back between the two steps.
void replaceOpenLockFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    ::unlink(name.constData());
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, const QString& runtimeFolder) {
  const QString path = dataFolder + "/trovadex.lock";
  replaceOpenLockFile(path);
  std::string why;
  lock = openOwnFile(path, O_RDWR | O_CREAT, why);
  // The system holds the lock for the process and lets it go when the process ends, however it ends: what the
  // file holds, or whether an earlier Trovadex left it behind, means nothing.
  if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      isFirst = false;
    } else {
      // The file is fine; its file system cannot lock (an NFS home without its lock service, say).
      problem =
          "Trovadex cannot start: the file system of " + dataFolder + " cannot lock " + path + " (" +
          QString::fromLocal8Bit(std::strerror(errno)) +
          "), which keeps a second Trovadex from using the same data folder. Please keep the data folder on a "
          "file system that can lock files (XDG_DATA_HOME chooses where it is), and start Trovadex again.";
      return;
    }
  }
  if (!why.empty()) {
    // Without its lock this start cannot know of another Trovadex of the folder, and must not run beside one.
    problem = "Trovadex cannot start: it cannot use the lock file " + path + " (" + QString::fromStdString(why) +
              "), which keeps a second Trovadex from using the same data folder. Please remove that file, or make "
              "sure you can write in " +
              dataFolder + ", and start Trovadex again.";
    return;
  }
  // The meeting place is named after the data folder, so that Trovadexes of other data folders in the same session
  // each have their own.
  if (runtimeFolder.isEmpty()) return;
  const QByteArray folderId =
      QCryptographicHash::hash(QFileInfo(dataFolder).canonicalFilePath().toUtf8(), QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  const QString name = runtimeFolder + "/trovadex-" + QString::fromLatin1(folderId) + ".socket";
  if (isFirst)
    listen(name);
  else
    answered = askTheFirst(name);
}

SingleInstance::~SingleInstance() {
  if (lock >= 0) ::close(lock);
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

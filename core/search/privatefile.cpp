#include "core/search/privatefile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString failure(const QString& what) { return what + ": " + QString::fromLocal8Bit(std::strerror(errno)); }

bool writeAll(int fd, const QByteArray& content) {
  for (qsizetype done = 0; done < content.size();) {
    const ssize_t written = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

} // namespace

QString makePrivateFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return {};
  const QString parent = info.absolutePath();
  if (parent != info.absoluteFilePath())
    if (QString why = makePrivateFolder(parent); !why.isEmpty()) return why;
  if (::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), S_IRWXU) == 0 ||
      (errno == EEXIST && QFileInfo(folder).isDir()))
    return {};
  return failure("cannot make the folder " + folder);
}

QString writePrivateFile(const QString& path, const QByteArray& content) {
  if (QString why = makePrivateFolder(QFileInfo(path).absolutePath()); !why.isEmpty()) return why;
  // mkstemp makes a new file (never through a link) that only the user may read or write.
  QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failure("cannot write " + path);
  const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
  const int writeError = errno;
  ::close(fd);
  // rename puts the new file in the place of whatever stands at the path: a link is replaced, not followed.
  if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
    if (!written) errno = writeError;
    const QString why = failure("cannot write " + path);
    ::unlink(temporary.constData());
    return why;
  }
  return {};
}

QByteArray readOwnFile(const QString& path, qint64 maxBytes, std::string& problem) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    problem = file.errorString().toStdString();
    return {};
  }
  QByteArray text = file.read(maxBytes + 1);
  if (text.size() > maxBytes) {
    problem = "larger than " + std::to_string(maxBytes) + " bytes";
    return {};
  }
  return text;
}

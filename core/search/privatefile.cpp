#include "core/search/privatefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/logging.h"
#include "core/settings/filetrust.h"
#include "core/text/plaintext.h"

namespace {

QString failure(const QString& what) { return what + ": " + QString::fromLocal8Bit(std::strerror(errno)); }

QString octal(mode_t mode) { return QString::number(mode & 07777, 8).rightJustified(4, '0'); }

bool writeAll(int fd, const QByteArray& content) {
  for (qsizetype done = 0; done < content.size();) {
    const ssize_t written = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

// Makes the folder and those missing above it, 0700 each; gives why it failed, empty when it is there.
QString makeFolders(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return {};
  const QString parent = info.absolutePath();
  if (parent != info.absoluteFilePath())
    if (QString why = makeFolders(parent); !why.isEmpty()) return why;
  if (::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), S_IRWXU) == 0 ||
      (errno == EEXIST && QFileInfo(folder).isDir()))
    return {};
  return failure("cannot make the folder " + folder);
}

class Descriptor {
public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd; }
  int release() { return std::exchange(fd, -1); }

private:
  int fd;
};

// Removes from the folder what other users put in it while they could: a lock file of theirs would keep every
// start from its lock, any other file of theirs is theirs to change. What is the user's stays; a folder of
// theirs goes only when empty, what is in it is not the user's to look through. Gives how many went; the log
// names each, and each that could not go.
int removeOthersEntries(int folder, const QString& real) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* const entries = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!entries) {
    if (listed >= 0) ::close(listed);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(entries)) {
    const char* name = entry->d_name;
    struct stat info {};
    if (!std::strcmp(name, ".") || !std::strcmp(name, "..") ||
        ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid == ::geteuid())
      continue;
    // Another user chose the name: it is shown as text.
    const QString shown = printableLine(QFile::decodeName(name));
    if (::unlinkat(folder, name, S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) == 0) {
      ++removed;
      qCWarning(watchLog).noquote() << "Removed " + shown + " of another user's from the data folder " + real;
    } else {
      qCWarning(watchLog).noquote() << failure("cannot remove " + shown +
                                               " of another user's from the data folder " + real);
    }
  }
  ::closedir(entries);
  return removed;
}

} // namespace

QString defaultDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Halvern";
}

PrivateFolder makePrivateFolder(const QString& folder) {
  PrivateFolder result;
  // A link is followed: the user may keep the folder elsewhere. Whoever could change a link or a folder on the
  // way could lead it to a folder of theirs, or to another of the user's that would be closed to its readers and
  // filled: such a way is refused before anything is made at its end.
  const std::string path = QFile::encodeName(folder).toStdString();
  FileTrust way = traceFolder(path);
  if (way.unsafe.empty() && way.resolved.empty()) {
    if (QString why = makeFolders(folder); !why.isEmpty()) {
      result.missing = why;
      return result;
    }
    way = traceFolder(path);
  }
  if (!way.unsafe.empty()) {
    // Only a link is judged at the folder's own place: the folder itself is judged, or mended, below.
    const QString through = QFile::decodeName(way.unsafe.c_str());
    result.refused = through == folder ? folder + " is a link of another user's"
                                       : folder + " is reached through " + through +
                                             (way.otherOwner ? ", which belongs to another user"
                                                             : ", which other users can change");
    return result;
  }
  // From here on the real folder is named: it is the one looked at and mended, whatever link led to it.
  const QString real = QFile::decodeName(way.resolved.c_str());
  const Descriptor opened(::open(way.resolved.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (way.resolved.empty() || opened.get() < 0 || ::fstat(opened.get(), &info) != 0) {
    result.missing = failure("cannot open the folder " + folder);
    return result;
  }
  if (info.st_uid != ::geteuid()) {
    result.refused = real + " belongs to another user";
    return result;
  }
  QString mended;
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    if (::fchmod(opened.get(), S_IRWXU) != 0) {
      result.refused = failure(real + " is open to other users (mode " + octal(info.st_mode) +
                               ") and cannot be made yours alone");
      return result;
    }
    mended = real + " was open to other users (mode " + octal(info.st_mode) + "); it is now yours alone (0700)";
  }
  if (const int removed = removeOthersEntries(opened.get(), real); removed > 0) {
    const QString left = removed == 1
                             ? "the file another user had left in it is removed"
                             : QString("the %1 files other users had left in it are removed").arg(removed);
    mended = mended.isEmpty() ? real + ": " + left : mended + ", and " + left;
  }
  result.folder = real;
  result.repaired = mended;
  if (!mended.isEmpty()) qCWarning(watchLog).noquote() << "The data folder" << mended;
  return result;
}

QString writePrivateFile(const QString& path, const QByteArray& content) {
  const PrivateFolder folder = makePrivateFolder(QFileInfo(path).absolutePath());
  if (!folder.usable())
    return folder.missing.isEmpty() ? "cannot write " + path + ": " + folder.refused : folder.missing;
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

int openOwnFile(const QString& path, int flags, std::string& problem) {
  // O_NONBLOCK: opening a FIFO would wait for a writer, for ever.
  Descriptor opened(
      ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (opened.get() < 0) {
    problem = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(opened.get(), &info) != 0)
    problem = std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    problem = "it is not a plain file";
  else if (info.st_uid != ::geteuid())
    problem = "it belongs to another user";
  else if (info.st_mode & (S_IWGRP | S_IWOTH))
    problem = "other users can change it";
  else
    return opened.release();
  return -1;
}

QByteArray readOwnFile(const QString& path, qint64 maxBytes, std::string& problem) {
  const Descriptor opened(openOwnFile(path, O_RDONLY, problem));
  if (opened.get() < 0) return {};
  QByteArray text;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(opened.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      problem = std::strerror(errno);
      return {};
    }
    if (got == 0) return text;
    text.append(chunk, got);
    if (text.size() > maxBytes) {
      problem = "larger than " + std::to_string(maxBytes) + " bytes";
      return {};
    }
  }
}

#include "core/settings/filetrust.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Names of a path, without the empty ones and "."; ".." is kept, the walk knows where it stands.
std::deque<std::string> namesOf(const std::string& path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

std::string parentOf(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

bool trustedOwner(const struct stat& info) { return info.st_uid == ::getuid() || info.st_uid == 0; }

// Where each user has a group of their own (Debian's and Ubuntu's user private groups, often with umask 002), the
// user's folders are group-writable by a group that holds nobody else: no way in for another user. The group must
// be the user's primary group, bear the user's name and list no other member.
bool groupIsTheUsersOwn(gid_t gid) {
  if (gid != ::getgid()) return false;
  std::vector<char> buffer(1 << 16);
  passwd user{};
  passwd* foundUser = nullptr;
  if (::getpwuid_r(::getuid(), &user, buffer.data(), buffer.size() / 2, &foundUser) != 0 || !foundUser)
    return false;
  group owners{};
  group* foundGroup = nullptr;
  char* groupBuffer = buffer.data() + buffer.size() / 2;
  if (::getgrgid_r(gid, &owners, groupBuffer, buffer.size() / 2, &foundGroup) != 0 || !foundGroup) return false;
  if (std::strcmp(owners.gr_name, user.pw_name) != 0) return false;
  for (char** member = owners.gr_mem; *member; ++member)
    if (std::strcmp(*member, user.pw_name) != 0) return false;
  return true;
}

// Another user may change this entry: it is theirs, or they may write to it. A folder others may write to
// is safe only with the sticky bit (as /tmp), where nobody else may remove or replace what is ours in it.
bool othersMayChange(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return false; // a link's own mode means nothing; its owner and folder count
  if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) return false;
  if (info.st_mode & S_IWOTH) return true;
  return (info.st_mode & S_IWGRP) != 0 && !groupIsTheUsersOwn(info.st_gid);
}

// Follows the path as the system would, judging every link and folder on the way, and the entry it leads to when
// judgeLast (else that one is the caller's to judge). Gives where it leads, whatever that entry is, its lstat in
// info; resolved is empty when the path leads nowhere, and unsafe then tells of the part that was there.
FileTrust walk(const std::string& path, bool judgeLast, struct stat& info) {
  FileTrust trust;
  std::string start = path;
  if (start.empty()) return trust;
  if (start.front() != '/') {
    std::vector<char> here(PATH_MAX);
    if (!::getcwd(here.data(), here.size())) return trust;
    start = std::string(here.data()) + "/" + start;
  }
  std::string current = "/";
  if (::lstat("/", &info) != 0) return trust;
  auto judge = [&](const std::string& where) {
    if (!trustedOwner(info) || othersMayChange(info)) {
      trust.unsafe = where;
      trust.otherOwner = !trustedOwner(info);
      return false;
    }
    return true;
  };
  if (!judge("/")) return trust;
  std::deque<std::string> pending = namesOf(start);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.front());
    pending.pop_front();
    if (name == "..") {
      current = parentOf(current); // already judged on the way down
      continue;
    }
    const std::string next = (current == "/" ? "" : current) + "/" + name;
    if (::lstat(next.c_str(), &info) != 0) return trust;
    const bool last = pending.empty() && !S_ISLNK(info.st_mode);
    if ((judgeLast || !last) && !judge(next)) return trust;
    if (S_ISLNK(info.st_mode)) {
      if (++links > 40) return trust; // a loop, as the system would say
      std::vector<char> target(PATH_MAX + 1);
      const ssize_t length = ::readlink(next.c_str(), target.data(), PATH_MAX);
      if (length <= 0) return trust;
      const std::string to(target.data(), static_cast<std::size_t>(length));
      if (to.front() == '/') current = "/";
      auto names = namesOf(to);
      pending.insert(pending.begin(), names.begin(), names.end());
      continue;
    }
    if (!pending.empty() && !S_ISDIR(info.st_mode)) return trust;
    current = next;
  }
  trust.resolved = current;
  return trust;
}

} // namespace

FileTrust traceFile(const std::string& path) {
  struct stat info {};
  FileTrust trust = walk(path, true, info);
  if (trust.resolved.empty() || !S_ISREG(info.st_mode)) {
    trust.resolved.clear();
    return trust;
  }
  trust.othersRead = (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
  return trust;
}

FileTrust traceFolder(const std::string& path) {
  struct stat info {};
  FileTrust trust = walk(path, false, info);
  if (!S_ISDIR(info.st_mode)) trust.resolved.clear();
  return trust;
}

std::string unsafeReason(const FileTrust& trust) {
  if (trust.otherOwner)
    return trust.unsafe + " belongs to another user, who can change it; keep the file in folders of your own";
  return trust.unsafe + " can be changed by other users; make it private (chmod go-w " + trust.unsafe + ")";
}

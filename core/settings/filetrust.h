#pragma once
// Who else can change a file the program trusts: the file itself, every symbolic link followed to reach it and
// every folder on the way, as ssh looks at its own files. Whoever can change any of them decides what is read.
#include <string>

struct FileTrust {
  std::string resolved;    // the file really read, every link followed; empty when the path leads nowhere
  std::string unsafe;      // the first file, link or folder on the way another user can change; empty when none
  bool otherOwner = false; // unsafe because it belongs to another user (else: because others may write to it)
  bool othersRead = false; // the file itself can be read by other users
};

FileTrust traceFile(const std::string& path);

// The same look at the way to a folder: every link and folder on the way is judged, the folder itself is not (its
// owner and mode are the caller's to judge, or to mend). resolved is the folder, every link followed; empty when
// the path leads to no folder, and when a part of it is missing, unsafe judges what is there.
FileTrust traceFolder(const std::string& path);

// What to tell the user about an unsafe trace: who can change what, and the command that mends it.
std::string unsafeReason(const FileTrust& trust);

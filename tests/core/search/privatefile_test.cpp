// The data folder and its files: the user's alone, and nothing in them that is not the user's own is read.
#include "core/search/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/search/searchslotsfile.h"
#include "core/search/seenitems.h"
#include "support/loglines.h"

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

mode_t modeOf(const QString& path) {
  struct stat info {};
  ::lstat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 07777;
}

void setMode(const QString& path, mode_t mode) {
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void writeFile(const QString& path, const QByteArray& content, mode_t mode) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  setMode(path, mode);
}

// Only root can give a file to another user; elsewhere the owner's check cannot be shown.
bool giveToAnotherUser(const QString& path) {
  return ::geteuid() == 0 && ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

} // namespace

// Another user who could write to the data folder puts a FIFO at searches.json or seen-items.json: the program,
// waiting for a writer, would hang before its window for ever. Neither is waited on; each is told in the log and
// read as a damaged file. Should the reading wait, the watchdog ends it.
TEST(PrivateFileDeathTest, AFifoAtTheSearchesOrTheSeenItemsIsNotWaitedOn) {
  QTemporaryDir folder;
  const QString fifo = folder.filePath("searches.json");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EXIT(
      {
        ::alarm(10);
        SearchSlots slots;
        loadSlots(fifo, slots);
        const SeenItems seen = loadSeenItems(fifo);
        std::fprintf(stderr, "read, %zu searches seen\n", seen.searches());
        std::exit(0);
      },
      testing::ExitedWithCode(0), "it is not a plain file.*it is not a plain file.*read, 0 searches seen");
}

// A file of the data folder is read only when it is a plain file of the user's that others cannot change: a link
// is not followed (it could lead to any file of the user's), a file of another user's or one others can change
// could hold searches of their choosing.
TEST(PrivateFile, OnlyAPlainFileOfTheUsersOwnThatOthersCannotChangeIsRead) {
  QTemporaryDir folder;
  const QString own = folder.filePath("own.json");
  writeFile(own, "{}", 0600);
  struct Case {
    const char* name;
    std::function<void(const QString&)> place;
    const char* problem; // nullptr: read
  };
  const Case cases[] = {
      {"the user's alone", [](const QString& path) { writeFile(path, "{}", 0600); }, nullptr},
      {"readable by others", [](const QString& path) { writeFile(path, "{}", 0644); }, nullptr},
      {"group-writable", [](const QString& path) { writeFile(path, "{}", 0660); }, "other users can change it"},
      {"writable by all", [](const QString& path) { writeFile(path, "{}", 0606); }, "other users can change it"},
      {"a link to a file of the user's", [&](const QString& path) { ASSERT_TRUE(QFile::link(own, path)); },
       "it is a symbolic link"},
      {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, "it is not a plain file"},
      {"missing", [](const QString&) {}, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath(QString("case-%1.json").arg(&c - cases));
    c.place(path);
    std::string problem;
    const QByteArray text = readOwnFile(path, 100, problem);
    EXPECT_EQ(problem, c.problem ? c.problem : "");
    EXPECT_EQ(text, c.problem ? "" : "{}");
  }
  const QString theirs = folder.filePath("theirs.json");
  writeFile(theirs, "{}", 0644);
  if (!giveToAnotherUser(theirs)) GTEST_SKIP() << "only root can give a file to another user";
  std::string problem;
  EXPECT_EQ(readOwnFile(theirs, 100, problem), "");
  EXPECT_EQ(problem, "it belongs to another user");
}

// A data folder others could use (0777 from an older tool or a restored backup, 0755 from an older Trovadex) is
// made the user's alone again, and the log says what was done; one of the user's alone is left as it is; a missing
// one is made so. A link to a folder of the user's is followed: the user may keep the folder on another disk.
TEST(PrivateFile, AFolderOthersCouldUseIsMadeTheUsersAlone) {
  QTemporaryDir base;
  const std::pair<mode_t, const char*> modes[] = {
      {0777, "(mode 0777)"}, {01777, "(mode 1777)"}, {0755, "(mode 0755)"}, {0700, nullptr}};
  for (const auto& [mode, told] : modes) {
    SCOPED_TRACE(mode);
    const QString folder = base.filePath(QString("open-%1").arg(mode, 0, 8));
    ASSERT_TRUE(QDir().mkdir(folder));
    setMode(folder, mode);
    LogLines log("trovadex.watch");
    const PrivateFolder made = makePrivateFolder(folder);
    EXPECT_TRUE(made.usable());
    EXPECT_EQ(modeOf(folder), 0700u);
    if (!told) {
      EXPECT_EQ(made.repaired, "");
      EXPECT_TRUE(log.lines.empty());
      continue;
    }
    EXPECT_TRUE(made.repaired.contains(told)) << made.repaired.toStdString();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].text.contains(folder + " was open to other users " + told))
        << log.lines[0].text.toStdString();
  }
  const QString missing = base.filePath("missing/deeper");
  EXPECT_TRUE(makePrivateFolder(missing).usable());
  EXPECT_EQ(modeOf(missing), 0700u);
  EXPECT_EQ(modeOf(base.filePath("missing")), 0700u);

  const QString elsewhere = base.filePath("elsewhere"), linked = base.filePath("linked");
  ASSERT_TRUE(QDir().mkdir(elsewhere));
  setMode(elsewhere, 0777);
  ASSERT_TRUE(QFile::link(elsewhere, linked));
  EXPECT_TRUE(makePrivateFolder(linked).usable());
  EXPECT_EQ(modeOf(elsewhere), 0700u);

  // A file where the folder should be: no folder, and nothing of another user's.
  writeFile(base.filePath("a file"), "", 0600);
  const PrivateFolder blocked = makePrivateFolder(base.filePath("a file"));
  EXPECT_NE(blocked.missing, "");
  EXPECT_EQ(blocked.refused, "");
}

// A folder of another user's is theirs to change whenever they like: it is refused, left as it is, and nothing is
// written in it.
TEST(PrivateFile, AFolderOfAnotherUsersIsRefusedAndLeftAlone) {
  QTemporaryDir base;
  const QString folder = base.filePath("theirs");
  ASSERT_TRUE(QDir().mkdir(folder));
  setMode(folder, 0777);
  if (!giveToAnotherUser(folder)) GTEST_SKIP() << "only root can give a folder to another user";
  const PrivateFolder made = makePrivateFolder(folder);
  EXPECT_FALSE(made.usable());
  EXPECT_EQ(made.refused, folder + " belongs to another user");
  EXPECT_EQ(modeOf(folder), 0777u);
  EXPECT_EQ(writePrivateFile(folder + "/searches.json", "{}"),
            "cannot write " + folder + "/searches.json: " + folder + " belongs to another user");
  EXPECT_FALSE(QFile::exists(folder + "/searches.json"));
}

// A folder that was open to others may hold what another user put in it: a lock file of theirs would keep every
// start from taking its lock, a file of theirs at the searches' place would be theirs to change. Whatever belongs
// to another user is removed when the folder is checked, whether it is mended now or was mended by an older
// Trovadex; what is the user's own stays. The log names each (printably) and the user is told once.
TEST(PrivateFile, WhatAnotherUserLeftInTheFolderIsRemoved) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  for (const mode_t mode : {mode_t(0777), mode_t(0700)}) {
    SCOPED_TRACE(mode);
    QTemporaryDir base;
    const QString folder = base.filePath("Halvern");
    ASSERT_TRUE(QDir().mkdir(folder));
    const auto at = [&](const char* name) { return folder + "/" + name; };
    writeFile(at("trovadex.lock"), "", 0644);
    writeFile(at("searches.json"), "{}", 0666);
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("seen-items.json")).constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(base.path(), at("a\x1b[2Jlink")));
    ASSERT_TRUE(QDir().mkdir(at("an empty folder")));
    for (const char* theirs :
         {"trovadex.lock", "searches.json", "seen-items.json", "a\x1b[2Jlink", "an empty folder"})
      ASSERT_TRUE(giveToAnotherUser(at(theirs))) << theirs;
    writeFile(at("ebay-calls.json"), "{}", 0600);
    writeFile(at("notes.txt"), "mine", 0666);
    ASSERT_TRUE(QDir().mkdir(at("mine")));
    setMode(folder, mode);

    LogLines log("trovadex.watch");
    const PrivateFolder made = makePrivateFolder(folder);
    EXPECT_TRUE(made.usable());
    EXPECT_EQ(
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).join(", "),
        "ebay-calls.json, mine, notes.txt");
    EXPECT_TRUE(made.repaired.endsWith("the 5 files other users had left in it are removed"))
        << made.repaired.toStdString();
    std::string logged;
    for (const auto& line : log.lines) logged += line.text.toStdString() + "\n";
    EXPECT_NE(logged.find("a\\x1b[2Jlink"), std::string::npos) << logged;
    EXPECT_EQ(logged.find('\x1b'), std::string::npos) << logged;
    // Nothing more to remove: the next check is silent.
    EXPECT_EQ(makePrivateFolder(folder).repaired, "");
  }
}

// Whoever can change a folder or a link on the way to the data folder can lead it to a folder of their choosing,
// or to another folder of the user's that Trovadex would then close to its readers and fill. The way is checked
// as the configuration file's is: no link or folder of another user's, no folder others may write to (a sticky
// one, as /tmp, aside). A refused way is left as it is and nothing is written at its end; an accepted one names
// the real folder when it is mended.
TEST(PrivateFile, TheWayToTheFolderIsCheckedAndTheRealFolderNamed) {
  struct Case {
    const char* name;
    mode_t share; // the folder the data folder is in
    bool link;    // the data folder is a link in it to "real" beside it
    bool linkTheirs;
    bool shareTheirs;
    const char* refused; // nullptr: accepted; else the refusal, of the data folder (%1) in the test's folder (%2)
  };
  const char* const othersWrite = "%1 is reached through %2/share, which other users can change";
  const Case cases[] = {
      {"a folder in a folder others can write to", 0777, false, false, false, othersWrite},
      {"a folder in a folder its group can write to", 0770, false, false, false, othersWrite},
      {"a folder in a folder of another user's", 0755, false, false, true,
       "%1 is reached through %2/share, which belongs to another user"},
      {"a link in a folder others can write to", 0777, true, false, false, othersWrite},
      {"another user's link in a sticky folder", 01777, true, true, false, "%1 is a link of another user's"},
      {"the user's link in a sticky folder", 01777, true, false, false, nullptr},
      {"the user's link in a folder of the user's", 0755, true, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.linkTheirs || c.shareTheirs) && ::geteuid() != 0) continue; // only root can give a file away
    QTemporaryDir base;
    const QString share = base.filePath("share"), data = share + "/Halvern", real = base.filePath("real");
    ASSERT_TRUE(QDir().mkdir(share) && QDir().mkdir(real));
    setMode(real, 0755);
    if (c.link) {
      ASSERT_TRUE(QFile::link(real, data));
    } else {
      ASSERT_TRUE(QDir().mkdir(data));
      setMode(data, 0755);
    }
    ASSERT_TRUE(!c.linkTheirs || giveToAnotherUser(data));
    ASSERT_TRUE(!c.shareTheirs || giveToAnotherUser(share));
    // A group that may write is one shared with other users (nogroup); the user's own private group is no one
    // else's way in, and only root can hand a folder to another group.
    if (c.share & S_IWGRP && !(c.share & S_IWOTH)) {
      if (::geteuid() != 0) continue;
      ASSERT_EQ(::chown(QFile::encodeName(share).constData(), static_cast<uid_t>(-1), 65534), 0);
    }
    setMode(share, c.share);
    const QString target = c.link ? real : data;

    const PrivateFolder made = makePrivateFolder(data);
    if (!c.refused) {
      EXPECT_TRUE(made.usable()) << made.refused.toStdString();
      EXPECT_EQ(made.folder, target);
      EXPECT_EQ(made.repaired, target + " was open to other users (mode 0755); it is now yours alone (0700)");
      EXPECT_EQ(modeOf(target), 0700u);
      continue;
    }
    EXPECT_EQ(made.refused, QString(c.refused).arg(data, base.path()));
    EXPECT_EQ(modeOf(target), 0755u);
    EXPECT_NE(writePrivateFile(data + "/searches.json", "{}"), "");
    EXPECT_FALSE(QFile::exists(target + "/searches.json"));
  }
  // A missing folder is not made where another user could lead it.
  QTemporaryDir base;
  setMode(base.path(), 0777);
  const PrivateFolder made = makePrivateFolder(base.filePath("Halvern"));
  EXPECT_EQ(made.refused,
            base.filePath("Halvern") + " is reached through " + base.path() + ", which other users can change");
  EXPECT_FALSE(QFileInfo::exists(base.filePath("Halvern")));
}

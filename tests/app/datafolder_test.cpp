// The data folder, made the user's alone before the lock in it is taken or anything in it read.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/datafolder.h"
#include "support/blockedfolder.h"
#include "support/guitest.h"

namespace {

mode_t modeOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 07777;
}

} // namespace

// A folder others could change (0777 from an older tool or a restored backup) is the user's alone again before the
// window reads it, and a box says so once; a missing one is made so without a word.
TEST(DataFolder, OneOthersCouldChangeIsMadeTheUsersAloneAndTheUserIsTold) {
  QTemporaryDir base;
  const QString folder = base.filePath("Halvern");
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  Captured captured;
  EXPECT_EQ(privateDataFolder(folder), folder);
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(captured.errors,
            std::vector<std::string>{"Trovadex's data folder " + folder.toStdString() +
                                     " was open to other users (mode 0777); it is now yours alone "
                                     "(0700)."});
  captured.errors.clear();
  EXPECT_EQ(privateDataFolder(folder), folder);
  EXPECT_EQ(privateDataFolder(base.filePath("new")), base.filePath("new"));
  EXPECT_EQ(modeOf(base.filePath("new")), 0700u);
  EXPECT_TRUE(captured.errors.empty());
}

// A folder of another user's is theirs to fill with searches of their choosing: the start is refused, with a box
// that names it, and the folder is left as it is.
TEST(DataFolder, OneOfAnotherUsersRefusesTheStart) {
  QTemporaryDir base;
  const QString folder = base.filePath("Halvern");
  ASSERT_TRUE(QDir().mkdir(folder));
  if (::geteuid() != 0 || ::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "only root can give a folder to another user";
  Captured captured;
  EXPECT_EQ(privateDataFolder(folder), "");
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_EQ(captured.errors[0].rfind(
                "Trovadex cannot start: its data folder " + folder.toStdString() + " belongs to another user", 0),
            0u)
      << captured.errors[0];
}

// A link at the data folder, in a folder where others may leave links (a sticky one, as /tmp): one of another
// user's leads wherever they like, and is refused, naming it; the folder it leads to is left as it is. One of the
// user's own leads to the real folder, which is mended and named, and used from then on.
TEST(DataFolder, ALinkOfAnotherUsersRefusesTheStartTheUsersOwnLeadsToTheRealFolder) {
  for (const bool theirs : {true, false}) {
    SCOPED_TRACE(theirs);
    if (theirs && ::geteuid() != 0) continue; // only root can give a link to another user
    QTemporaryDir base;
    const QString shared = base.filePath("shared"), link = shared + "/Halvern", real = base.filePath("photos");
    ASSERT_TRUE(QDir().mkdir(shared) && QDir().mkdir(real));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(!theirs || ::lchown(QFile::encodeName(link).constData(), 65534, 65534) == 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    Captured captured;
    const QString folder = privateDataFolder(link);
    ASSERT_EQ(captured.errors.size(), 1u);
    if (theirs) {
      EXPECT_EQ(folder, "");
      EXPECT_EQ(captured.errors[0], "Trovadex cannot start: its data folder " + link.toStdString() +
                                        " is a link of another user's, and whoever can change it decides what "
                                        "Trovadex searches with your eBay account. Please make it a folder of "
                                        "yours that only you can change, or remove it, and start Trovadex again.");
      EXPECT_EQ(modeOf(real), 0755u);
      continue;
    }
    EXPECT_EQ(folder, real);
    EXPECT_EQ(captured.errors[0], "Trovadex's data folder " + real.toStdString() +
                                      " was open to other users (mode 0755); it is now yours alone (0700).");
    EXPECT_EQ(modeOf(real), 0700u);
  }
}

// A folder that cannot be made keeps the searches nowhere, nor the lock that keeps a second Trovadex away: the
// start ends, saying why.
TEST(DataFolder, OneThatCannotBeMadeRefusesTheStart) {
  QTemporaryDir base;
  const QString folder = base.filePath("Halvern");
  block(folder, true);
  Captured captured;
  EXPECT_EQ(privateDataFolder(folder + "/deeper"), "");
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_EQ(
      captured.errors[0].rfind("Trovadex cannot start: it cannot make the folder " + folder.toStdString(), 0), 0u)
      << captured.errors[0];
}

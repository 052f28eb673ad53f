#include "core/settings/programfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The same program finds its pictures and help in the build folder and installed under any prefix.
TEST(ProgramFiles, BesideTheProgramOrInTheShareFolderOfItsPrefix) {
  QTemporaryDir root;
  const QString prefix = root.filePath("opt/any prefix");
  QDir().mkpath(prefix + "/bin");
  // Neither: beside the program, so a report names the first place looked at.
  EXPECT_EQ(programFilesFolder(prefix + "/bin"), prefix + "/bin/");
  QDir().mkpath(prefix + "/share/trovadex/images");
  EXPECT_EQ(programFilesFolder(prefix + "/bin"), prefix + "/share/trovadex/");
  EXPECT_EQ(programFilesFolder(prefix + "/bin/"), prefix + "/share/trovadex/");
  // The build folder has them beside the program, and that wins.
  QDir().mkpath(prefix + "/bin/images");
  EXPECT_EQ(programFilesFolder(prefix + "/bin"), prefix + "/bin/");
}

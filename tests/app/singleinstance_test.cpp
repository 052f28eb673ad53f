// One Trovadex per data folder: a second start asks the first to come to the front and ends.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/singleinstance.h"

namespace {

void writeLockFile(const QTemporaryDir& data, const QByteArray& content) {
  QFile file(data.filePath("trovadex.lock"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

} // namespace

TEST(SingleInstance, ASecondStartAsksTheFirstToComeToTheFront) {
  QTemporaryDir data, runtime;
  auto first = std::make_unique<SingleInstance>(data.path(), runtime.path());
  ASSERT_TRUE(first->first());
  QSignalSpy asked(first.get(), &SingleInstance::anotherStarted);
  for (int start = 1; start <= 2; ++start) {
    SingleInstance second(data.path(), runtime.path());
    EXPECT_FALSE(second.first());
    EXPECT_TRUE(second.firstAnswered());
    EXPECT_TRUE(asked.count() == start || asked.wait(3000)) << start;
  }
  // Once the first has ended, the next start is the first again.
  first.reset();
  EXPECT_TRUE(SingleInstance(data.path(), runtime.path()).first());
}

// A desktop start and an ssh or cron start of the same user have runtime folders of their own, and another user
// can leave a start without any (Qt gives none when /tmp/runtime-USER is theirs): the rule holds for the data
// folder whatever the runtime folder. Another data folder in the same session is another Trovadex, which leaves
// the first's meeting place alone.
TEST(SingleInstance, TheRuleHoldsForTheDataFolderWhateverTheRuntimeFolder) {
  QTemporaryDir data, desktop, ssh, otherData;
  SingleInstance first(data.path(), desktop.path());
  ASSERT_TRUE(first.first());
  for (const QString& runtime : {ssh.path(), QString()}) {
    SingleInstance second(data.path(), runtime);
    EXPECT_FALSE(second.first()) << runtime.toStdString();
    EXPECT_FALSE(second.firstAnswered());
    EXPECT_EQ(second.lockProblem(), "");
  }
  SingleInstance other(otherData.path(), desktop.path());
  EXPECT_TRUE(other.first());
  SingleInstance again(data.path(), desktop.path());
  EXPECT_FALSE(again.first());
  EXPECT_TRUE(again.firstAnswered());
}

// A Trovadex that ended without tidying up (a crash, a kill) leaves its lock file and socket: the next start takes
// them over rather than wait for a program that is gone.
TEST(SingleInstance, TheLockOfATrovadexThatIsGoneIsTakenOver) {
  QTemporaryDir data, runtime;
  const pid_t child = ::fork();
  if (child == 0) {
    SingleInstance gone(data.path(), QString());
    ::_exit(gone.first() ? 0 : 1); // no tidying up: the process ends holding the lock
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFile::exists(data.filePath("trovadex.lock")));
  SingleInstance next(data.path(), runtime.path());
  EXPECT_TRUE(next.first());
}

// Whatever a lock file holds, a start that finds no live Trovadex holding it is the first: one emptied or damaged
// by a full disk or a restored backup does not make every start end saying that Trovadex runs.
TEST(SingleInstance, ALockFileNoLiveTrovadexHoldsIsTakenOverWhateverItHolds) {
  for (const QByteArray& left :
       {QByteArray(), QByteArray("garbage\x01\xff"), QByteArray("4194000\ntrovadex\nhost\n")}) {
    SCOPED_TRACE(left.toStdString());
    QTemporaryDir data, runtime;
    writeLockFile(data, left);
    SingleInstance start(data.path(), runtime.path());
    EXPECT_TRUE(start.first());
    EXPECT_EQ(start.lockProblem(), "");
  }
}

// A lock file is opened as every file of the data folder: a FIFO is not waited on, a link not followed. Without
// its lock the start cannot know of another Trovadex: it says what went wrong and what to do, for a box.
TEST(SingleInstanceDeathTest, ALockFileThatIsNotAPlainFileOfTheUsersOwnIsNotUsed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QTemporaryDir elsewhere;
  const QString target = elsewhere.filePath("someone's file");
  const std::pair<std::function<void(const QString&)>, const char*> cases[] = {
      {[](const QString& lock) { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0); },
       "it is not a plain file"},
      {[&](const QString& lock) { ASSERT_TRUE(QFile::link(target, lock)); }, "it is a symbolic link"},
  };
  for (const auto& [place, why] : cases) {
    SCOPED_TRACE(why);
    QTemporaryDir data, runtime;
    place(data.filePath("trovadex.lock"));
    // A lock file that made the start wait would hang the test: the watchdog ends it.
    EXPECT_EXIT(
        {
          ::alarm(10);
          SingleInstance start(data.path(), runtime.path());
          std::fprintf(stderr, "first %d: %s\n", start.first(), qPrintable(start.lockProblem()));
          std::exit(0);
        },
        testing::ExitedWithCode(0),
        std::string("first 1: Trovadex cannot start: it cannot use the lock file .*/trovadex.lock \\(") + why +
            "\\), which keeps a second Trovadex from using the same data folder\\. Please remove that file, or "
            "make sure you can write in .*, and start Trovadex again\\.");
  }
  EXPECT_FALSE(QFile::exists(target));
}

// A lock file of the user's own that others could write, restored with a folder that was open to them, may still
// be held by one of them from before the folder was made private: a new one of the user's alone takes its place,
// and the start goes on as the first.
TEST(SingleInstance, ALockFileOthersCouldWriteIsReplacedByTheUsersOwn) {
  QTemporaryDir data, runtime;
  const QByteArray lock = QFile::encodeName(data.filePath("trovadex.lock"));
  const int held = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::fchmod(held, 0666), 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0); // as another user's program would, while it could
  SingleInstance start(data.path(), runtime.path());
  ::close(held);
  EXPECT_TRUE(start.first());
  EXPECT_EQ(start.lockProblem(), "");
  struct stat info {};
  ASSERT_EQ(::stat(lock.constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A lock that cannot be made at all says nothing of another Trovadex either: the start is told why.
TEST(SingleInstance, ALockThatCannotBeMadeIsAProblem) {
  QTemporaryDir folder;
  SingleInstance instance(folder.filePath("gone"), folder.path());
  EXPECT_TRUE(instance.first());
  EXPECT_NE(instance.lockProblem(), "");
}

// One Trovadex per user: a second start asks the first to come to the front and ends.
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/singleinstance.h"

TEST(SingleInstance, ASecondStartAsksTheFirstToComeToTheFront) {
  QTemporaryDir folder;
  auto first = std::make_unique<SingleInstance>(folder.path());
  ASSERT_TRUE(first->first());
  QSignalSpy asked(first.get(), &SingleInstance::anotherStarted);
  for (int start = 1; start <= 2; ++start) {
    SingleInstance second(folder.path());
    EXPECT_FALSE(second.first());
    EXPECT_TRUE(asked.count() == start || asked.wait(3000)) << start;
  }
  // Once the first has ended, the next start is the first again.
  first.reset();
  EXPECT_TRUE(SingleInstance(folder.path()).first());
}

// A Trovadex that ended without tidying up (a crash, a kill) leaves its lock and socket: the next start takes
// them over rather than wait for a program that is gone.
TEST(SingleInstance, TheLockOfATrovadexThatIsGoneIsTakenOver) {
  QTemporaryDir folder;
  const pid_t child = ::fork();
  if (child == 0) {
    QLockFile lock(folder.filePath("trovadex.lock"));
    ::_exit(lock.tryLock(0) ? 0 : 1); // no unlock: the process ends holding it
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFile::exists(folder.filePath("trovadex.lock")));
  SingleInstance next(folder.path());
  EXPECT_TRUE(next.first());
}

// A lock that cannot be made at all says nothing of another Trovadex: the start goes on, on its own.
TEST(SingleInstance, ALockThatCannotBeMadeLetsTheStartGoOn) {
  QTemporaryDir folder;
  SingleInstance instance(folder.filePath("gone"));
  EXPECT_TRUE(instance.first());
}

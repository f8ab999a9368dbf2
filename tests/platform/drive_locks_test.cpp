#include "platform/drive_locks.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/read_only_mount.h"
#include "support/temp_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::PipeSignal;
using testing_support::TempDirectory;

// With no wait a conflict is reported at once, so the tests for refusals do not slow down.
constexpr auto kNoWait = 0ms;

// Two users of one directory are two lock objects: each has its own open
// file description, so their locks meet as those of two processes do.
TEST(DriveLocks, SharedLocksMeetEachOtherOnlyExclusiveOnesKeepOthersOut) {
  const struct {
    LockKind held;
    LockKind wanted;
    DosError result;
  } cases[] = {
      {LockKind::shared, LockKind::shared, DosError::none},
      {LockKind::shared, LockKind::exclusive, DosError::locked},
      {LockKind::exclusive, LockKind::shared, DosError::locked},
      {LockKind::exclusive, LockKind::exclusive, DosError::locked},
  };
  TempDirectory drive;
  // Both objects live for one round only. The lock that the second still holds at the end goes
  // with it, so the next case starts with byte 7 free.
  for (const auto& c : cases) {
    PosixDriveLocks first;
    PosixDriveLocks second;
    ASSERT_EQ(first.lock(drive.path(), 7, c.held, kNoWait), DosError::none);
    EXPECT_EQ(second.lock(drive.path(), 7, c.wanted, kNoWait), c.result);
    // Byte 8 must be free even while byte 7 is held exclusively, or unrelated users would block
    // each other.
    EXPECT_EQ(second.lock(drive.path(), 8, LockKind::exclusive, kNoWait), DosError::none) << "another byte is free";
    second.unlock(drive.path(), 8, LockKind::exclusive);
    first.unlock(drive.path(), 7, c.held);
    EXPECT_EQ(second.lock(drive.path(), 7, c.wanted, kNoWait), DosError::none) << "free once given back";
  }
}

TEST(DriveLocks, ATakeInsideAnotherKeepsTheStrongerLockUntilTheLastIsGivenBack) {
  TempDirectory drive;
  PosixDriveLocks user;
  PosixDriveLocks other;
  ASSERT_EQ(user.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait), DosError::none);
  ASSERT_EQ(user.lock(drive.path(), kDriveLockByte, LockKind::shared, kNoWait), DosError::none);
  // The kind given back tells which of the nested takes ends. The exclusive one is still open
  // here, so others must stay locked out.
  user.unlock(drive.path(), kDriveLockByte, LockKind::shared);
  EXPECT_EQ(other.lock(drive.path(), kDriveLockByte, LockKind::shared, kNoWait), DosError::locked)
      << "the inner read lock must not turn the outer write lock into a read lock";
  user.unlock(drive.path(), kDriveLockByte, LockKind::exclusive);

  // A write lock taken inside a read lock goes back to a read lock.
  ASSERT_EQ(user.lock(drive.path(), kDriveLockByte, LockKind::shared, kNoWait), DosError::none);
  ASSERT_EQ(user.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait), DosError::none);
  EXPECT_EQ(other.lock(drive.path(), kDriveLockByte, LockKind::shared, kNoWait), DosError::locked);
  user.unlock(drive.path(), kDriveLockByte, LockKind::exclusive);
  EXPECT_EQ(other.lock(drive.path(), kDriveLockByte, LockKind::shared, kNoWait), DosError::none);
  // The other user lets go first, so that the refusal that follows can only come from the read
  // lock still held by the first.
  other.unlock(drive.path(), kDriveLockByte, LockKind::shared);
  EXPECT_EQ(other.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait), DosError::locked);
  user.unlock(drive.path(), kDriveLockByte, LockKind::shared);
  EXPECT_EQ(other.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait), DosError::none);
}

TEST(DriveLocks, TheLockFileIsCreatedOnceAndNeverReplaced) {
  TempDirectory drive;
  const fs::path file = drive.path() / kLockFileName;
  {
    // The inner block destroys the first user before the file is looked at, so the file must
    // outlive its creator.
    PosixDriveLocks user;
    ASSERT_EQ(user.lock(drive.path(), 3, LockKind::exclusive, kNoWait), DosError::none);
    ASSERT_TRUE(fs::exists(file));
  }
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  PosixDriveLocks again;
  ASSERT_EQ(again.lock(drive.path(), 3, LockKind::exclusive, kNoWait), DosError::none);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // The same inode shows that the file was reused. If it were replaced, users holding the old one
  // and users opening the new one would no longer see each other's locks.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, 0) << "locks are taken on bytes the file need not hold";

  PosixDriveLocks user;
  EXPECT_EQ(user.lock(drive.path() / "missing", kDriveLockByte, LockKind::shared, kNoWait), DosError::driveNotReady);
}

// A drive the user may only read: with a lock file, read locks still keep
// out a writer who may; without one nobody locks, so reading goes on. A
// write lock is refused as the writes would be.
TEST(DriveLocks, ADriveThatMayOnlyBeReadIsReadAndItsWriteLockRefused) {
  TempDirectory root;
  // Others need the search right on the parent directory, or the reader could not even reach the
  // two drives below it.
  fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_exec);
  for (const char* name : {"with", "without"}) fs::create_directory(root.path() / name);
  // The lock file is made beforehand because the reader may not create one. The temporary stream
  // closes at the end of the statement.
  std::ofstream(root.path() / "with" / kLockFileName).flush();
  for (const char* name : {"with", "without"})
    fs::permissions(root.path() / name, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  // A child gives up its rights because the test process could not get them back. Groups and group
  // id go before the user id, since without root they can no longer be changed. Exit code 10 means
  // that this step failed.
  ChildProcess reader([&] {
    // Root may write anywhere: the reader is nobody.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
    PosixDriveLocks locks;
    // The bits tell the failures apart: 1 for a refused read lock, 2 for a write lock that was not
    // answered with writeProtected.
    int status = 0;
    for (const char* name : {"with", "without"}) {
      const fs::path drive = root.path() / name;
      if (locks.lock(drive, kDriveLockByte, LockKind::shared, kNoWait) != DosError::none) status |= 1;
      // Must be accepted on the drive without a lock file as well, since the read lock was granted
      // there too.
      locks.unlock(drive, kDriveLockByte, LockKind::shared);
      if (locks.lock(drive, kDriveLockByte, LockKind::exclusive, kNoWait) != DosError::writeProtected) status |= 2;
    }
    return status;
  });
  EXPECT_EQ(reader.wait(), 0);
  EXPECT_FALSE(fs::exists(root.path() / "without" / kLockFileName));
}

// A share mounted read-only: the lock file, when there is one, gives read
// locks on a descriptor open for reading; without one nothing is locked.
TEST(DriveLocks, AReadOnlyMountIsReadWithTheLocksItHas) {
  for (const bool withLockFile : {true, false}) {
    TempDirectory drive;
    if (withLockFile) std::ofstream(drive.path() / kLockFileName).flush();
    const testing_support::ReadOnlyMount readOnly(drive.path());
    if (!readOnly.readOnly()) GTEST_SKIP() << readOnly.problem();
    PosixDriveLocks reader;
    PosixDriveLocks other;
    EXPECT_EQ(reader.lock(drive.path(), kDriveLockByte, LockKind::shared, kNoWait), DosError::none);
    EXPECT_EQ(reader.lock(drive.path(), 3, LockKind::shared, kNoWait), DosError::none);
    EXPECT_EQ(other.lock(drive.path(), 3, LockKind::shared, kNoWait), DosError::none) << "readers meet";
    EXPECT_EQ(other.lock(drive.path(), 4, LockKind::exclusive, kNoWait), DosError::writeProtected);
    EXPECT_EQ(fs::exists(drive.path() / kLockFileName), withLockFile);
  }
}

TEST(DriveLocks, TwoNamesOfOneDirectoryShareOneLockFile) {
  TempDirectory root;
  fs::create_directory(root.path() / "data");
  fs::create_directory_symlink(root.path() / "data", root.path() / "alias");
  PosixDriveLocks user;
  ASSERT_EQ(user.lock(root.path() / "data", kDriveLockByte, LockKind::exclusive, kNoWait), DosError::none);
  // Were the alias treated as a separate drive, it would get its own open file description, and
  // the exclusive lock held through the first name would refuse it.
  EXPECT_EQ(user.lock(root.path() / "alias", kDriveLockByte, LockKind::exclusive, kNoWait), DosError::none)
      << "a process must not stand in its own way";
  user.unlock(root.path() / "alias", kDriveLockByte, LockKind::exclusive);
  PosixDriveLocks other;
  // One of the two takes is still open under the name "data", so the alias must be locked for
  // everyone else.
  EXPECT_EQ(other.lock(root.path() / "alias", kDriveLockByte, LockKind::shared, kNoWait), DosError::locked);
}

// The tries of a wait come at growing pauses, the last one cut to end at
// the deadline.
TEST(DriveLocks, AWaitTriesAgainAtGrowingPausesUntilItsEnd) {
  const struct {
    std::chrono::milliseconds wait;
    std::vector<WaitClock::Duration> pauses;
  } cases[] = {
      {200ms, {20ms, 30ms, 45ms, 67ms, 38ms}},
      {1000ms, {20ms, 30ms, 45ms, 67ms, 100ms, 150ms, 200ms, 200ms, 188ms}},
  };
  TempDirectory drive;
  PosixDriveLocks holder;
  ASSERT_EQ(holder.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait), DosError::none);
  for (const auto& c : cases) {
    ManualClock clock;
    PosixDriveLocks waiter(clock);
    EXPECT_EQ(waiter.lock(drive.path(), kDriveLockByte, LockKind::shared, c.wait), DosError::locked);
    EXPECT_EQ(clock.waits(), c.pauses) << c.wait.count() << " ms";
    EXPECT_EQ(clock.elapsed(), c.wait);
  }
}

TEST(DriveLocks, AWaiterGetsTheLockAtTheFirstTryAfterTheHolderLetsGo) {
  TempDirectory drive;
  PosixDriveLocks holder;
  ASSERT_EQ(holder.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait), DosError::none);
  ManualClock clock;
  clock.afterEachWait([&] {
    if (clock.elapsed() >= 150ms && holder.holds(drive.path(), kDriveLockByte))
      holder.unlock(drive.path(), kDriveLockByte, LockKind::exclusive);
  });
  PosixDriveLocks waiter(clock);
  EXPECT_EQ(waiter.lock(drive.path(), kDriveLockByte, LockKind::shared, 10s), DosError::none);
  EXPECT_EQ(clock.elapsed(), 20ms + 30ms + 45ms + 67ms) << "the try after the pause that passed 150 ms";
}

// The same between two processes, on the machine's clock: the waiter gives
// up while the holder keeps the lock, and gets it once the holder lets go.
TEST(DriveLocks, AWaiterGetsTheLockWhenTheHolderLetsGoAndGivesUpAfterItsWait) {
  TempDirectory drive;
  PipeSignal holding;
  PipeSignal letGo;
  ChildProcess holder([&] {
    PosixDriveLocks locks;
    if (locks.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait) != DosError::none) return 1;
    holding.send();
    letGo.wait();
    std::this_thread::sleep_for(150ms);
    locks.unlock(drive.path(), kDriveLockByte, LockKind::exclusive);
    std::this_thread::sleep_for(2s);  // still alive: only the unlock can have freed it
    return 0;
  });
  ASSERT_TRUE(holding.wait());

  PosixDriveLocks waiter;
  EXPECT_EQ(waiter.lock(drive.path(), kDriveLockByte, LockKind::shared, 200ms), DosError::locked);
  letGo.send();
  EXPECT_EQ(waiter.lock(drive.path(), kDriveLockByte, LockKind::shared, 10s), DosError::none);
  holder.kill(SIGKILL);
}

TEST(DriveLocks, TheLocksOfAKilledProcessAreFreedByTheSystem) {
  TempDirectory drive;
  PipeSignal holding;
  ChildProcess holder([&] {
    PosixDriveLocks locks;
    if (locks.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait) != DosError::none) return 1;
    if (locks.lock(drive.path(), 12, LockKind::exclusive, kNoWait) != DosError::none) return 1;
    holding.send();
    for (;;) std::this_thread::sleep_for(1s);
  });
  ASSERT_TRUE(holding.wait());
  PosixDriveLocks next;
  // Makes sure that the lock really is held before the kill, or the successes below would prove
  // nothing.
  ASSERT_EQ(next.lock(drive.path(), 12, LockKind::shared, kNoWait), DosError::locked);
  holder.kill(SIGKILL);
  // The kill takes effect at some later moment, so the end of the process is awaited before the
  // locks are tried. Death by signal is reported as 128 plus its number, here 137.
  EXPECT_EQ(holder.wait(), 128 + SIGKILL);
  EXPECT_EQ(next.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait), DosError::none);
  EXPECT_EQ(next.lock(drive.path(), 12, LockKind::exclusive, kNoWait), DosError::none);
}

// One user's umask must not close the lock file to the others: a write
// lock needs a descriptor open for writing.
TEST(DriveLocks, TheLockFileIsWritableForEveryUserWhateverTheUmask) {
  TempDirectory root;
  fs::permissions(root.path(), fs::perms::owner_all | fs::perms::others_exec);
  for (const mode_t mask : {mode_t(022), mode_t(077)}) {
    const fs::path drive = root.path() / std::to_string(mask);
    fs::create_directory(drive);
    fs::permissions(drive, fs::perms::all);
    const mode_t previous = ::umask(mask);
    {
      PosixDriveLocks first;
      EXPECT_EQ(first.lock(drive, kDriveLockByte, LockKind::shared, kNoWait), DosError::none);
    }
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat((drive / kLockFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u) << "umask " << mask;
    ChildProcess otherUser([&] {
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
      PosixDriveLocks locks;
      return locks.lock(drive, 4, LockKind::exclusive, kNoWait) == DosError::none ? 0 : 1;
    });
    EXPECT_EQ(otherUser.wait(), 0) << "umask " << mask;
  }
}

// A wait must leave the process's signals alone: no handler is put in and
// no timer set, however long it lasts.
TEST(DriveLocks, AWaitSetsNoTimerAndNoSignalHandler) {
  TempDirectory drive;
  PipeSignal holding;
  ChildProcess holder([&] {
    PosixDriveLocks locks;
    if (locks.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait) != DosError::none) return 1;
    holding.send();
    for (;;) std::this_thread::sleep_for(1s);
  });
  ASSERT_TRUE(holding.wait());
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGALRM, nullptr, &before), 0);
  std::atomic<bool> waiting = true;
  std::atomic<bool> touched = false;
  std::thread watcher([&] {
    while (waiting) {
      struct sigaction now {};
      itimerval timer{};
      ::sigaction(SIGALRM, nullptr, &now);
      ::getitimer(ITIMER_REAL, &timer);
      if (now.sa_handler != before.sa_handler || timer.it_value.tv_sec != 0 || timer.it_value.tv_usec != 0)
        touched = true;
      std::this_thread::sleep_for(2ms);
    }
  });
  PosixDriveLocks waiter;
  EXPECT_EQ(waiter.lock(drive.path(), kDriveLockByte, LockKind::exclusive, 700ms), DosError::locked);
  waiting = false;
  watcher.join();
  EXPECT_FALSE(touched);
}

// The lock file deleted or replaced by hand while users work: whoever still
// holds the old one must come over to the new one, or two users lock two
// files and both think they have the drive or the form.
TEST(DriveLocks, AUserOfAReplacedLockFileComesOverToTheNewOne) {
  for (const bool replaced : {false, true}) {
    TempDirectory drive;
    const fs::path file = drive.path() / kLockFileName;
    PosixDriveLocks early;  // opened the lock file before it went
    ASSERT_EQ(early.lock(drive.path(), 5, LockKind::shared, kNoWait), DosError::none);
    fs::remove(file);
    if (replaced) std::ofstream(file).flush();

    // The next operation of the early user finds the new file and takes
    // both its locks there.
    ASSERT_EQ(early.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait), DosError::none);
    PipeSignal checked;
    ChildProcess late([&] {
      PosixDriveLocks locks;
      int status = 0;
      if (locks.lock(drive.path(), kDriveLockByte, LockKind::shared, kNoWait) != DosError::locked) status |= 1;
      if (locks.lock(drive.path(), 5, LockKind::exclusive, kNoWait) != DosError::locked) status |= 2;
      if (locks.lock(drive.path(), 5, LockKind::shared, kNoWait) != DosError::none) status |= 4;
      return status;
    });
    EXPECT_EQ(late.wait(), 0) << (replaced ? "replaced" : "deleted");
    EXPECT_TRUE(early.holds(drive.path(), 5));
    early.unlock(drive.path(), kDriveLockByte, LockKind::exclusive);
    early.unlock(drive.path(), 5, LockKind::shared);
  }
}

TEST(DriveLocks, ALockTakenOnAFileReplacedMeanwhileIsTakenAgainOnTheNewOne) {
  TempDirectory drive;
  const fs::path file = drive.path() / kLockFileName;
  PosixDriveLocks early;
  ASSERT_EQ(early.lock(drive.path(), kDriveLockByte, LockKind::shared, kNoWait), DosError::none);
  early.unlock(drive.path(), kDriveLockByte, LockKind::shared);  // the descriptor stays open
  std::ofstream(drive.path() / "NEU.LCK").flush();
  fs::rename(drive.path() / "NEU.LCK", file);

  PipeSignal holding;
  PipeSignal letGo;
  ChildProcess late([&] {
    PosixDriveLocks locks;
    if (locks.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait) != DosError::none) return 1;
    holding.send();
    letGo.wait();
    locks.unlock(drive.path(), kDriveLockByte, LockKind::exclusive);
    for (;;) std::this_thread::sleep_for(1s);
  });
  ASSERT_TRUE(holding.wait());
  EXPECT_EQ(early.lock(drive.path(), kDriveLockByte, LockKind::exclusive, kNoWait), DosError::locked)
      << "the old file must not let the early user in beside the late one";
  letGo.send();
  EXPECT_EQ(early.lock(drive.path(), kDriveLockByte, LockKind::exclusive, 2s), DosError::none);
}

// A form lock that another user took on the new file meanwhile is lost: the
// next operation of its old holder learns so and must not go on with it.
TEST(DriveLocks, AFormLockAnotherUserTookOnTheNewFileIsLost) {
  TempDirectory drive;
  ManualClock clock;
  PosixDriveLocks filling(clock);
  ASSERT_EQ(filling.lock(drive.path(), 9, LockKind::shared, kNoWait), DosError::none);
  EXPECT_TRUE(filling.holds(drive.path(), 9));
  fs::remove(drive.path() / kLockFileName);
  PipeSignal designing;
  ChildProcess designer([&] {
    PosixDriveLocks locks;
    if (locks.lock(drive.path(), 9, LockKind::exclusive, kNoWait) != DosError::none) return 1;
    designing.send();
    for (;;) std::this_thread::sleep_for(1s);
  });
  ASSERT_TRUE(designing.wait());
  // The wait is the drive lock's: the form lock, another user's now, is not waited for.
  ASSERT_EQ(filling.lock(drive.path(), kDriveLockByte, LockKind::exclusive, 5s), DosError::none);
  EXPECT_TRUE(clock.waits().empty());
  EXPECT_FALSE(filling.holds(drive.path(), 9));
  EXPECT_TRUE(filling.holds(drive.path(), kDriveLockByte));
  filling.unlock(drive.path(), kDriveLockByte, LockKind::exclusive);
  filling.unlock(drive.path(), 9, LockKind::shared);
  EXPECT_FALSE(filling.holds(drive.path(), 9)) << "given back";
  designer.kill(SIGKILL);
  EXPECT_EQ(designer.wait(), 128 + SIGKILL);
  EXPECT_EQ(filling.lock(drive.path(), 9, LockKind::shared, kNoWait), DosError::none);
  EXPECT_TRUE(filling.holds(drive.path(), 9));
}

TEST(DriveLocks, TheWaitComesFromTheEnvironment) {
  // The value is in seconds and may have a fraction, so 0.25 gives 250 ms. Unset and empty mean
  // the default, while negative numbers, words, units and too large values give no wait at all.
  const struct {
    const char* value;
    std::optional<std::chrono::milliseconds> wait;
  } cases[] = {
      {nullptr, kDefaultLockWait}, {"", kDefaultLockWait}, {"5", 5000ms},        {"0.25", 250ms},         {"0", 0ms},
      {"-1", std::nullopt},        {"zwei", std::nullopt}, {"2s", std::nullopt}, {"99999", std::nullopt},
  };
  for (const auto& c : cases) {
    // A null pointer stands for unset, as setenv needs a real string. The environment belongs to
    // the whole process, so the variable is removed again after the loop and later tests do not
    // inherit it.
    if (c.value == nullptr)
      ::unsetenv("BELEGIX_LOCK_WAIT");
    else
      ::setenv("BELEGIX_LOCK_WAIT", c.value, 1);
    EXPECT_EQ(lockWaitFromEnvironment(), c.wait) << (c.value ? c.value : "unset");
    // Both functions must agree: there is a problem text exactly when no wait could be read.
    EXPECT_EQ(lockWaitSettingProblem().empty(), c.wait.has_value()) << "refused at start";
  }
  ::unsetenv("BELEGIX_LOCK_WAIT");
}

}  // namespace
}  // namespace platform

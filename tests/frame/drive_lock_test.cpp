#include "frame/drive_lock.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/state.h"
#include "support/test_machine.h"

namespace frame {
namespace {

using platform::DosError;
using platform::FileOperation;
using platform::LockKind;
using testing_support::TestMachine;

constexpr std::uint8_t kEsc = 27;

// An operation of two steps on drive A: read a file, then write another.
// Counts how often it ran and what the user saw at each key wait.
struct TwoStepOperation : ::testing::Test {
  TwoStepOperation() {
    state.dataDrive = 'A';
    machine.writeFile(machine.dir('A') / "QUELLE.DAT", "Daten");
    machine.console.onKeyWait([this] {
      locksAtKeyWaits.push_back(machine.locks.driveLocksHeld());
      rowsAtKeyWaits.push_back(machine.row(25));
    });
  }
  bool run(FileAccess& files) {
    ++runs;
    std::string bytes(5, ' ');
    if (!files.readAt("A:QUELLE.DAT", 0, std::span(bytes)).ok()) return false;
    return files.writeAt("A:ZIEL.DAT", 0, bytes).ok();
  }
  // The operation under drive A's lock.
  Attempt<bool> runLocked(LockKind kind) {
    return underDriveLock(state, 'A', kind, [&](Transaction& files) { return run(files); });
  }
  std::string target() const { return machine.readFile(machine.dir('A') / "ZIEL.DAT"); }

  TestMachine machine;
  ProgramState& state = *machine.state;
  int runs = 0;
  std::vector<int> locksAtKeyWaits;
  std::vector<std::string> rowsAtKeyWaits;
};

TEST_F(TwoStepOperation, AConditionUnderTheLockIsShownWithoutItAndAKeyRunsTheWholeOperationAgain) {
  machine.dos.injectFault(FileOperation::write, DosError::driveNotReady);
  machine.console.type(" ");

  EXPECT_TRUE(runLocked(LockKind::exclusive).valueOr(false));

  EXPECT_EQ(runs, 2) << "read again, not only the write tried again";
  EXPECT_EQ(target(), "Daten");
  EXPECT_EQ(locksAtKeyWaits, std::vector<int>{0});
  ASSERT_EQ(rowsAtKeyWaits.size(), 1u);
  EXPECT_EQ(rowsAtKeyWaits[0].rfind("Laufwerk nicht bereit ! Bitte Fehler beseitigen und Taste drücken !", 0), 0u);
  EXPECT_EQ(machine.console.keysLeft(), 0u);
  EXPECT_EQ(machine.locks.driveLocksHeld(), 0);
}

TEST_F(TwoStepOperation, EscAtTheMessageGivesTheOperationUpWithItsFailedResult) {
  machine.dos.injectFault(FileOperation::read, DosError::diskError);
  machine.console.pressChar(kEsc);

  const Attempt<bool> attempt = runLocked(LockKind::shared);

  EXPECT_FALSE(attempt.done());
  EXPECT_EQ(attempt.stoppedBy, DosError::diskError);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(machine.fileExists(machine.dir('A') / "ZIEL.DAT"));
  EXPECT_EQ(locksAtKeyWaits, std::vector<int>{0});
  EXPECT_TRUE(attempt.gaveUp);
  EXPECT_EQ(machine.row(25), std::string(80, ' '));
}

// The attempt ends where the condition met it, as a stop would: a step
// after it, even one that does not look at the failed result, reaches no
// file, so nothing is written from what was not read.
TEST_F(TwoStepOperation, NothingAfterTheConditionReachesTheFiles) {
  for (const bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "key" : "ESC");
    machine.removeFile(machine.dir('A') / "EINS.DAT");
    machine.removeFile(machine.dir('A') / "ZWEI.DAT");
    machine.dos.resetCounts();
    machine.dos.injectFault(FileOperation::write, DosError::diskFull);
    if (retry)
      machine.console.type(" ");
    else
      machine.console.pressChar(kEsc);

    const bool done = underDriveLock(state, 'A', LockKind::exclusive, [&](Transaction& files) {
                        const bool first = files.writeAt("A:EINS.DAT", 0, std::string_view("1")).ok();
                        const bool second = files.writeAt("A:ZWEI.DAT", 0, std::string_view("2")).ok();
                        return first && second;
                      }).valueOr(false);

    EXPECT_EQ(done, retry);
    EXPECT_EQ(machine.fileExists(machine.dir('A') / "ZWEI.DAT"), retry);
    EXPECT_EQ(machine.dos.calls(FileOperation::write), retry ? 3 : 1);
  }
}

// A program stopped by an exception inside an operation (a signal, the
// machine of a test) may go on with the next: nothing stays held back.
TEST_F(TwoStepOperation, AnOperationLeftByAnExceptionLeavesNothingBehind) {
  machine.dos.injectFault(FileOperation::write, DosError::diskError);
  EXPECT_THROW(underDriveLock(state, 'A', LockKind::exclusive,
                              [&](Transaction& files) -> bool {
                                (void)run(files);
                                throw std::runtime_error("stopped");
                              }),
               std::runtime_error);

  EXPECT_TRUE(runLocked(LockKind::exclusive).valueOr(false));
  EXPECT_EQ(target(), "Daten");
  EXPECT_EQ(machine.locks.driveLocksHeld(), 0);
  EXPECT_TRUE(rowsAtKeyWaits.empty());
}

// An operation inside another takes the outer one's transaction: only the
// outer one lets the lock go, so only it shows the message and starts again;
// the inner one ends, and the outer one with it.
TEST_F(TwoStepOperation, InsideAnotherOperationTheConditionWaitsForTheOuterOneToLetGo) {
  machine.dos.injectFault(FileOperation::write, DosError::writeProtected);
  machine.console.type(" ");
  int outerRuns = 0;
  bool innerResultAtFirstRun = true;

  const bool done = underDriveLock(state, 'A', LockKind::exclusive, [&](Transaction& files) {
                      ++outerRuns;
                      const bool inner = run(files);
                      if (outerRuns == 1) innerResultAtFirstRun = inner;
                      return inner;
                    }).valueOr(false);

  EXPECT_TRUE(done);
  EXPECT_FALSE(innerResultAtFirstRun);
  EXPECT_EQ(outerRuns, 2);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(locksAtKeyWaits, std::vector<int>{0});
  EXPECT_EQ(rowsAtKeyWaits.at(0).rfind("Diskette schreibgeschützt !", 0), 0u);
}

// A failure without a message (a missing file) is no device condition: it
// is passed over as ever, and nothing runs twice.
TEST_F(TwoStepOperation, AFailureWithoutAMessageRunsOnce) {
  machine.removeFile(machine.dir('A') / "QUELLE.DAT");

  const Attempt<bool> attempt = runLocked(LockKind::shared);

  EXPECT_EQ(attempt.value, std::optional<bool>(false)) << "the operation's own result, not a stop";
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(rowsAtKeyWaits.empty());
}

// What the policy held back is shown once; an operation after it starts
// with nothing held back.
TEST_F(TwoStepOperation, TheNextOperationStartsAfresh) {
  machine.dos.injectFault(FileOperation::write, DosError::diskFull, 2);
  machine.console.type(" ").pressChar(kEsc);

  EXPECT_FALSE(runLocked(LockKind::exclusive).valueOr(false));
  EXPECT_EQ(runs, 2);
  const Attempt<bool> next = runLocked(LockKind::exclusive);
  EXPECT_TRUE(next.valueOr(false));

  EXPECT_EQ(runs, 3);
  EXPECT_EQ(rowsAtKeyWaits.size(), 2u);
  EXPECT_EQ(next.stoppedBy, DosError::none);
  EXPECT_FALSE(next.gaveUp);
  EXPECT_EQ(target(), "Daten");
}

// Locks that another user keeps for a given number of takes.
struct BusyLocks final : platform::DriveLocks {
  int busyTakes = 0;
  int held = 0;
  DosError lock(const std::filesystem::path&, std::uint64_t, LockKind, std::chrono::milliseconds) override {
    if (busyTakes > 0) {
      --busyTakes;
      return DosError::locked;
    }
    ++held;
    return DosError::none;
  }
  void unlock(const std::filesystem::path&, std::uint64_t, LockKind) override { --held; }
  bool holds(const std::filesystem::path&, std::uint64_t) override { return held > 0; }
  void close(const std::filesystem::path&) override {}
};

// The lock's own wait: ESC gives the operation up before it ran, a key
// waits again; neither is a condition that stopped a run.
TEST_F(TwoStepOperation, AtTheLocksMessageEscGivesUpBeforeTheOperationRanAndAKeyWaitsAgain) {
  struct Case {
    const char* what;
    std::uint8_t key;
    bool done;
  } cases[] = {{"ESC", kEsc, false}, {"a key", ' ', true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BusyLocks busy;
    busy.busyTakes = 1;
    const LockPlace place{busy, state.errorPolicy, state.files, machine.dir('A')};
    machine.console.pressChar(c.key);
    runs = 0;
    rowsAtKeyWaits.clear();

    const Attempt<bool> attempt = underLock(place, LockKind::exclusive, [&](Transaction& files) { return run(files); });

    EXPECT_EQ(attempt.done(), c.done);
    EXPECT_EQ(attempt.gaveUp, !c.done);
    EXPECT_EQ(attempt.stoppedBy, DosError::none);
    EXPECT_EQ(runs, c.done ? 1 : 0);
    EXPECT_EQ(busy.held, 0);
    ASSERT_EQ(rowsAtKeyWaits.size(), 1u);
    EXPECT_EQ(rowsAtKeyWaits[0].rfind("Datei gegen Zugriff gesperrt !", 0), 0u);
  }
}

}  // namespace
}  // namespace frame

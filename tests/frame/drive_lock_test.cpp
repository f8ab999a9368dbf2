#include "frame/drive_lock.h"

#include <gtest/gtest.h>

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
  bool run() {
    ++runs;
    std::string bytes(5, ' ');
    if (!state.files.readAt("A:QUELLE.DAT", 0, std::span(bytes)).ok()) return false;
    return state.files.writeAt("A:ZIEL.DAT", 0, bytes).ok();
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

  EXPECT_TRUE(underDriveLock(state, LockKind::exclusive, [&] { return run(); }));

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

  EXPECT_FALSE(underDriveLock(state, LockKind::shared, [&] { return run(); }));

  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(machine.fileExists(machine.dir('A') / "ZIEL.DAT"));
  EXPECT_EQ(locksAtKeyWaits, std::vector<int>{0});
  EXPECT_TRUE(state.errorPolicy.gaveUp());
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

    const bool done = underDriveLock(state, LockKind::exclusive, [&] {
      const bool first = state.files.writeAt("A:EINS.DAT", 0, std::string_view("1")).ok();
      const bool second = state.files.writeAt("A:ZWEI.DAT", 0, std::string_view("2")).ok();
      return first && second;
    });

    EXPECT_EQ(done, retry);
    EXPECT_EQ(machine.fileExists(machine.dir('A') / "ZWEI.DAT"), retry);
    EXPECT_EQ(machine.dos.calls(FileOperation::write), retry ? 3 : 1);
  }
}

// A program stopped by an exception inside an operation (a signal, the
// machine of a test) may go on with the next: nothing stays held back.
TEST_F(TwoStepOperation, AnOperationLeftByAnExceptionLeavesNothingBehind) {
  machine.dos.injectFault(FileOperation::write, DosError::diskError);
  EXPECT_THROW(underDriveLock(state, LockKind::exclusive,
                              [&]() -> bool {
                                (void)run();
                                throw std::runtime_error("stopped");
                              }),
               std::runtime_error);

  EXPECT_TRUE(underDriveLock(state, LockKind::exclusive, [&] { return run(); }));
  EXPECT_EQ(target(), "Daten");
  EXPECT_EQ(machine.locks.driveLocksHeld(), 0);
  EXPECT_TRUE(rowsAtKeyWaits.empty());
}

// Only the outermost operation lets the lock go, so only it may show the
// message and start again: an inner one ends, and the outer one with it.
TEST_F(TwoStepOperation, InsideAnotherOperationTheConditionWaitsForTheOuterOneToLetGo) {
  machine.dos.injectFault(FileOperation::write, DosError::writeProtected);
  machine.console.type(" ");
  int outerRuns = 0;
  bool innerResultAtFirstRun = true;

  const bool done = underDriveLock(state, LockKind::exclusive, [&] {
    ++outerRuns;
    const bool inner = underDriveLock(state, LockKind::exclusive, [&] { return run(); });
    if (outerRuns == 1) innerResultAtFirstRun = inner;
    return inner;
  });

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

  EXPECT_FALSE(underDriveLock(state, LockKind::shared, [&] { return run(); }));

  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(rowsAtKeyWaits.empty());
}

// What the policy held back is shown once; an operation after it starts
// with nothing held back.
TEST_F(TwoStepOperation, TheNextOperationStartsAfresh) {
  machine.dos.injectFault(FileOperation::write, DosError::diskFull, 2);
  machine.console.type(" ").pressChar(kEsc);

  EXPECT_FALSE(underDriveLock(state, LockKind::exclusive, [&] { return run(); }));
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(underDriveLock(state, LockKind::exclusive, [&] { return run(); }));

  EXPECT_EQ(runs, 3);
  EXPECT_EQ(rowsAtKeyWaits.size(), 2u);
  EXPECT_FALSE(state.errorPolicy.retryHeldBack());
  EXPECT_EQ(target(), "Daten");
}

}  // namespace
}  // namespace frame

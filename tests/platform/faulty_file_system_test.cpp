/*
 * Tests a file system wrapper that passes calls on to an in-memory one and can make them fail,
 * count them or stop them. Each test arms the wrapper, makes calls through it, then checks the
 * returned errors and counters. Several also look straight into the memory behind it, to tell a
 * call that was held back from one that got through.
 */
#include "platform/faulty_file_system.h"

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"

namespace platform {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The order of the members matters: they are initialised as declared, and files is built on
// memory. GoogleTest makes a new fixture for each test, so faults, counters and files do not carry
// over.
struct Faulty : ::testing::Test {
  MemoryFileSystem memory;
  FaultyFileSystem files{memory};
};

TEST_F(Faulty, InjectedFaultsFailTheChosenOperationTheChosenNumberOfTimes) {
  files.injectFault(FileOperation::write, DosError::writeProtected, 2);
  EXPECT_EQ(files.writeAt("A.TXT", 0, bytesOf("x")).error, DosError::writeProtected);
  EXPECT_EQ(files.writeAt("A.TXT", 0, bytesOf("x")).error, DosError::writeProtected);
  EXPECT_FALSE(memory.isFile(memory.home() / "A.TXT")) << "a failed call reaches nothing behind";
  EXPECT_TRUE(files.writeAt("A.TXT", 0, bytesOf("x")).ok());
  // The count takes in failed calls too: two refused and one passed make 3.
  EXPECT_EQ(files.calls(FileOperation::write), 3);
}

TEST_F(Faulty, AnInjectedFaultCanWaitForALaterCall) {
  // One failure after two calls let through: A to B and B to C pass, the third rename fails and
  // leaves C.TXT in place, so the fourth can still move it.
  files.injectFault(FileOperation::rename, DosError::diskError, 1, 2);
  ASSERT_TRUE(files.writeAt("A.TXT", 0, bytesOf("x")).ok());
  EXPECT_TRUE(files.rename("A.TXT", "B.TXT").ok());
  EXPECT_TRUE(files.rename("B.TXT", "C.TXT").ok());
  EXPECT_EQ(files.rename("C.TXT", "D.TXT").error, DosError::diskError);
  EXPECT_TRUE(files.rename("C.TXT", "D.TXT").ok());
  EXPECT_TRUE(files.exists("D.TXT"));
}

TEST_F(Faulty, FreeSpaceCanBeLimited) {
  files.limitFreeSpace(1000);
  std::uint64_t free = 0;
  ASSERT_TRUE(files.freeSpace('A', free).ok());
  EXPECT_EQ(free, 1000u);
}

// Only calls that change the files count; reading an existing file does
// not, reading a missing one creates it and does.
TEST_F(Faulty, ChangingCallsAreCounted) {
  std::array<std::uint8_t, 4> buffer{};
  std::uint64_t length = 0;
  std::vector<std::string> names;
  ASSERT_TRUE(files.writeAt("A:X.DAT", 0, bytesOf("abcd")).ok());
  ASSERT_TRUE(files.readAt("A:X.DAT", 0, buffer).ok());
  ASSERT_TRUE(files.length("A:X.DAT", length).ok());
  ASSERT_TRUE(files.list('A', "*.*", names).ok());
  EXPECT_EQ(files.changes(), 1);
  (void)files.readAt("A:NEU.DAT", 0, buffer);  // a missing file: read as empty, not made
  (void)files.length("A:NEU.DAT", length);
  EXPECT_EQ(files.changes(), 1);
  EXPECT_FALSE(memory.isFile(memory.driveDirectory('A') / "NEU.DAT"));
  ASSERT_TRUE(files.rename("A:X.DAT", "A:Y.DAT").ok());
  ASSERT_TRUE(files.makeDirectory("A:\\SUB").ok());
  ASSERT_TRUE(files.removeDirectory("A:\\SUB").ok());
  ASSERT_TRUE(files.remove("A:Y.DAT").ok());
  ASSERT_TRUE(files.writeAt("A:NEU.DAT", 0, bytesOf("n")).ok());
  ASSERT_TRUE(files.removeMatching("A:*.DAT").ok());
  // One write before, then rename, make directory, remove directory, remove, write and
  // removeMatching: 1 + 6 = 7.
  EXPECT_EQ(files.changes(), 7);
}

TEST_F(Faulty, AStoppedMachineLetsNothingMoreThrough) {
  ASSERT_TRUE(files.writeAt("A:EINS.DAT", 0, bytesOf("1")).ok());
  // The allowance runs from this call, so the earlier write of EINS.DAT does not use it up:
  // ZWEI.DAT still passes and DREI.DAT throws.
  files.stopAfterChanges(1);
  ASSERT_TRUE(files.writeAt("A:ZWEI.DAT", 0, bytesOf("2")).ok());
  EXPECT_THROW((void)files.writeAt("A:DREI.DAT", 0, bytesOf("3")), MachineStopped);
  EXPECT_TRUE(files.stopped());
  std::array<std::uint8_t, 1> buffer{};
  EXPECT_THROW((void)files.readAt("A:EINS.DAT", 0, buffer), MachineStopped);
  EXPECT_THROW(files.exists("A:EINS.DAT"), MachineStopped);
  EXPECT_EQ(memory.entries(memory.driveDirectory('A')), (std::vector<std::string>{"EINS.DAT", "ZWEI.DAT"}));

  files.restart();
  EXPECT_TRUE(files.exists("A:EINS.DAT"));
  EXPECT_TRUE(files.writeAt("A:DREI.DAT", 0, bytesOf("3")).ok());
}

TEST_F(Faulty, StoppingAfterNoChangeKeepsEverythingAsItWas) {
  ASSERT_TRUE(files.writeAt("A:EINS.DAT", 0, bytesOf("1")).ok());
  // With an allowance of 0 the very first change throws, before it reaches the memory.
  files.stopAfterChanges(0);
  EXPECT_THROW((void)files.remove("A:EINS.DAT"), MachineStopped);
  EXPECT_EQ(memory.contents(memory.driveDirectory('A') / "EINS.DAT"), "1");
}

}  // namespace
}  // namespace platform

/*
 * Checks the file layer on temporary directories that stand for drives: names regardless of case,
 * reads and writes at an offset, and error codes. Faults can also be injected by operation, which
 * lets other tests provoke disk errors without a broken disk.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TempDirectory;

// Only a view, without the terminating zero of a literal. The text must outlive the call that uses
// it.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(DosFiles, NamesAreFoundInAnyCaseAndNewFilesKeepTheProgramsCase) {
  TempDirectory root;
  std::ofstream(root.path() / "FORMNAM.DAT") << "x";
  DosFiles files(root.path(), {{'A', root.path()}});
  // The result carries the spelling found on disk, not the one asked for. On a case-sensitive file
  // system any other path would name a different file.
  EXPECT_EQ(files.resolve("A:FormNam.dat"), root.path() / "FORMNAM.DAT");
  ASSERT_TRUE(files.writeAt("A:rechn1.TXT", 0, bytesOf("abc")).ok());
  EXPECT_TRUE(std::filesystem::exists(root.path() / "rechn1.TXT"));
  std::vector<std::string> names;
  ASSERT_TRUE(files.list('A', "*.txt", names).ok());
  EXPECT_EQ(names, std::vector<std::string>{"rechn1.TXT"});
}

TEST(DosFiles, WritesInPlaceWithoutTruncatingAndShortReadsSayHowMuchCame) {
  TempDirectory root;
  DosFiles files(root.path());
  ASSERT_TRUE(files.writeAt("X.BIN", 0, bytesOf("0123456789")).ok());
  // Bytes 3 and 4 become "ab", and the old bytes from 5 on stay.
  ASSERT_TRUE(files.writeAt("X.BIN", 3, bytesOf("ab")).ok());
  std::array<std::uint8_t, 20> buffer{};
  const auto result = files.readAt("X.BIN", 0, buffer);
  // Asking for 20 bytes of a 10-byte file is reported as ignore, not none, so callers must look at
  // the count to use what came.
  EXPECT_EQ(result.error, DosError::ignore);
  EXPECT_EQ(result.count, 10u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 10), "012ab56789");
}

TEST(DosFiles, ReadingAMissingFileCreatesItEmpty) {
  TempDirectory root;
  DosFiles files(root.path());
  std::array<std::uint8_t, 10> buffer{};
  // An offset beyond the end of the new, empty file simply yields no bytes.
  EXPECT_EQ(files.readAt("FORM.CON", 200, buffer).count, 0u);
  EXPECT_TRUE(files.exists("FORM.CON"));
}

TEST(DosFiles, AMissingDriveDirectoryIsADriveNotReady) {
  TempDirectory root;
  DosFiles files(root.path(), {{'B', root.path() / "stick"}});
  std::array<std::uint8_t, 1> buffer{};
  EXPECT_EQ(files.readAt("B:FormNam.dat", 0, buffer).error, DosError::driveNotReady);
  // The same object must notice the directory once it appears, as with a medium put in later.
  std::filesystem::create_directory(root.path() / "stick");
  EXPECT_EQ(files.readAt("B:FormNam.dat", 0, buffer).count, 0u);
}

TEST(DosFiles, OperatingSystemConditionsMapOntoTheProgramsCodes) {
  const std::pair<int, DosError> cases[] = {
      {ENOENT, DosError::driveNotReady}, {EROFS, DosError::writeProtected}, {EIO, DosError::diskError},
      {EACCES, DosError::locked},        {ENOSPC, DosError::diskFull},      {EDQUOT, DosError::diskFull},
      {EINVAL, DosError::ignore},        {EISDIR, DosError::ignore},
  };
  for (auto [error, code] : cases) EXPECT_EQ(dosErrorFromErrno(error), code) << error;
}

TEST(DosFiles, InjectedFaultsFailTheChosenOperationTheChosenNumberOfTimes) {
  TempDirectory root;
  DosFiles files(root.path());
  // The last number is how many calls fail. Failed calls count as calls too: two failures and one
  // success make three.
  files.injectFault(FileOperation::write, DosError::writeProtected, 2);
  EXPECT_EQ(files.writeAt("A.TXT", 0, bytesOf("x")).error, DosError::writeProtected);
  EXPECT_EQ(files.writeAt("A.TXT", 0, bytesOf("x")).error, DosError::writeProtected);
  EXPECT_TRUE(files.writeAt("A.TXT", 0, bytesOf("x")).ok());
  EXPECT_EQ(files.calls(FileOperation::write), 3);
}

TEST(DosFiles, AnInjectedFaultCanWaitForALaterCall) {
  TempDirectory root;
  DosFiles files(root.path());
  // One failure after two calls have passed, so the third rename fails. The write before it is
  // another operation and does not use up the delay.
  files.injectFault(FileOperation::rename, DosError::diskError, 1, 2);
  ASSERT_TRUE(files.writeAt("A.TXT", 0, bytesOf("x")).ok());
  EXPECT_TRUE(files.rename("A.TXT", "B.TXT").ok());
  EXPECT_TRUE(files.rename("B.TXT", "C.TXT").ok());
  EXPECT_EQ(files.rename("C.TXT", "D.TXT").error, DosError::diskError);
  // Succeeds only because the failed rename left C.TXT where it was.
  EXPECT_TRUE(files.rename("C.TXT", "D.TXT").ok());
  EXPECT_TRUE(files.exists("D.TXT"));
}

TEST(DosFiles, PatternsMatchRegardlessOfCase) {
  EXPECT_TRUE(matchesPattern("rechn1.DAT", "*.dat"));
  EXPECT_TRUE(matchesPattern("BEISP2.TXT", "beisp?.*"));
  EXPECT_FALSE(matchesPattern("rechn1.DAT", "*.TXT"));
}

}  // namespace
}  // namespace platform

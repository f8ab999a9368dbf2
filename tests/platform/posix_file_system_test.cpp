#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TempDirectory;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PosixFileSystem, NamesAreFoundInAnyCaseAndNewFilesKeepTheProgramsCase) {
  TempDirectory root;
  std::ofstream(root.path() / "FORMNAM.DAT") << "x";
  PosixFileSystem files(root.path(), {{'A', root.path()}});
  EXPECT_EQ(files.resolve("A:FormNam.dat"), root.path() / "FORMNAM.DAT");
  ASSERT_TRUE(files.writeAt("A:rechn1.TXT", 0, bytesOf("abc")).ok());
  EXPECT_TRUE(std::filesystem::exists(root.path() / "rechn1.TXT"));
  std::vector<std::string> names;
  ASSERT_TRUE(files.list('A', "*.txt", names).ok());
  EXPECT_EQ(names, std::vector<std::string>{"rechn1.TXT"});
}

TEST(PosixFileSystem, WritesInPlaceWithoutTruncatingAndShortReadsSayHowMuchCame) {
  TempDirectory root;
  PosixFileSystem files(root.path());
  ASSERT_TRUE(files.writeAt("X.BIN", 0, bytesOf("0123456789")).ok());
  ASSERT_TRUE(files.writeAt("X.BIN", 3, bytesOf("ab")).ok());
  std::array<std::uint8_t, 20> buffer{};
  const auto result = files.readAt("X.BIN", 0, buffer);
  EXPECT_EQ(result.error, DosError::ignore);
  EXPECT_EQ(result.count, 10u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 10), "012ab56789");
}

TEST(PosixFileSystem, ReadingAMissingFileCreatesItEmpty) {
  TempDirectory root;
  PosixFileSystem files(root.path());
  std::array<std::uint8_t, 10> buffer{};
  EXPECT_EQ(files.readAt("FORM.CON", 200, buffer).count, 0u);
  EXPECT_TRUE(files.exists("FORM.CON"));
}

TEST(PosixFileSystem, AMissingDriveDirectoryIsADriveNotReady) {
  TempDirectory root;
  PosixFileSystem files(root.path(), {{'B', root.path() / "stick"}});
  std::array<std::uint8_t, 1> buffer{};
  EXPECT_EQ(files.readAt("B:FormNam.dat", 0, buffer).error, DosError::driveNotReady);
  std::filesystem::create_directory(root.path() / "stick");
  EXPECT_EQ(files.readAt("B:FormNam.dat", 0, buffer).count, 0u);
}

TEST(PosixFileSystem, OperatingSystemConditionsMapOntoTheProgramsCodes) {
  const std::pair<int, DosError> cases[] = {
      {ENOENT, DosError::driveNotReady}, {EROFS, DosError::writeProtected}, {EIO, DosError::diskError},
      {EACCES, DosError::locked},        {ENOSPC, DosError::diskFull},      {EDQUOT, DosError::diskFull},
      {EINVAL, DosError::ignore},        {EISDIR, DosError::ignore},
  };
  for (auto [error, code] : cases) EXPECT_EQ(dosErrorFromErrno(error), code) << error;
  // No write access: the diskette's tab when the directory cannot be
  // written either, a file locked by its owner otherwise.
  EXPECT_EQ(dosErrorFromErrno(EACCES, false), DosError::writeProtected);
  EXPECT_EQ(dosErrorFromErrno(EACCES, true), DosError::locked);
}

TEST(PosixFileSystem, PatternsMatchRegardlessOfCase) {
  EXPECT_TRUE(matchesPattern("rechn1.DAT", "*.dat"));
  EXPECT_TRUE(matchesPattern("BEISP2.TXT", "beisp?.*"));
  EXPECT_FALSE(matchesPattern("rechn1.DAT", "*.TXT"));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PosixFileSystemDirectories, BackslashNamesReachSubdirectoriesInAnyCase) {
  TempDirectory root;
  fs::create_directory(root.path() / "formhd");
  std::ofstream(root.path() / "formhd" / "FormNam.DAT") << "x";
  PosixFileSystem files(root.path(), {{'C', root.path()}});
  EXPECT_EQ(files.resolve("C:\\FORMHD\\formnam.DAT"), root.path() / "formhd" / "FormNam.DAT");
  EXPECT_EQ(files.resolve("c:FORMHD\\FORMNAM.DAT"), root.path() / "formhd" / "FormNam.DAT");
  EXPECT_TRUE(files.exists("C:\\FORMHD\\FORMNAM.DAT"));
  EXPECT_EQ(files.resolve("C:\\NEU\\A.TXT"), root.path() / "NEU" / "A.TXT");
}

TEST(PosixFileSystemDirectories, MakeAndRemoveDirectoryLikeMdAndRd) {
  TempDirectory root;
  PosixFileSystem files(root.path(), {{'C', root.path() / "c"}, {'D', root.path() / "missing"}});
  fs::create_directory(root.path() / "c");
  EXPECT_TRUE(files.makeDirectory("C:\\FORMHD").ok());
  EXPECT_TRUE(fs::is_directory(root.path() / "c" / "FORMHD"));
  EXPECT_EQ(files.makeDirectory("c:\\formhd").error, DosError::ignore);  // already there
  EXPECT_EQ(files.makeDirectory("D:\\FORMHD").error, DosError::driveNotReady);

  std::ofstream(root.path() / "c" / "FORMHD" / "EIGEN.DOC") << "x";
  EXPECT_EQ(files.removeDirectory("C:\\FORMHD").error, DosError::ignore);  // still holds a file
  EXPECT_TRUE(fs::exists(root.path() / "c" / "FORMHD" / "EIGEN.DOC"));
  fs::remove(root.path() / "c" / "FORMHD" / "EIGEN.DOC");
  EXPECT_TRUE(files.removeDirectory("C:\\FORMHD").ok());
  EXPECT_FALSE(fs::exists(root.path() / "c" / "FORMHD"));
  EXPECT_EQ(files.removeDirectory("C:\\FORMHD").error, DosError::ignore);
}

TEST(PosixFileSystemDirectories, CopyReplacesTheTargetWholeAndKeepsPermissions) {
  TempDirectory root;
  fs::create_directories(root.path() / "c" / "FORMHD");
  const fs::path source = root.path() / "belegix";
  std::ofstream(source, std::ios::binary) << std::string(70000, 'p') << "end";
  fs::permissions(source, fs::perms::owner_all | fs::perms::group_read);
  std::ofstream(root.path() / "c" / "FORMHD" / "BELEGIX") << std::string(100000, 'o');
  PosixFileSystem files(root.path(), {{'C', root.path() / "c"}});

  const auto copied = files.copyFile(source, "C:\\FORMHD\\belegix");
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(copied.count, 70003u);
  const fs::path target = root.path() / "c" / "FORMHD" / "BELEGIX";  // the existing name in its case
  EXPECT_EQ(contentOf(target), std::string(70000, 'p') + "end");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all | fs::perms::group_read);
  EXPECT_FALSE(fs::exists(root.path() / "c" / "FORMHD" / "BELEGIX.$$$"));

  EXPECT_EQ(files.copyFile(root.path() / "KEINE.DAT", "C:\\FORMHD\\KEINE.DAT").error, DosError::ignore);
  EXPECT_FALSE(files.exists("C:\\FORMHD\\KEINE.DAT"));
  // A missing directory on a ready drive is nothing to retry.
  EXPECT_EQ(files.copyFile(source, "C:\\ANDERS\\belegix").error, DosError::ignore);
}

TEST(PosixFileSystemDirectories, RemoveMatchingDeletesByPatternOnlyInTheNamedDirectory) {
  TempDirectory root;
  fs::create_directories(root.path() / "c" / "FORMHD");
  for (const char* name : {"RECHN1.DAT", "beisp2.dat", "RECHN1.TXT", "KUNDE.PCH"})
    std::ofstream(root.path() / "c" / "FORMHD" / name) << "x";
  std::ofstream(root.path() / "c" / "OBEN.DAT") << "x";
  PosixFileSystem files(root.path(), {{'C', root.path() / "c"}});
  const auto removed = files.removeMatching("C:\\FORMHD\\*.DAT");
  EXPECT_TRUE(removed.ok());
  EXPECT_EQ(removed.count, 2u);
  EXPECT_FALSE(fs::exists(root.path() / "c" / "FORMHD" / "beisp2.dat"));
  EXPECT_TRUE(fs::exists(root.path() / "c" / "FORMHD" / "RECHN1.TXT"));
  EXPECT_TRUE(fs::exists(root.path() / "c" / "OBEN.DAT"));
  EXPECT_EQ(files.removeMatching("C:\\FORMHD\\*.DAT").error, DosError::ignore);
  EXPECT_EQ(files.removeMatching("C:\\FEHLT\\*.DAT").error, DosError::ignore);
}

}  // namespace
}  // namespace platform

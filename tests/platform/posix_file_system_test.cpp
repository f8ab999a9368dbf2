#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <tuple>

#include "support/test_machine.h"

namespace platform {
namespace {

using testing_support::TempDirectory;

TEST(PosixFileSystem, OperatingSystemConditionsMapOntoTheProgramsCodes) {
  const std::pair<int, DosError> cases[] = {
      {ENOENT, DosError::driveNotReady}, {EROFS, DosError::writeProtected}, {EIO, DosError::diskError},
      {EACCES, DosError::locked},        {ENOSPC, DosError::diskFull},      {EDQUOT, DosError::diskFull},
      {EINVAL, DosError::other},        {EISDIR, DosError::other},
  };
  for (auto [error, code] : cases) EXPECT_EQ(dosErrorFromErrno(error), code) << error;
  // No write access: the diskette's tab when the directory cannot be
  // written either, a file locked by its owner otherwise.
  EXPECT_EQ(dosErrorFromErrno(EACCES, false), DosError::writeProtected);
  EXPECT_EQ(dosErrorFromErrno(EACCES, true), DosError::locked);
}

TEST(PosixFileSystem, PatternsMatchRegardlessOfCase) {
  EXPECT_TRUE(matchesPattern("rechn1.DAT", "*.dat"));
  // The ? takes the single "2", and the * after the dot any extension.
  EXPECT_TRUE(matchesPattern("BEISP2.TXT", "beisp?.*"));
  EXPECT_FALSE(matchesPattern("rechn1.DAT", "*.TXT"));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so comparing with a non-empty text also catches a
// missing one.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PosixFileSystemDirectories, BackslashNamesReachSubdirectoriesInAnyCaseOrStayAsWritten) {
  TempDirectory root;
  fs::create_directory(root.path() / "formhd");
  std::ofstream(root.path() / "formhd" / "FormNam.DAT") << "x";
  // The first path is the home for names without a drive, the map gives each drive letter its
  // directory.
  PosixFileSystem files(root.path(), {{'C', root.path()}});
  EXPECT_EQ(files.resolve("C:\\FORMHD\\formnam.DAT"), root.path() / "formhd" / "FormNam.DAT");
  EXPECT_EQ(files.resolve("c:FORMHD\\FORMNAM.DAT"), root.path() / "formhd" / "FormNam.DAT");
  // Nothing on the drive matches either part, so both keep the case they were written in.
  EXPECT_EQ(files.resolve("C:\\NEU\\A.TXT"), root.path() / "NEU" / "A.TXT");
}

// A copy belongs to the user who makes it: its access rights come from the
// umask (executable when the source is), not from a source that may be
// read-only in the distribution, so the other users of a drive can replace it.
TEST(PosixFileSystemDirectories, CopyReplacesTheTargetWholeWithAccessRightsFromTheUmask) {
  const struct {
    fs::perms source;
    mode_t umask;
    int target;
  } cases[] = {
      {fs::perms::owner_all | fs::perms::group_read, 002, 0775},
      {fs::perms::owner_all | fs::perms::group_read, 022, 0755},
      {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, 002, 0664},
      {fs::perms::owner_read | fs::perms::owner_write, 022, 0644},
  };
  for (const auto& c : cases) {
    TempDirectory root;
    fs::create_directories(root.path() / "c" / "FORMHD");
    const fs::path source = root.path() / "belegix";
    std::ofstream(source, std::ios::binary) << std::string(70000, 'p') << "end";
    fs::permissions(source, c.source);
    std::ofstream(root.path() / "c" / "FORMHD" / "BELEGIX") << std::string(100000, 'o');
    fs::permissions(root.path() / "c" / "FORMHD" / "BELEGIX", fs::perms::owner_read);
    PosixFileSystem files(root.path(), {{'C', root.path() / "c"}});

    const mode_t previous = ::umask(c.umask);
    const auto copied = files.copyFile(source, "C:\\FORMHD\\belegix");
    ::umask(previous);
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied.count, 70003u);
    const fs::path target = root.path() / "c" / "FORMHD" / "BELEGIX";  // the existing name in its case
    EXPECT_EQ(contentOf(target), std::string(70000, 'p') + "end");
    EXPECT_EQ(int(fs::status(target).permissions()), c.target) << "source " << int(c.source) << " umask " << c.umask;
    EXPECT_FALSE(fs::exists(root.path() / "c" / "FORMHD" / "BELEGIX.$$$"));

    EXPECT_EQ(files.copyFile(root.path() / "KEINE.DAT", "C:\\FORMHD\\KEINE.DAT").error, DosError::other);
    EXPECT_FALSE(files.exists("C:\\FORMHD\\KEINE.DAT"));
    // A missing directory on a ready drive is nothing to retry.
    EXPECT_EQ(files.copyFile(source, "C:\\ANDERS\\belegix").error, DosError::other);
  }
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
  EXPECT_EQ(files.removeMatching("C:\\FORMHD\\*.DAT").error, DosError::other);
  EXPECT_EQ(files.removeMatching("C:\\FEHLT\\*.DAT").error, DosError::other);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

namespace fs = std::filesystem;

// Users of one shared drive write each other's files: what the program
// creates takes its access rights from the umask, as any file a user makes.
TEST(PosixFileSystemDirectories, NewFilesAndDirectoriesFollowTheUmask) {
  // New files start from 0666 and directories from 0777, less the bits of the mask: with 022 that
  // leaves 0644 and 0755.
  for (const auto& [mask, file, directory] : {std::tuple{mode_t(002), 0664, 0775}, std::tuple{mode_t(022), 0644, 0755}}) {
    TempDirectory root;
    PosixFileSystem files(root.path(), {{'A', root.path()}});
    // The umask belongs to the whole process. The results are therefore kept in variables and
    // asserted only after it is set back, as a failing ASSERT leaves the test at once and would
    // pass the changed mask on to later tests.
    const mode_t previous = ::umask(mask);
    const std::uint8_t byte = 'x';
    const bool written = files.writeAt("A:NEU.DAT", 0, {&byte, 1}).ok();
    const bool made = files.makeDirectory("A:\\FORMHD").ok();
    ::umask(previous);
    ASSERT_TRUE(written && made);
    EXPECT_EQ(int(fs::status(root.path() / "NEU.DAT").permissions()), file) << "umask " << mask;
    EXPECT_EQ(int(fs::status(root.path() / "FORMHD").permissions()), directory) << "umask " << mask;
  }
}

}  // namespace
}  // namespace platform

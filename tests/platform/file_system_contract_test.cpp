// One set of expectations for every file system the program can run on:
// the machine's disk and the drives in memory that tests and fuzzing use.
// Conditions are made for real on the disk where the kernel can be brought
// to report them without privileges beyond the test's: a missing drive
// directory, a file or directory without write access (as an unprivileged
// user when the test runs as root, since permissions do not bind root),
// /dev/full for a full disk and /proc/self/mem for a failing read. A
// read-only file system is a read-only bind mount of the drive, which needs
// root; without it the disk case is skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forwarding_file_system.h"
#include "platform/memory_file_system.h"
#include "platform/posix_file_system.h"
#include "support/drive_files.h"
#include "support/read_only_mount.h"
#include "support/temp_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The span points into the caller's text and owns nothing, so the text must outlive the call it is
// passed to. The string literals used here do.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Holds the drives as real directories below a temporary root. It offers the same method names as
// MemoryDrives, because the typed tests call both through templates and there is no common base
// class. The helpers change the directories directly, past the file system under test, so a test
// can compare the two views.
class DiskDrives {
 public:
  // root_ is declared before files_, so the temporary directory already exists when the drive
  // directories are made below it and handed to the file system.
  DiskDrives() : files_(root_.path() / "home", testing_support::makeDrives(root_.path())) {
    // An unprivileged user must reach the drives.
    fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // fs::permissions sets the mode exactly, whereas the mode given at creation is cut down by the
    // umask. Each drive from A to F is therefore opened to every user explicitly.
    for (char drive = 'A'; drive <= 'F'; ++drive) fs::permissions(dir(drive), fs::perms::all);
  }
  FileSystem& files() { return files_; }
  // The tests also pass a blank as the drive, which means the home directory where names without a
  // drive letter lie.
  fs::path dir(char drive) const { return testing_support::driveDirectory(root_.path(), drive); }
  void put(char drive, const std::string& name, std::string_view bytes) {
    testing_support::writeWholeFile(dir(drive) / name, bytes);
  }
  void makeDirectory(char drive, const std::string& name) { fs::create_directory(dir(drive) / name); }
  // Looks for exactly the given spelling, unlike the file system under test, so it also proves in
  // which case a name was stored. A missing file gives nullopt and an empty one gives "", which
  // the tests tell apart.
  std::optional<std::string> contents(char drive, const std::string& name) const {
    if (!fs::is_regular_file(dir(drive) / name)) return std::nullopt;
    return testing_support::readWholeFile(dir(drive) / name);
  }
  // Taking the drive away deletes everything on it. When it comes back it is an empty directory,
  // so a test must put its files there again.
  void setDriveReady(char drive, bool ready) {
    if (ready)
      fs::create_directory(dir(drive));
    else
      fs::remove_all(dir(drive));
  }
  // Without write access the mode is 0404. No class of user has the write bit then, so the owner
  // is refused as well as a stranger.
  void setFileWritable(char drive, const std::string& name, bool writable) {
    fs::permissions(dir(drive) / name, writable ? fs::perms::all : fs::perms::owner_read | fs::perms::others_read);
  }
  void setDirectoryWritable(char drive, bool writable) {
    fs::permissions(dir(drive), writable ? fs::perms::all : fs::perms::owner_all | fs::perms::others_read |
                                                                fs::perms::others_exec);
  }
  // The link gives the device an ordinary name on the drive. It can be found and opened like any
  // file, and only the write itself fails, with ENOSPC.
  void makeFull(char drive, const std::string& name) { fs::create_symlink("/dev/full", dir(drive) / name); }
  // The offset in this file is a memory address of the process. A read at offset 0 meets the
  // unmapped page at address zero and fails with EIO, although opening the file succeeded.
  void makeDamaged(char drive, const std::string& name) { fs::create_symlink("/proc/self/mem", dir(drive) / name); }
  // Empty when the drive is write-protected now, else why it could not be.
  std::string writeProtect(char drive) {
    // The mount lasts as long as its object, so it is kept in a member until the fixture goes. It
    // has to be released before the directory below it can be deleted.
    readOnly_.emplace_back(std::make_unique<testing_support::ReadOnlyMount>(dir(drive)));
    return readOnly_.back()->problem();
  }

  // Runs a call as a user whom permissions bind.
  DosError unprivileged(const std::function<DosError()>& call) {
    // Permissions already bind an ordinary user, so the call can run in this process.
    if (::geteuid() != 0) return call();
    // Giving up root cannot be undone, so a child process does it and the test itself stays root.
    // Only the returned code comes back: whatever the call changes in memory is lost with the
    // child, while its changes on the disk stay.
    const pid_t child = ::fork();
    if (child == 0) {
      // The group goes first, since after setuid the process would no longer be allowed to change
      // it. The child leaves through _exit so that no destructors or exit handlers run there; a
      // normal exit could flush inherited output a second time.
      const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
      ::_exit(dropped ? static_cast<int>(call()) : 255);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status carries the DosError as a number. A child that could not drop its rights or
    // was ended by a signal gives 255 instead of a result of the call.
    return static_cast<DosError>(WIFEXITED(status) ? WEXITSTATUS(status) : 255);
  }

 private:
  // Members are destroyed in reverse order, so being first makes the directory outlive the file
  // system and the mounts that use it.
  testing_support::TempDirectory root_;
  PosixFileSystem files_;
  std::vector<std::unique_ptr<testing_support::ReadOnlyMount>> readOnly_;  // let go before root_ goes
};

// Offers the same methods as DiskDrives over a file system in memory. Conditions that need
// permissions, devices or mounts on the disk are switched on through its setters here, so they
// need no rights and no test has to be skipped.
class MemoryDrives {
 public:
  FileSystem& files() { return files_; }
  fs::path dir(char drive) const { return files_.driveDirectory(drive); }
  void put(char drive, const std::string& name, std::string_view bytes) { files_.put(dir(drive) / name, bytes); }
  void makeDirectory(char drive, const std::string& name) { files_.makeDirectories(dir(drive) / name); }
  std::optional<std::string> contents(char drive, const std::string& name) const {
    return files_.contents(dir(drive) / name);
  }
  void setDriveReady(char drive, bool ready) { files_.setDriveReady(drive, ready); }
  void setFileWritable(char drive, const std::string& name, bool writable) {
    files_.setWritable(dir(drive) / name, writable);
  }
  void setDirectoryWritable(char drive, bool writable) { files_.setWritable(dir(drive), writable); }
  // The name is not needed, because the whole drive is made full rather than one file. The free
  // space is read back to make sure the condition holds before a test relies on it. A failing
  // ASSERT leaves only this helper, not the test that called it.
  void makeFull(char drive, const std::string&) {
    std::uint64_t free = 0;
    files_.setCapacity(drive, 0);
    ASSERT_TRUE(files_.freeSpace(drive, free).ok());
    ASSERT_EQ(free, 0u);
  }
  // The file is put there first so that there is something to mark as damaged.
  void makeDamaged(char drive, const std::string& name) {
    files_.put(dir(drive) / name, "");
    files_.setDamaged(dir(drive) / name, true);
  }
  // The empty string means success, as in DiskDrives, so the test goes on.
  std::string writeProtect(char drive) {
    files_.setWriteProtected(drive, true);
    return "";
  }
  // Write access is a mark in the memory file system and does not depend on the user of the
  // process. A forked child would also work on a copy of that memory.
  DosError unprivileged(const std::function<DosError()>& call) { return call(); }

 private:
  MemoryFileSystem files_;
};

// The same drives behind the forwarding base of the wrappers: every call
// must reach them unchanged and come back as they answered it.
template <class Drives>
class ForwardedDrives : public Drives {
 public:
  // This hides the function of the base class, which is not virtual. The fixture holds the drives
  // by their full type and so gets the forwarding object, while put, contents and the other
  // helpers still reach the drives directly.
  FileSystem& files() { return forwarding_; }

 private:
  // The qualified name matters: a plain files() would call the function above and bind the wrapper
  // to itself. The base class is complete by the time this member is initialized.
  ForwardingFileSystem forwarding_{Drives::files()};
};

// GoogleTest makes a new fixture for each test, so every test starts with fresh drives. The tests
// reach its members through this->, as names in a dependent base class are not found otherwise.
template <class Drives>
class FileSystemContract : public ::testing::Test {
 protected:
  Drives drives;
  FileSystem& files() { return drives.files(); }
  // Writes from offset 0 without shortening the file: "X" written over "abc" leaves "Xbc".
  DosError write(std::string_view name, std::string_view bytes) {
    return files().writeAt(name, 0, bytesOf(bytes)).error;
  }
};

using Implementations = ::testing::Types<DiskDrives, MemoryDrives, ForwardedDrives<DiskDrives>>;
// Gives the typed tests readable names in place of the index GoogleTest would use.
class Names {
 public:
  template <class T>
  static std::string GetName(int) {
    if constexpr (std::is_same_v<T, DiskDrives>) return "Disk";
    if constexpr (std::is_same_v<T, MemoryDrives>) return "Memory";
    return "ForwardedToDisk";
  }
};
TYPED_TEST_SUITE(FileSystemContract, Implementations, Names);

TYPED_TEST(FileSystemContract, NamesAreFoundInAnyCaseAndNewFilesKeepTheProgramsCase) {
  auto& d = this->drives;
  d.put('A', "FORMNAM.DAT", "head");
  d.makeDirectory('C', "formhd");
  d.put('C', "formhd/FormNam.DAT", "x");
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_TRUE(this->files().readAt("a:formnam.dat", 0, buffer).ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "head");
  EXPECT_TRUE(this->files().exists("C:\\FORMHD\\formnam.DAT"));
  // The resolved path carries the names as they are stored, with the directory in small letters,
  // not as the program spelled them.
  EXPECT_EQ(this->files().resolve("c:FORMHD\\FORMNAM.dat"), d.dir('C') / "formhd" / "FormNam.DAT");

  ASSERT_EQ(this->write("A:rechn1.TXT", "abc"), DosError::none);
  EXPECT_EQ(d.contents('A', "rechn1.TXT"), "abc");
  ASSERT_EQ(this->write("A:RECHN1.txt", "X"), DosError::none);  // the same file
  EXPECT_EQ(d.contents('A', "rechn1.TXT"), "Xbc");
  std::vector<std::string> names;
  // A single name in the list proves that the second write, spelled differently, made no second
  // file.
  ASSERT_TRUE(this->files().list('A', "*.txt", names).ok());
  EXPECT_EQ(names, std::vector<std::string>{"rechn1.TXT"});
}

TYPED_TEST(FileSystemContract, DrivesAreSeparateAndABareNameLiesInTheHome) {
  auto& d = this->drives;
  ASSERT_EQ(this->write("B:EINS.DAT", "b"), DosError::none);
  ASSERT_EQ(this->write("EINS.DAT", "h"), DosError::none);
  EXPECT_EQ(d.contents('B', "EINS.DAT"), "b");
  EXPECT_EQ(d.contents(' ', "EINS.DAT"), "h");
  EXPECT_FALSE(this->files().exists("C:EINS.DAT"));
  EXPECT_EQ(this->files().rename("B:EINS.DAT", "B:ZWEI.DAT").error, DosError::none);
  EXPECT_EQ(d.contents('B', "ZWEI.DAT"), "b");
  EXPECT_FALSE(this->files().exists("B:EINS.DAT"));
}

TYPED_TEST(FileSystemContract, ByteOffsetsShortReadsAndNoFileMadeByReading) {
  auto& files = this->files();
  ASSERT_EQ(this->write("X.BIN", "0123456789"), DosError::none);
  // The two bytes replace "3" and "4" and nothing else, so the file becomes 012ab56789 and stays
  // 10 bytes long.
  ASSERT_TRUE(files.writeAt("X.BIN", 3, bytesOf("ab")).ok());
  std::array<std::uint8_t, 20> buffer{};
  // The buffer asks for 20 bytes and the file has 10. A short read reports an error and still
  // delivers what there was, so callers have to look at the count too.
  const auto result = files.readAt("X.BIN", 0, buffer);
  EXPECT_EQ(result.error, DosError::other);
  EXPECT_EQ(result.count, 10u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 10), "012ab56789");
  std::array<std::uint8_t, 4> middle{};
  ASSERT_TRUE(files.readAt("X.BIN", 3, middle).ok());
  EXPECT_EQ(std::string(middle.begin(), middle.end()), "ab56");
  std::uint64_t length = 0;
  ASSERT_TRUE(files.length("X.BIN", length).ok());
  EXPECT_EQ(length, 10u);

  // A missing file reads as empty and is 0 bytes long; neither makes it.
  const auto missing = files.readAt("NEU.DAT", 200, buffer);
  EXPECT_EQ(missing.error, DosError::other);
  EXPECT_EQ(missing.count, 0u);
  // Starts at a value that cannot be right, so the 0 expected below must have been written by the
  // call.
  length = 99;
  EXPECT_TRUE(files.length("NEU.DAT", length).ok());
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(files.exists("NEU.DAT"));
  EXPECT_EQ(this->drives.contents(' ', "NEU.DAT"), std::nullopt);
}

TYPED_TEST(FileSystemContract, RenameReplacesRemoveMatchingCountsAndMissingThingsAreIgnored) {
  auto& files = this->files();
  ASSERT_EQ(this->write("C:ALT.DAT", "old"), DosError::none);
  ASSERT_EQ(this->write("C:NEU.$$$", "new"), DosError::none);
  // The target is found in any case and keeps its stored name: the new bytes are read back under
  // ALT.DAT.
  ASSERT_TRUE(files.rename("C:NEU.$$$", "C:alt.dat").ok());
  EXPECT_EQ(this->drives.contents('C', "ALT.DAT"), "new");
  EXPECT_EQ(files.rename("C:FEHLT.DAT", "C:X.DAT").error, DosError::other);
  EXPECT_EQ(files.remove("C:FEHLT.DAT").error, DosError::other);
  EXPECT_TRUE(files.flush("C:ALT.DAT").ok());
  EXPECT_EQ(files.flush("C:FEHLT.DAT").error, DosError::other);
  EXPECT_TRUE(files.flushDirectory("C:FEHLT.DAT").ok()) << "the directory is there to flush";

  ASSERT_EQ(this->write("C:B.DAT", "b"), DosError::none);
  ASSERT_EQ(this->write("C:B.TXT", "b"), DosError::none);
  // Matches ALT.DAT, which now holds the renamed bytes, and B.DAT, hence the count of 2. The same
  // pattern finds nothing the second time, and that is an error.
  const auto removed = files.removeMatching("C:*.dat");
  EXPECT_TRUE(removed.ok());
  EXPECT_EQ(removed.count, 2u);
  EXPECT_TRUE(files.exists("C:B.TXT"));
  EXPECT_EQ(files.removeMatching("C:*.DAT").error, DosError::other);

  EXPECT_TRUE(files.makeDirectory("C:\\FORMHD").ok());
  EXPECT_EQ(files.makeDirectory("c:\\formhd").error, DosError::other);
  // Only files count as existing; the directory made just above does not.
  EXPECT_FALSE(files.exists("C:FORMHD"));
  ASSERT_EQ(this->write("C:\\FORMHD\\EIGEN.DOC", "x"), DosError::none);
  EXPECT_EQ(files.removeDirectory("C:\\FORMHD").error, DosError::other);  // still holds a file
  ASSERT_TRUE(files.remove("C:\\FORMHD\\EIGEN.DOC").ok());
  EXPECT_TRUE(files.removeDirectory("C:\\FORMHD").ok());
  // A missing directory on a ready drive is nothing to retry.
  EXPECT_EQ(this->write("C:\\ANDERS\\X.DAT", "x"), DosError::other);
}

TYPED_TEST(FileSystemContract, AMissingDriveIsNotReadyUntilItComesBack) {
  auto& d = this->drives;
  auto& files = this->files();
  // The same calls on a ready drive answer a missing file with other or an empty result. Here the
  // missing drive must take precedence.
  d.setDriveReady('B', false);
  std::array<std::uint8_t, 1> buffer{};
  std::uint64_t bytes = 0;
  std::vector<std::string> names;
  EXPECT_EQ(files.readAt("B:FormNam.dat", 0, buffer).error, DosError::driveNotReady);
  EXPECT_EQ(this->write("B:FormNam.dat", "x"), DosError::driveNotReady);
  EXPECT_EQ(files.list('B', "*.DAT", names).error, DosError::driveNotReady);
  EXPECT_EQ(files.freeSpace('B', bytes).error, DosError::driveNotReady);
  EXPECT_EQ(files.makeDirectory("B:\\FORMHD").error, DosError::driveNotReady);
  EXPECT_EQ(files.flush("B:FormNam.dat").error, DosError::driveNotReady);
  EXPECT_EQ(files.flushDirectory("B:FormNam.dat").error, DosError::driveNotReady);
  d.setDriveReady('B', true);
  EXPECT_EQ(files.readAt("B:FormNam.dat", 0, buffer).count, 0u);
  EXPECT_TRUE(files.freeSpace('B', bytes).ok());
}

// No write access (EACCES): a write-protected diskette when the file's
// directory cannot be written either, a file locked against access when it
// can.
TYPED_TEST(FileSystemContract, NoWriteAccessTellsAProtectedDisketteFromALockedFile) {
  auto& d = this->drives;
  // Only the file loses write access and the directory of A keeps it, which makes the answer
  // locked.
  d.put('A', "GESPERRT.DAT", "old");
  d.setFileWritable('A', "GESPERRT.DAT", false);
  EXPECT_EQ(d.unprivileged([&] { return this->write("A:GESPERRT.DAT", "new"); }), DosError::locked);

  d.put('B', "FEST.DAT", "old");
  d.setFileWritable('B', "FEST.DAT", false);
  d.setDirectoryWritable('B', false);
  EXPECT_EQ(d.unprivileged([&] { return this->write("B:FEST.DAT", "new"); }), DosError::writeProtected);
  // There is no such file yet, so the refusal can only come from the directory.
  EXPECT_EQ(d.unprivileged([&] { return this->write("B:NEU.DAT", "new"); }), DosError::writeProtected);
  EXPECT_EQ(d.unprivileged([&] { return this->files().remove("B:FEST.DAT").error; }), DosError::writeProtected);
  EXPECT_EQ(d.unprivileged([&] { return this->files().rename("B:FEST.DAT", "B:X.DAT").error; }),
            DosError::writeProtected);
  d.setDirectoryWritable('B', true);
  EXPECT_EQ(d.contents('A', "GESPERRT.DAT"), "old");
  EXPECT_EQ(d.contents('B', "FEST.DAT"), "old");
  EXPECT_EQ(d.contents('B', "NEU.DAT"), std::nullopt);
}

TYPED_TEST(FileSystemContract, AFullDiskAndADamagedFileGiveTheirCodes) {
  auto& d = this->drives;
  d.makeFull('A', "VOLL.DAT");
  EXPECT_EQ(this->write("A:VOLL.DAT", "x"), DosError::diskFull);
  d.makeDamaged('A', "KAPUTT.DAT");
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(this->files().readAt("A:KAPUTT.DAT", 0, buffer).error, DosError::diskError);
}

TYPED_TEST(FileSystemContract, AWriteProtectedDisketteRefusesEveryChange) {
  auto& d = this->drives;
  // The file has to be there before the protection starts, since nothing can be put on the drive
  // afterwards.
  d.put('A', "ALT.DAT", "old");
  if (const std::string problem = d.writeProtect('A'); !problem.empty())
    GTEST_SKIP() << "a read-only file system needs a mount: " << problem;
  EXPECT_EQ(this->write("A:ALT.DAT", "new"), DosError::writeProtected);
  EXPECT_EQ(this->write("A:NEU.DAT", "new"), DosError::writeProtected);
  EXPECT_EQ(this->files().remove("A:ALT.DAT").error, DosError::writeProtected);
  EXPECT_EQ(this->files().rename("A:ALT.DAT", "A:X.DAT").error, DosError::writeProtected);
  EXPECT_EQ(this->files().makeDirectory("A:\\SUB").error, DosError::writeProtected);
  // Protection stops changes only; reading must go on working.
  std::array<std::uint8_t, 3> buffer{};
  EXPECT_TRUE(this->files().readAt("A:ALT.DAT", 0, buffer).ok());
  EXPECT_EQ(d.contents('A', "ALT.DAT"), "old");
}

}  // namespace
}  // namespace platform

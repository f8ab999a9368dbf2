#pragma once
// The DOS file services on Linux: drives A to F are directories, names are
// found regardless of letter case, every operation opens, works at a byte
// offset and closes, and failures come back as the program's error codes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class DosError : int {
  none = 0,
  ignore = 1,  // every failure the program passes over silently
  printerNotReady = 27,
  diskFull = 61,
  writeProtected = 70,
  driveNotReady = 71,
  diskError = 72,
  locked = 75,
};

struct FileResult {
  DosError error = DosError::none;
  std::size_t count = 0;  // bytes read or written
  bool ok() const { return error == DosError::none; }
};

enum class FileOperation {
  open,
  read,
  write,
  remove,
  rename,
  freeSpace,
  list,
  makeDirectory,
  removeDirectory,
  copy,
  count_
};

// Maps an errno of a failed call onto the program's codes.
DosError dosErrorFromErrno(int error);

class DosFiles {
 public:
  // drive letter ('A'..'F') to directory; letters not named use home.
  DosFiles(std::filesystem::path home, std::map<char, std::filesystem::path> drives = {});
  // BELEGIX_DRIVE_A .. BELEGIX_DRIVE_F, home = the working directory.
  static DosFiles fromEnvironment();

  const std::filesystem::path& home() const { return home_; }
  std::filesystem::path driveDirectory(char drive) const;
  // "A:NAME" names NAME on drive A, a bare name lies in the home. An existing
  // file whose name matches in any letter case is used. Backslashes separate
  // directories ("C:\FORMHD\FORM.CON"); a leading one starts at the
  // drive's directory.
  std::filesystem::path resolve(std::string_view dosName) const;

  // Reads up to data.size() bytes at offset; a missing file is created
  // empty. Reading fewer bytes than asked is an ignore-class failure whose
  // count tells how many arrived.
  FileResult readAt(std::string_view dosName, std::uint64_t offset, std::span<std::uint8_t> data);
  // Writes in place at offset, creating a missing file; never truncates.
  FileResult writeAt(std::string_view dosName, std::uint64_t offset, std::span<const std::uint8_t> data);
  // Length of the file, creating a missing one.
  FileResult length(std::string_view dosName, std::uint64_t& bytes);
  bool exists(std::string_view dosName) const;
  FileResult remove(std::string_view dosName);
  // Renames; an existing target is replaced (used to swap in a new version).
  // The source's bytes reach the disk before the swap, and the swap itself
  // before the call returns.
  FileResult rename(std::string_view from, std::string_view to);
  FileResult freeSpace(char drive, std::uint64_t& bytes);
  // Names of files on a drive matching a pattern such as "*.DAT", any case.
  FileResult list(char drive, std::string_view pattern, std::vector<std::string>& names);

  // A new directory; an existing one is an ignore-class failure.
  FileResult makeDirectory(std::string_view dosName);
  // Removes an empty directory; one that still holds files stays
  // (ignore class).
  FileResult removeDirectory(std::string_view dosName);
  // Copies a file of the machine (the program's own files, the
  // distribution folder) to a DOS name, replacing a file there through a
  // temporary file; the copy keeps the source's permissions. A missing
  // source is an ignore-class failure.
  FileResult copyFile(const std::filesystem::path& source, std::string_view to);
  // Deletes every file matching a pattern such as "C:\FORMHD\*.DAT"; count
  // tells how many. No match is an ignore-class failure.
  FileResult removeMatching(std::string_view dosPattern);

  // Test support: after `after` calls of op that work, the next `times`
  // calls fail with error.
  void injectFault(FileOperation op, DosError error, int times = 1, int after = 0);
  int calls(FileOperation op) const { return calls_[static_cast<int>(op)]; }
  // Test support: every drive reports at most this many bytes free.
  void limitFreeSpace(std::uint64_t bytes) { freeSpaceLimit_ = bytes; }
  void resetCounts() { calls_.fill(0); }

 private:
  bool takeFault(FileOperation op, DosError& error);
  DosError missingDirectoryError(std::string_view dosName) const;
  FileResult openFile(std::string_view dosName, bool forWriting, int& fd);
  std::filesystem::path home_;
  std::map<char, std::filesystem::path> drives_;
  std::array<int, static_cast<int>(FileOperation::count_)> calls_{};
  struct Fault {
    DosError error;
    int times;
    int after;
  };
  std::map<FileOperation, Fault> faults_;
  std::uint64_t freeSpaceLimit_ = UINT64_MAX;
};

// Case-insensitive match of a file name against a DOS pattern with * and ?.
bool matchesPattern(std::string_view name, std::string_view pattern);

}  // namespace platform

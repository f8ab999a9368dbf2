#pragma once
// The DOS file services the program uses, behind one interface: drives A to
// F, names found regardless of letter case, every operation works at a byte
// offset on a closed file, and failures come back as the program's error
// codes. PosixFileSystem is the machine's disk; MemoryFileSystem and
// FaultyFileSystem serve tests and fuzzing.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class DosError : int {
  none = 0,
  // Any failure that is no condition of the device: a missing file, a read
  // past the end, nothing to do. How a failure is treated (passed over,
  // shown and retried) is the error policy's to say, not the code's.
  other = 1,
  printerNotReady = 27,
  diskFull = 61,
  writeProtected = 70,
  driveNotReady = 71,
  diskError = 72,
  locked = 75,
  refused = 90,  // the target will not take this print; the sink's refusal() says why
};

struct [[nodiscard]] FileResult {
  DosError error = DosError::none;
  std::size_t count = 0;  // bytes read or written
  bool ok() const { return error == DosError::none; }
  // A device condition the user gave up on (a skipped failure is other).
  bool givenUp() const { return error != DosError::none && error != DosError::other; }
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

// Maps an errno of a failed call onto the program's codes. EACCES means a
// write-protected diskette when the file's directory cannot be written.
DosError dosErrorFromErrno(int error, bool directoryWritable = true);

// Case-insensitive match of a file name against a DOS pattern with * and ?.
bool matchesPattern(std::string_view name, std::string_view pattern);
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The machine path a DOS name stands for: "A:NAME" names NAME on drive A,
  // a bare name lies in the home. An existing file whose name matches in any
  // letter case is used. Backslashes separate directories
  // ("C:\FORMHD\FORM.CON"); a leading one starts at the drive's directory.
  // Only copyFile's source takes such a path back.
  virtual std::filesystem::path resolve(std::string_view dosName) const = 0;

  // Reads up to data.size() bytes at offset; a missing file reads as empty
  // and is not made (no read ever makes a file). Reading fewer bytes than
  // asked is an `other` failure whose count tells how many arrived.
  virtual FileResult readAt(std::string_view dosName, std::uint64_t offset, std::span<std::uint8_t> data) = 0;
  // Writes in place at offset, creating a missing file; never truncates.
  virtual FileResult writeAt(std::string_view dosName, std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
  // Length of the file; 0 for a missing one, which stays missing.
  virtual FileResult length(std::string_view dosName, std::uint64_t& bytes) = 0;
  virtual bool exists(std::string_view dosName) const = 0;
  virtual FileResult remove(std::string_view dosName) = 0;
  // Renames; an existing target is replaced (used to swap in a new version).
  // The source's bytes reach the disk before the swap, and the swap itself
  // before the call returns.
  virtual FileResult rename(std::string_view from, std::string_view to) = 0;
  // Makes the bytes written to a file reach the disk now, for a step that
  // relies on them (the entry that lists a file, the rename that swaps it
  // in, a confirmation). Its name in its directory may not have reached the
  // disk yet: see flushDirectory.
  virtual FileResult flush(std::string_view dosName) = 0;
  // Makes the names in the directory of dosName reach the disk now: files
  // made, renamed or removed there. A file system that cannot sync a
  // directory passes over it.
  virtual FileResult flushDirectory(std::string_view dosName) = 0;
  virtual FileResult freeSpace(char drive, std::uint64_t& bytes) = 0;
  // Names of files on a drive matching a pattern such as "*.DAT", any case.
  virtual FileResult list(char drive, std::string_view pattern, std::vector<std::string>& names) = 0;
  // A new directory; an existing one is an `other` failure.
  virtual FileResult makeDirectory(std::string_view dosName) = 0;
  // Removes an empty directory; one that still holds files stays
  // (other).
  virtual FileResult removeDirectory(std::string_view dosName) = 0;
  // Copies a file of the machine (the program's own files, the distribution
  // folder, or what resolve() named) to a DOS name, replacing a file there
  // through a temporary file; the copy's bytes and its name are on the disk
  // when the call returns. Its access rights come from the umask (runnable
  // when the source is). A missing source is an `other` failure.
  virtual FileResult copyFile(const std::filesystem::path& source, std::string_view to) = 0;
  // Deletes every file matching a pattern such as "C:\FORMHD\*.DAT"; count
  // tells how many. No match is an `other` failure.
  virtual FileResult removeMatching(std::string_view dosPattern) = 0;
};

// Splits "C:\DIR\NAME" into the drive letter (' ' for the home), the
// directory parts and the last part.
struct DosPath {
  char drive = ' ';
  std::vector<std::string> directories;
  std::string name;
};
DosPath splitDosName(std::string_view dosName);

}  // namespace platform

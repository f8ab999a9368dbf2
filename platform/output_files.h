#pragma once
// Files read and written for the virtual printer and its converter: an
// input read at once or in pieces, an output replaced through a temporary
// file, a nameless spool file, and the numbered print files of an output
// directory.
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// What takes the pieces of a file; false stops the reading.
using PieceTaker = std::function<bool(std::span<const std::uint8_t>)>;

// A file read from start to end in pieces of at most 64 KiB.
class FileReader {
 public:
  explicit FileReader(const std::string& path);
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  // errno of the failure (EISDIR for a directory), 0 while all is well.
  int error() const { return error_; }
  // The next piece; empty at the end or after a failure.
  std::span<const std::uint8_t> next();

 private:
  int fd_ = -1;
  int error_ = 0;
  std::vector<std::uint8_t> piece_;
};

struct WholeFile {
  int error = 0;  // errno of the failure, 0 when read
  std::vector<std::uint8_t> bytes;
};
WholeFile readWholeFile(const std::string& path);

// A file written in pieces into a temporary file beside path; commit()
// renames it over path. Without a commit the temporary file goes.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string path);
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  // errno of the first failure, 0 while all is well.
  int error() const { return error_; }
  // False once a write failed; later writes do nothing.
  bool write(std::span<const std::uint8_t> bytes);
  // Everything on disk, then renamed over path: 0 or errno.
  int commit();

 private:
  void flush();
  std::string path_, temporary_;
  int fd_ = -1;
  int error_ = 0;
  std::vector<std::uint8_t> buffer_;
};

// Writes a temporary file beside path and renames it over path. Returns 0
// or the errno of the failure (the temporary file is removed then).
int replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

// A file without a name in the system's temporary directory (TMPDIR, else
// /tmp), gone with the object or the process: written at its end, read
// back in pieces.
class SpoolFile {
 public:
  SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;
  ~SpoolFile();

  // errno of the first failure, 0 while all is well.
  int error() const { return error_; }
  bool append(std::span<const std::uint8_t> bytes);
  std::uint64_t size() const { return size_; }
  // Hands the bytes [from, from + length) to take; false when reading
  // failed or take stopped it.
  bool readBack(std::uint64_t from, std::uint64_t length, const PieceTaker& take);

 private:
  bool flush();
  int fd_ = -1;
  int error_ = 0;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> buffer_;
};

// 0 when dir is a directory this process may create files in, else errno.
int checkOutputDirectory(const std::string& dir);

// The next free job number in dir: one above the highest NNN of the files
// named "YYYYMMDD-HHMMSS-NNN-..." there (1 in an empty directory).
int nextJobNumber(const std::string& dir);
// "YYYYMMDD-HHMMSS-NNN-" for local time `when` and job number.
std::string jobFilePrefix(std::time_t when, int number);

}  // namespace platform

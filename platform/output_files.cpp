/*
 * Reads inputs and writes outputs through raw descriptors, moving data in pieces of 65536 bytes.
 * Each class keeps the errno of its first failed open, read or write in error_, after which
 * further calls do no more work, so a caller may check once at the end. Small writes gather in
 * buffer_ and reach the descriptor on a flush. An output takes its final name only in commit(),
 * while the spool is read back by offset without moving its write position. The numbered prefixes
 * that jobFilePrefix builds are the ones nextJobNumber looks for.
 */
#include "platform/output_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/transfer.h"

namespace platform {
namespace {

constexpr std::size_t kPieceSize = 65536;

bool isDigits(const std::string& text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

FileReader::FileReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) error_ = EISDIR;
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

// The span points into piece_, so it holds only until the next call or the reader's end.
std::span<const std::uint8_t> FileReader::next() {
  if (error_) return {};
  piece_.resize(kPieceSize);
  const ssize_t got = retryInterrupted([&] { return ::read(fd_, piece_.data(), piece_.size()); });
  if (got >= 0) return {piece_.data(), static_cast<std::size_t>(got)};
  error_ = errno;
  return {};
}

WholeFile readWholeFile(const std::string& path) {
  WholeFile file;
  FileReader reader(path);
  for (auto piece = reader.next(); !piece.empty(); piece = reader.next())
    file.bytes.insert(file.bytes.end(), piece.begin(), piece.end());
  file.error = reader.error();
  // A read that fails midway gives no bytes, so a partial file is not taken for a whole one.
  if (file.error) file.bytes.clear();
  return file;
}

// temporary_ is built from path_, which is declared first and so already filled. The file lies
// beside the target because rename works only within one file system.
ReplacementFile::ReplacementFile(std::string path) : path_(std::move(path)), temporary_(path_ + ".XXXXXX") {
  fd_ = ::mkstemp(temporary_.data());
  if (fd_ < 0) {
    error_ = errno;
    temporary_.clear();
  }
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplacementFile::flush() {
  if (!error_ && !buffer_.empty()) error_ = writeAll(fd_, buffer_);
  buffer_.clear();
}

bool ReplacementFile::write(std::span<const std::uint8_t> bytes) {
  if (error_) return false;
  // Flushing before the direct write below keeps the bytes in order. With 60000 buffered and 10000
  // coming, 70000 exceeds 65536, so the buffer empties and then holds just the 10000.
  if (buffer_.size() + bytes.size() > kPieceSize) flush();
  if (bytes.size() >= kPieceSize) {
    if (!error_) error_ = writeAll(fd_, bytes);
  } else {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  }
  return !error_;
}

int ReplacementFile::commit() {
  flush();
  if (fd_ < 0) return error_;
  if (!error_ && ::fsync(fd_) != 0) error_ = errno;
  // Print files are for the user to read, like any file the user makes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (!error_ && ::fchmod(fd_, 0666 & ~mask) != 0) error_ = errno;
  if (::close(fd_) != 0 && !error_) error_ = errno;
  fd_ = -1;
  // The rename comes last, after the data is synced and the descriptor closed without error. On a
  // failure temporary_ keeps its name, so the destructor removes the file.
  if (!error_ && ::rename(temporary_.c_str(), path_.c_str()) != 0) error_ = errno;
  if (!error_) temporary_.clear();  // renamed: nothing to remove
  return error_;
}

int replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  ReplacementFile file(path);
  // The result of write can be passed over, since commit returns the same recorded error.
  file.write(bytes);
  return file.commit();
}

SpoolFile::SpoolFile() {
  const char* set = std::getenv("TMPDIR");
  // A TMPDIR that cannot take the file leaves /tmp.
  for (const std::string& place : {std::string(set && *set ? set : "/tmp"), std::string("/tmp")}) {
    fd_ = ::open(place.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) return;
    // A file system without nameless files: a named one, unlinked at once.
    std::string name = place + "/belegix-spool-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) {
      ::unlink(name.c_str());
      return;
    }
  }
  error_ = errno;
}

SpoolFile::~SpoolFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool SpoolFile::flush() {
  if (!error_ && !buffer_.empty()) error_ = writeAll(fd_, buffer_);
  buffer_.clear();
  return !error_;
}

bool SpoolFile::append(std::span<const std::uint8_t> bytes) {
  if (error_) return false;
  if (buffer_.size() + bytes.size() > kPieceSize && !flush()) return false;
  if (bytes.size() >= kPieceSize) {
    if ((error_ = writeAll(fd_, bytes))) return false;
  } else {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  }
  size_ += bytes.size();
  return true;
}

bool SpoolFile::readBack(std::uint64_t from, std::uint64_t length, const PieceTaker& take) {
  // Flushed first, since pread sees only what has reached the file, not buffer_.
  if (!flush() || from + length > size_) return false;
  std::vector<std::uint8_t> piece(kPieceSize);
  while (length > 0) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(length, piece.size()));
    const Transferred read = transfer(size, [&](std::size_t done) {
      return ::pread(fd_, piece.data() + done, size - done, static_cast<off_t>(from + done));
    });
    if (read.count < size || !take({piece.data(), size})) return false;
    from += size;
    length -= size;
  }
  return true;
}

int checkOutputDirectory(const std::string& dir) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

int nextJobNumber(const std::string& dir) {
  int highest = 0;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
  if (!listing) return 1;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    // YYYYMMDD-HHMMSS-NNN-
    if (!isDigits(name, 0, 8) || name[8] != '-' || !isDigits(name, 9, 6) || name[15] != '-') continue;
    // The number may have up to nine digits (positions 16 to 24), which fits an int. A tenth digit
    // stands where the hyphen is expected, so such a name is skipped.
    std::size_t end = 16;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9' && end < 25) ++end;
    if (end == 16 || end >= name.size() || name[end] != '-') continue;
    highest = std::max(highest, std::stoi(name.substr(16, end - 16)));
  }
  return highest + 1;
}

std::string jobFilePrefix(std::time_t when, int number) {
  std::tm local {};
  ::localtime_r(&when, &local);
  char text[64];
  // %03d is a least width: 7 gives "007" and 1000 gives "1000", which nextJobNumber reads too.
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d-", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, number);
  return text;
}

}  // namespace platform

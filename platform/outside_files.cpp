/*
 * Reads and writes files by plain path for callers that want a message text instead of a code: an
 * empty string is success, and other text is the reason. An input for several passes is copied by
 * read() as it goes, and rewind() completes the copy and puts it in the source's place. Outputs
 * are written under another name, or none, and get the target's name only after a sync.
 * NewOutsideFiles gathers open descriptors in add() and names them in commit(), or falls back to
 * writing each file at once.
 */
#include "platform/outside_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/transfer.h"

namespace platform {
namespace {

std::string reason() { return std::strerror(errno); }

// A file in TMPDIR (else /tmp) that no name leads to: it goes when closed.
int anonymousTemporaryFile() {
  const char* directory = std::getenv("TMPDIR");
  std::string pattern = std::string(directory && *directory ? directory : "/tmp") + "/belegix-daten-XXXXXX";
  // mkostemp writes the chosen name into its argument, so it gets a changeable copy that ends in a
  // null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.data());
  return fd;
}

// An inode number is unique only within its device, so both are compared.
struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return Identity{status.st_dev, status.st_ino};
}

// A bare name has no parent path; "." keeps identityOf from being asked for an empty path.
std::filesystem::path directoryOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

OutsideInput::~OutsideInput() {
  // Standard input is not owned and stays open. After rewind fd_ equals copy_ and ownsFd_ is
  // false, so the copy is closed once.
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  if (copy_ >= 0) ::close(copy_);
}

std::string OutsideInput::open(const std::string& path, Passes passes) {
  if (path.empty()) {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return reason();
    ownsFd_ = true;
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0) return reason();
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  if (passes == Passes::several) {
    copy_ = anonymousTemporaryFile();
    if (copy_ < 0) return "keine temporäre Datei: " + reason();
  }
  return "";
}

std::size_t OutsideInput::read(std::span<char> into) {
  const ssize_t got = retryInterrupted([&] { return ::read(fd_, into.data(), into.size()); });
  if (got < 0) {
    failure_ = reason();
    return 0;
  }
  if (copy_ >= 0 && fd_ != copy_) {
    if (const int error = writeAll(copy_, std::string_view(into.data(), static_cast<std::size_t>(got)))) {
      failure_ = "temporäre Datei: " + std::string(std::strerror(error));
      return 0;
    }
    copied_ += static_cast<std::uint64_t>(got);
  }
  return static_cast<std::size_t>(got);
}

std::string OutsideInput::rewind(std::uint64_t copyLimit) {
  if (copy_ < 0) return "nur einmal lesbar";
  if (fd_ != copy_) {
    char buffer[1 << 16];
    while (copied_ < copyLimit) {
      // With copyLimit 100000 and 40000 bytes copied, 60000 are asked for, below the buffer's
      // 65536. read() does the copying and counts in copied_.
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, copyLimit - copied_));
      if (read(std::span(buffer, wanted)) == 0) break;
    }
    // read() gives 0 both at the end and on failure; only failure_ tells them apart.
    if (!failure_.empty()) return failure_;
    if (ownsFd_) ::close(fd_);
    fd_ = copy_;
    ownsFd_ = false;
  }
  if (::lseek(fd_, 0, SEEK_SET) != 0) return reason();
  return "";
}

OutsideOutput::~OutsideOutput() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
}

std::string OutsideOutput::open(const std::string& path) {
  path_ = path;
  temporary_ = path + ".tmp~";
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd_ < 0 ? reason() : "";
}

std::string OutsideOutput::write(std::string_view bytes) {
  const int error = writeAll(fd_, bytes);
  return error != 0 ? std::strerror(error) : "";
}

std::string OutsideOutput::commit() {
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  // From here the destructor has nothing to do, so a failure below removes the temporary file
  // itself.
  fd_ = -1;
  if (!synced || !closed || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    std::string why = reason();
    ::unlink(temporary_.c_str());
    return why;
  }
  return "";
}

std::string writeNewOutsideFile(const std::string& path, std::string_view content) {
  // Written whole beside it, then linked in: a link never replaces a file.
  const std::string temporary = path + ".new~";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return reason();
  int error = writeAll(fd, content);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  std::string why = error != 0 ? std::strerror(error) : "";
  if (::close(fd) != 0 && why.empty()) why = reason();
  if (why.empty() && ::link(temporary.c_str(), path.c_str()) != 0)
    why = errno == EEXIST ? std::string(kExistsAlready) : reason();
  ::unlink(temporary.c_str());
  return why;
}

NewOutsideFiles::~NewOutsideFiles() {
  for (const auto& file : waiting_) ::close(file.fd);
}

std::string NewOutsideFiles::add(const std::string& name, std::string_view content) {
  const std::string path = (directory_ / name).string();
  // An early answer only: the name can still be taken before commit(), where linkat decides.
  if (::access(path.c_str(), F_OK) == 0) return std::string(kExistsAlready);
  const int fd = unnamedFiles_ ? ::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644) : -1;
  if (fd < 0) {
    // These three errors are taken to mean that the directory offers no unnamed files, and
    // unnamedFiles_ then stays false for later calls. Another error is returned as this file's
    // failure.
    if (unnamedFiles_ && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return reason();
    unnamedFiles_ = false;
    return writeNewOutsideFile(path, content);
  }
  if (const int error = writeAll(fd, content)) {
    ::close(fd);
    return std::strerror(error);
  }
  waiting_.push_back({name, fd});
  return "";
}

std::vector<std::pair<std::string, std::string>> NewOutsideFiles::commit() {
  std::vector<std::pair<std::string, std::string>> failed;
  if (waiting_.empty()) return failed;
  // One flush for the batch: the data is on the disk before any name is.
  const bool flushed = ::syncfs(waiting_.front().fd) == 0;
  const std::string flushFailure = flushed ? "" : reason();
  for (const auto& file : waiting_) {
    const std::string path = (directory_ / file.name).string();
    // linkat follows this link to the open file and so names a file that has none; it fails with
    // EEXIST rather than replace one.
    const std::string unnamed = "/proc/self/fd/" + std::to_string(file.fd);
    if (!flushed)
      failed.emplace_back(file.name, flushFailure);
    else if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
      failed.emplace_back(file.name, errno == EEXIST ? std::string(kExistsAlready) : reason());
    ::close(file.fd);
  }
  waiting_.clear();
  // The names on the disk too.
  const int directory = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    (void)::fsync(directory);  // a file system that cannot sync a directory is passed over
    ::close(directory);
  }
  return failed;
}

bool reachesOneOf(const std::string& path, std::span<const std::filesystem::path> files) {
  const std::filesystem::path target(path);
  const auto file = identityOf(target);
  const auto directory = identityOf(directoryOf(target));
  for (const auto& own : files) {
    // Without the test of file, two paths that both do not exist would compare equal, as two empty
    // optionals do.
    if (file && file == identityOf(own)) return true;
    // This also catches a file not there yet: "liste.dat" is taken for "LISTE.DAT" when both lie
    // in the same directory.
    if (directory && sameNameIgnoringCase(target.filename().string(), own.filename().string()) &&
        directory == identityOf(directoryOf(own)))
      return true;
  }
  return false;
}

}  // namespace platform

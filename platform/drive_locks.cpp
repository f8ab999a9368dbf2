#include "platform/drive_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

enum class Strength { none, shared, exclusive };

Strength strongest(int shared, int exclusive) {
  if (exclusive > 0) return Strength::exclusive;
  return shared > 0 ? Strength::shared : Strength::none;
}

struct flock byteRequest(std::uint64_t byte, Strength strength) {
  struct flock request {};
  request.l_type = strength == Strength::exclusive ? F_WRLCK : strength == Strength::shared ? F_RDLCK : F_UNLCK;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(byte);
  request.l_len = 1;
  return request;
}

// Tries the lock again and again until the deadline, pausing between tries
// (20 ms at first, growing to 200 ms): a blocking wait would need a signal
// to end it in time, and a handler or timer is not a library's to set.
// Returns 0 or the errno.
int waitForLock(int fd, struct flock& request, WaitClock& clock, WaitClock::TimePoint deadline) {
  auto pause = std::chrono::milliseconds{20};
  for (;;) {
    const auto now = clock.now();
    if (now >= deadline) return EAGAIN;
    clock.sleepFor(std::min<WaitClock::Duration>(pause, deadline - now));
    if (::fcntl(fd, F_OFD_SETLK, &request) == 0) return 0;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return errno;
    pause = std::min(pause * 3 / 2, std::chrono::milliseconds{200});
  }
}

// Changes the lock on one byte to strength, waiting up to wait.
DosError setLock(int fd, std::uint64_t byte, Strength strength, WaitClock& clock, std::chrono::milliseconds wait) {
  struct flock request = byteRequest(byte, strength);
  if (::fcntl(fd, F_OFD_SETLK, &request) == 0) return DosError::none;
  int error = errno;
  if ((error == EAGAIN || error == EACCES) && wait.count() > 0)
    error = waitForLock(fd, request, clock, clock.now() + wait);
  switch (error) {
    case 0: return DosError::none;
    case EBADF: return DosError::writeProtected;  // a write lock on a file we may only read
    default: return DosError::locked;
  }
}

// The descriptor of a directory's lock file; kNoLockFile when the drive may
// only be read and has none (nobody there locks, reading goes on unlocked,
// writing fails as the drive does), else minus the errno.
constexpr int kNoLockFile = -1'000'000;
int openLockFile(const fs::path& path) {
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == ENOENT) {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        // Every user of the drive needs it for writing, whatever the umask
        // of the one who happened to make it.
        ::fchmod(fd, 0666);
        return fd;
      }
      if (errno == EEXIST) continue;  // another user made it just now
    }
    if (errno != EACCES && errno != EROFS) return -errno;
    // On a drive we may only read, read locks still keep out a writer who can.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return fd;
    return errno == ENOENT ? kNoLockFile : -errno;
  }
}

// Whether fd is still the file at path: deleted or replaced by hand, it
// locks against nobody who opens the path now. A path that cannot be
// looked at counts as the same.
bool isFileAt(int fd, const fs::path& path) {
  struct stat held {};
  struct stat named {};
  if (::fstat(fd, &held) != 0) return true;
  if (::stat(path.c_str(), &named) != 0) return errno != ENOENT;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

HeldLock& HeldLock::operator=(HeldLock&& other) noexcept {
  if (this != &other) {
    release();
    locks_ = std::exchange(other.locks_, nullptr);
    directory_ = std::move(other.directory_);
    byte_ = other.byte_;
    kind_ = other.kind_;
  }
  return *this;
}

void HeldLock::release() {
  if (locks_ != nullptr) std::exchange(locks_, nullptr)->unlock(directory_, byte_, kind_);
}

PosixDriveLocks::~PosixDriveLocks() {
  for (auto& [directory, file] : files_)
    if (file.fd >= 0) ::close(file.fd);
}

PosixDriveLocks::LockFile* PosixDriveLocks::lockFile(const fs::path& directory, DosError& error) {
  std::error_code ignored;
  // Two drive letters naming one directory must share one descriptor, or
  // the process would stand in its own way.
  const fs::path key = fs::weakly_canonical(directory, ignored);
  if (const auto it = files_.find(key); it != files_.end()) return &it->second;
  if (!fs::is_directory(key, ignored)) {
    error = DosError::driveNotReady;
    return nullptr;
  }
  const int fd = openLockFile(key / kLockFileName);
  if (fd < 0 && fd != kNoLockFile) {
    error = dosErrorFromErrno(-fd);
    return nullptr;
  }
  return &files_.emplace(key, LockFile{std::max(fd, -1), key / kLockFileName, {}}).first->second;
}

DosError PosixDriveLocks::lock(const fs::path& directory, std::uint64_t byte, LockKind kind,
                               std::chrono::milliseconds wait) {
  DosError error = DosError::none;
  LockFile* file = lockFile(directory, error);
  if (file == nullptr) return error;
  Holders& holders = file->bytes[byte];
  const Holders before = holders;
  Holders after = holders;
  ++(kind == LockKind::exclusive ? after.exclusive : after.shared);
  const Strength had = strongest(before.shared, before.exclusive);
  const Strength wanted = strongest(after.shared, after.exclusive);
  const auto giveUp = [&](DosError result) {
    if (had == Strength::none)
      file->bytes.erase(byte);
    else
      holders = before;
    return result;
  };
  if (file->fd < 0 && wanted == Strength::exclusive) return giveUp(DosError::writeProtected);
  if (file->fd >= 0 && wanted != had && !holders.lost) {
    error = setLock(file->fd, byte, wanted, clock_, wait);
    if (error != DosError::none) return giveUp(error);
  }
  holders = after;
  if (file->fd >= 0) followReplacedFile(*file, byte, wait);
  if (!holders.lost) return DosError::none;
  // Not had on the file that counts now; a take inside stays lost with it.
  giveUp(DosError::locked);
  if (had != Strength::none) holders.lost = true;
  return DosError::locked;
}

void PosixDriveLocks::followReplacedFile(LockFile& file, std::uint64_t taking, std::chrono::milliseconds wait) {
  // A file replaced again while we come over is followed again; a few
  // rounds are plenty for a hand at work.
  for (int round = 0; round < 5 && !isFileAt(file.fd, file.path); ++round) {
    const int fd = openLockFile(file.path);
    if (fd < 0) return;  // the old one is all there is
    for (auto& [byte, holders] : file.bytes) {
      if (holders.lost) continue;
      // Only the lock being taken waits: one held across key waits is
      // another user's on the new file for as long as they work.
      const auto waitHere = byte == taking ? wait : std::chrono::milliseconds{0};
      holders.lost =
          setLock(fd, byte, strongest(holders.shared, holders.exclusive), clock_, waitHere) != DosError::none;
    }
    ::close(file.fd);  // drops every lock on the old file at once
    file.fd = fd;
  }
}

void PosixDriveLocks::unlock(const fs::path& directory, std::uint64_t byte, LockKind kind) {
  std::error_code ignored;
  const auto found = files_.find(fs::weakly_canonical(directory, ignored));
  if (found == files_.end() || !found->second.bytes.contains(byte)) return;
  LockFile* file = &found->second;
  Holders& holders = file->bytes[byte];
  const Strength before = strongest(holders.shared, holders.exclusive);
  int& count = kind == LockKind::exclusive ? holders.exclusive : holders.shared;
  if (count > 0) --count;
  const Strength after = strongest(holders.shared, holders.exclusive);
  // Giving up or going down to a read lock never has to wait; a lost lock
  // is another user's now.
  if (after != before && file->fd >= 0 && !holders.lost) setLock(file->fd, byte, after, clock_, std::chrono::milliseconds{0});
  if (after == Strength::none) file->bytes.erase(byte);
}

bool PosixDriveLocks::holds(const fs::path& directory, std::uint64_t byte) {
  std::error_code ignored;
  const auto found = files_.find(fs::weakly_canonical(directory, ignored));
  if (found == files_.end()) return false;
  const auto held = found->second.bytes.find(byte);
  return held != found->second.bytes.end() && !held->second.lost;
}

void PosixDriveLocks::close(const fs::path& directory) {
  std::error_code ignored;
  const auto it = files_.find(fs::weakly_canonical(directory, ignored));
  if (it == files_.end() || !it->second.bytes.empty()) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  files_.erase(it);
}

DriveLocks& noDriveLocks() {
  static NoDriveLocks none;
  return none;
}

std::optional<std::chrono::milliseconds> lockWaitFromEnvironment() {
  const char* text = std::getenv("BELEGIX_LOCK_WAIT");
  if (text == nullptr || *text == '\0') return kDefaultLockWait;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(seconds >= 0 && seconds <= 3600)) return std::nullopt;
  return std::chrono::milliseconds{std::lround(seconds * 1000)};
}

std::string lockWaitSettingProblem() {
  if (lockWaitFromEnvironment()) return "";
  return std::string("BELEGIX_LOCK_WAIT=") + std::getenv("BELEGIX_LOCK_WAIT") +
         " ist ungueltig: erlaubt sind Sekunden von 0 bis 3600";
}

}  // namespace platform

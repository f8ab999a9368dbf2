#include "platform/drive_locks.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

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

extern "C" void interruptLockWait(int) {}

// F_OFD_SETLKW until the deadline. A repeating timer interrupts the wait
// again and again, so a signal that arrives just before the call cannot
// leave it waiting beyond the deadline. Returns 0 or the errno.
int waitForLock(int fd, struct flock& request, Clock::time_point deadline) {
  struct sigaction interrupt {};
  struct sigaction previousAction {};
  interrupt.sa_handler = interruptLockWait;
  sigemptyset(&interrupt.sa_mask);
  interrupt.sa_flags = 0;  // no SA_RESTART: the wait must come back
  ::sigaction(SIGALRM, &interrupt, &previousAction);
  const itimerval tick{{0, 20'000}, {0, 20'000}};
  itimerval previousTimer{};
  ::setitimer(ITIMER_REAL, &tick, &previousTimer);
  int result = EAGAIN;
  while (Clock::now() < deadline) {
    if (::fcntl(fd, F_OFD_SETLKW, &request) == 0) {
      result = 0;
      break;
    }
    if (errno != EINTR) {
      result = errno;
      break;
    }
  }
  ::setitimer(ITIMER_REAL, &previousTimer, nullptr);
  ::sigaction(SIGALRM, &previousAction, nullptr);
  return result;
}

// Changes the lock on one byte to strength, waiting up to wait.
DosError setLock(int fd, std::uint64_t byte, Strength strength, std::chrono::milliseconds wait) {
  struct flock request = byteRequest(byte, strength);
  if (::fcntl(fd, F_OFD_SETLK, &request) == 0) return DosError::none;
  int error = errno;
  if ((error == EAGAIN || error == EACCES) && wait.count() > 0) error = waitForLock(fd, request, Clock::now() + wait);
  switch (error) {
    case 0: return DosError::none;
    case EBADF: return DosError::writeProtected;  // a write lock on a file we may only read
    default: return DosError::locked;
  }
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
  const fs::path path = key / kLockFileName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // On a drive we may only read, read locks still keep out a writer who can.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Without a lock file there is no writer to keep out that locks; reading
    // goes on unlocked, writing fails as the drive does.
    if (fd < 0 && errno == ENOENT) return &files_.emplace(key, LockFile{-1, {}}).first->second;
  }
  if (fd < 0) {
    error = dosErrorFromErrno(errno);
    return nullptr;
  }
  return &files_.emplace(key, LockFile{fd, {}}).first->second;
}

DosError PosixDriveLocks::lock(const fs::path& directory, std::uint64_t byte, LockKind kind,
                               std::chrono::milliseconds wait) {
  DosError error = DosError::none;
  LockFile* file = lockFile(directory, error);
  if (file == nullptr) return error;
  Holders& holders = file->bytes[byte];
  Holders after = holders;
  ++(kind == LockKind::exclusive ? after.exclusive : after.shared);
  const Strength wanted = strongest(after.shared, after.exclusive);
  if (file->fd < 0 && wanted == Strength::exclusive) {
    if (strongest(holders.shared, holders.exclusive) == Strength::none) file->bytes.erase(byte);
    return DosError::writeProtected;
  }
  if (file->fd >= 0 && wanted != strongest(holders.shared, holders.exclusive)) {
    error = setLock(file->fd, byte, wanted, wait);
    if (error != DosError::none) {
      if (strongest(holders.shared, holders.exclusive) == Strength::none) file->bytes.erase(byte);
      return error;
    }
  }
  holders = after;
  return DosError::none;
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
  // Giving up or going down to a read lock never has to wait.
  if (after != before && file->fd >= 0) setLock(file->fd, byte, after, std::chrono::milliseconds{0});
  if (after == Strength::none) file->bytes.erase(byte);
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
  return std::chrono::milliseconds{static_cast<long>(seconds * 1000 + 0.5)};
}

std::string lockWaitSettingProblem() {
  if (lockWaitFromEnvironment()) return "";
  return std::string("BELEGIX_LOCK_WAIT=") + std::getenv("BELEGIX_LOCK_WAIT") +
         " ist ungueltig: erlaubt sind Sekunden von 0 bis 3600";
}

}  // namespace platform

#pragma once
// Advisory locks that several users of one shared drive directory take on
// one lock file there. The file is created when missing (writable for
// everyone) and never replaced: a file swapped in by rename cannot carry a
// lock. One replaced or deleted by hand is followed at the next lock taken. Locks are
// open-file-description locks, so closing some other descriptor of the file
// never drops them, and the system drops them when the process ends, however
// it ends. Each byte of the lock file is one lock: byte 0 guards the
// drive's shared files for one operation, byte n the form with number n.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/wait_clock.h"

namespace platform {

inline constexpr const char* kLockFileName = "BELEGIX.LCK";
inline constexpr std::uint64_t kDriveLockByte = 0;
inline constexpr std::chrono::milliseconds kDefaultLockWait{2000};

enum class LockKind { shared, exclusive };

class DriveLocks {
 public:
  virtual ~DriveLocks() = default;
  // Takes the lock on byte of directory's lock file, waiting up to wait for
  // other users to let it go (tried again at growing pauses: no signals). A process may take the same byte again while
  // it holds it (each take needs its release); the strongest kind held
  // counts. DosError::locked: another user held it the whole time; other
  // codes: the lock file could not be opened.
  virtual DosError lock(const std::filesystem::path& directory, std::uint64_t byte, LockKind kind,
                        std::chrono::milliseconds wait) = 0;
  // Gives back one take of lock().
  virtual void unlock(const std::filesystem::path& directory, std::uint64_t byte, LockKind kind) = 0;
  // Whether a lock on byte is held and still counts: false when it was
  // never taken, is given back, or was lost when the lock file was replaced
  // and another user took it on the new one first.
  virtual bool holds(const std::filesystem::path& directory, std::uint64_t byte) = 0;
  // Closes the lock file of a directory when nothing is held on it, so that
  // the directory can be removed.
  virtual void close(const std::filesystem::path& directory) = 0;

  std::chrono::milliseconds waitTime() const { return wait_; }
  void setWaitTime(std::chrono::milliseconds wait) { wait_ = wait; }

 private:
  std::chrono::milliseconds wait_ = kDefaultLockWait;
};

// The locks of the real file system, one descriptor per lock file, kept open
// for the life of the object. Waits go by clock.
class PosixDriveLocks final : public DriveLocks {
 public:
  explicit PosixDriveLocks(WaitClock& clock = machineClock()) : clock_(clock) {}
  PosixDriveLocks(const PosixDriveLocks&) = delete;
  PosixDriveLocks& operator=(const PosixDriveLocks&) = delete;
  ~PosixDriveLocks() override;

  DosError lock(const std::filesystem::path& directory, std::uint64_t byte, LockKind kind,
                std::chrono::milliseconds wait) override;
  void unlock(const std::filesystem::path& directory, std::uint64_t byte, LockKind kind) override;
  bool holds(const std::filesystem::path& directory, std::uint64_t byte) override;
  void close(const std::filesystem::path& directory) override;

 private:
  struct Holders {
    int shared = 0;
    int exclusive = 0;
    bool lost = false;  // another user took it on a lock file that replaced ours
  };
  struct LockFile {
    int fd = -1;
    std::filesystem::path path;
    std::map<std::uint64_t, Holders> bytes;
  };
  // After a lock is taken: when the lock file at the path is no longer the
  // one held (deleted or replaced by hand), opens the one there now, takes
  // every held lock again on it and lets the old file go. Only the lock
  // being taken (taking) waits.
  void followReplacedFile(LockFile& file, std::uint64_t taking, std::chrono::milliseconds wait);
  // The lock file of a directory, opened on first use; none when it cannot
  // be opened (error tells why).
  LockFile* lockFile(const std::filesystem::path& directory, DosError& error);
  WaitClock& clock_;
  std::map<std::filesystem::path, LockFile> files_;
};

// One take of a lock, given back when the object goes. Empty when nothing
// was taken.
class HeldLock {
 public:
  HeldLock() = default;
  // For a lock that locks.lock() has just given.
  HeldLock(DriveLocks& locks, std::filesystem::path directory, std::uint64_t byte, LockKind kind)
      : locks_(&locks), directory_(std::move(directory)), byte_(byte), kind_(kind) {}
  HeldLock(HeldLock&& other) noexcept { *this = std::move(other); }
  HeldLock& operator=(HeldLock&& other) noexcept;
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { release(); }

  void release();
  explicit operator bool() const { return locks_ != nullptr; }
  // False when the lock was lost to another user with a replaced lock file
  // (DriveLocks::holds); learnt when a lock is taken, so asked under the
  // drive lock of an operation.
  bool stillHeld() const { return locks_ != nullptr && locks_->holds(directory_, byte_); }

 private:
  DriveLocks* locks_ = nullptr;
  std::filesystem::path directory_;
  std::uint64_t byte_ = 0;
  LockKind kind_ = LockKind::shared;
};

// No locks at all: for a single process, and for tests that show what goes
// wrong without them.
class NoDriveLocks final : public DriveLocks {
 public:
  DosError lock(const std::filesystem::path&, std::uint64_t, LockKind, std::chrono::milliseconds) override {
    return DosError::none;
  }
  void unlock(const std::filesystem::path&, std::uint64_t, LockKind) override {}
  bool holds(const std::filesystem::path&, std::uint64_t) override { return true; }
  void close(const std::filesystem::path&) override {}
};

// The process-wide instance used where no locks are wanted.
DriveLocks& noDriveLocks();

// BELEGIX_LOCK_WAIT in seconds (fractions allowed); the default when unset.
// None when the value is not a number of seconds from 0 to 3600.
std::optional<std::chrono::milliseconds> lockWaitFromEnvironment();
// What is wrong with BELEGIX_LOCK_WAIT, naming what it accepts; "" when it
// is valid or unset.
std::string lockWaitSettingProblem();

}  // namespace platform

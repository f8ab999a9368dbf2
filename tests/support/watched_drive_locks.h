#pragma once
// Drive locks that know which of their locks are held at any moment, in
// front of other locks (none by default, for one user in memory).
#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/drive_locks.h"

namespace testing_support {

class WatchedDriveLocks final : public platform::DriveLocks {
 public:
  explicit WatchedDriveLocks(platform::DriveLocks& inner = platform::noDriveLocks()) : inner_(inner) {
    setWaitTime(inner.waitTime());
  }

  platform::DosError lock(const std::filesystem::path& directory, std::uint64_t byte, platform::LockKind kind,
                          std::chrono::milliseconds wait) override {
    const auto error = inner_.lock(directory, byte, kind, wait);
    if (error == platform::DosError::none) ++held_[{directory, byte}];
    return error;
  }
  void unlock(const std::filesystem::path& directory, std::uint64_t byte, platform::LockKind kind) override {
    inner_.unlock(directory, byte, kind);
    if (--held_[{directory, byte}] == 0) held_.erase({directory, byte});
  }
  bool holds(const std::filesystem::path& directory, std::uint64_t byte) override {
    return held_.contains({directory, byte}) && inner_.holds(directory, byte);
  }
  void close(const std::filesystem::path& directory) override { inner_.close(directory); }

  // Takes of the drive lock (byte 0) of any directory not yet given back.
  int driveLocksHeld() const {
    int takes = 0;
    for (const auto& [place, count] : held_)
      if (place.second == platform::kDriveLockByte) takes += count;
    return takes;
  }

 private:
  platform::DriveLocks& inner_;
  std::map<std::pair<std::filesystem::path, std::uint64_t>, int> held_;
};

}  // namespace testing_support

#pragma once
// A directory made read-only for real: bind-mounted onto itself and the
// bind remounted read-only, so every change meets EROFS from the kernel as
// on a write-protected share. The mount lives in a mount namespace of the
// test process's own, so it goes with the process however the test ends.
// Needs root (CAP_SYS_ADMIN); problem() says why not when it cannot be had.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace testing_support {

class ReadOnlyMount {
 public:
  explicit ReadOnlyMount(const std::filesystem::path& directory) : directory_(directory) {
    if (!ownNamespace()) return;
    if (::mount(directory_.c_str(), directory_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      fail("bind mount");
      return;
    }
    bound_ = true;
    if (::mount(nullptr, directory_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      fail("read-only remount");
  }
  ~ReadOnlyMount() {
    if (bound_) ::umount2(directory_.c_str(), MNT_DETACH);
  }
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

  bool readOnly() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

 private:
  // Once per process: later mounts stay out of every other process's view.
  bool ownNamespace() {
    static const std::string problem = [] {
      if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
      if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
      return std::string();
    }();
    problem_ = problem.empty() ? "" : "no mount namespace of its own (" + problem + ")";
    return problem.empty();
  }
  void fail(const char* step) { problem_ = std::string(step) + ": " + std::strerror(errno); }

  std::filesystem::path directory_;
  bool bound_ = false;
  std::string problem_;
};

}  // namespace testing_support

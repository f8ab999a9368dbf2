#pragma once
// A file system in front of another that fails chosen calls, counts them,
// and can stop the machine: after a chosen number of changing calls
// (writing, creating, renaming, removing, directories, copies) every further
// call throws MachineStopped and nothing more reaches the file system
// behind, as if the power had gone. Tests and fuzz targets use it; the
// program never does.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>

#include "platform/forwarding_file_system.h"

namespace platform {

class MachineStopped : public std::runtime_error {
 public:
  MachineStopped() : std::runtime_error("machine stopped") {}
};

class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}

  // After `after` calls of op that work, the next `times` calls fail with
  // error without reaching the file system behind. Reading, writing and
  // asking the length each count one open before their own operation.
  void injectFault(FileOperation op, DosError error, int times = 1, int after = 0);
  int calls(FileOperation op) const { return calls_[static_cast<int>(op)]; }
  void resetCounts() { calls_.fill(0); }
  // Every drive reports at most this many bytes free.
  void limitFreeSpace(std::uint64_t bytes) { freeSpaceLimit_ = bytes; }

  // Changing calls that reached the file system behind so far.
  int changes() const { return changes_; }
  // The next `allowed` changing calls go through; the one after them, and
  // every call of any kind after that, throws MachineStopped instead.
  void stopAfterChanges(int allowed) { stopAt_ = changes_ + allowed; }
  bool stopped() const { return stopped_; }
  // Starts the machine again (a fresh run over the same files).
  void restart();

  FileResult readAt(std::string_view dosName, std::uint64_t offset, std::span<std::uint8_t> data) override;
  FileResult writeAt(std::string_view dosName, std::uint64_t offset, std::span<const std::uint8_t> data) override;
  FileResult length(std::string_view dosName, std::uint64_t& bytes) override;
  bool exists(std::string_view dosName) const override;
  FileResult remove(std::string_view dosName) override;
  FileResult rename(std::string_view from, std::string_view to) override;
  FileResult flush(std::string_view dosName) override;
  FileResult flushDirectory(std::string_view dosName) override;
  FileResult freeSpace(char drive, std::uint64_t& bytes) override;
  FileResult list(char drive, std::string_view pattern, std::vector<std::string>& names) override;
  FileResult makeDirectory(std::string_view dosName) override;
  FileResult removeDirectory(std::string_view dosName) override;
  FileResult copyFile(const std::filesystem::path& source, std::string_view to) override;
  FileResult removeMatching(std::string_view dosPattern) override;

 private:
  struct Fault {
    DosError error;
    int times;
    int after;
  };
  // Counts the call and tells the injected failure, if any.
  bool takeFault(FileOperation op, DosError& error);
  enum class Effect { reads, changes };
  // The call behind, unless a fault injected for one of the operations
  // (counted in turn) answers first; a changing call counts as a change.
  template <class Call>
  FileResult unlessFault(std::initializer_list<FileOperation> operations, Effect effect, Call call);
  void checkRunning() const;
  // Before a call that changes the files: stops the machine when its
  // changes are used up.
  void beginChange();
  std::array<int, static_cast<int>(FileOperation::count_)> calls_{};
  std::map<FileOperation, Fault> faults_;
  std::uint64_t freeSpaceLimit_ = UINT64_MAX;
  int changes_ = 0;
  int stopAt_ = -1;
  bool stopped_ = false;
};

}  // namespace platform

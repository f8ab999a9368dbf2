#pragma once
// Drives in memory that remember, beside what the running program sees,
// what a disk would still hold when the power goes: the bytes of a file
// reach it when the file is flushed, the names made, renamed or removed in
// a directory when that directory is flushed. A rename flushes its file and
// both directories, a copy its file and its name, as the machine's file
// system does; new and removed directories count as on the disk at once.
// cutPower() drops everything else, so a test can check that what the
// program confirmed stands. Tests use it; the program never does.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/forwarding_file_system.h"
#include "platform/memory_file_system.h"

namespace platform {

class PowerCutFileSystem final : public ForwardingFileSystem {
 public:
  // Everything memory holds now counts as on the disk.
  explicit PowerCutFileSystem(MemoryFileSystem& memory);

  // The power goes and comes back: memory then holds what the disk held.
  void cutPower();

  // The calls that change what the disk may hold; reading, lengths,
  // listings, free space and new directories pass through unchanged.
  FileResult writeAt(std::string_view dosName, std::uint64_t offset, std::span<const std::uint8_t> data) override;
  FileResult remove(std::string_view dosName) override;
  FileResult rename(std::string_view from, std::string_view to) override;
  FileResult flush(std::string_view dosName) override;
  FileResult flushDirectory(std::string_view dosName) override;
  FileResult removeDirectory(std::string_view dosName) override;
  FileResult copyFile(const std::filesystem::path& source, std::string_view to) override;
  FileResult removeMatching(std::string_view dosPattern) override;

 private:
  using File = int;  // one file whatever its names, as an inode
  void addTree(const std::filesystem::path& directory);
  // Brings the names of a directory up to what memory holds: a new file
  // gets a new File with nothing on the disk yet, a gone one loses its name.
  void notice(const std::filesystem::path& directory);
  void syncBytes(const std::filesystem::path& path);
  void syncNames(const std::filesystem::path& directory);

  MemoryFileSystem& memory_;
  File nextFile_ = 0;
  std::map<std::filesystem::path, File> names_;      // what the program sees
  std::map<std::filesystem::path, File> diskNames_;  // what the disk holds
  std::map<File, std::string> diskBytes_;            // none yet: empty on the disk
};

}  // namespace platform

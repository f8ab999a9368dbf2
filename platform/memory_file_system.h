#pragma once
// Drives A to F and the home held in memory, with the conditions of real
// drives that tests need (a drive not ready, a write-protected diskette, a
// read-only file or directory, a full diskette, a damaged file). Failures
// go through the same errno mapping as the machine's file system, so both
// give the same codes. The machine paths it hands out lie below "/memory"
// ("/memory/A", "/memory/home"); copyFile reads any other source from the
// machine's disk (the program's own files stay real).
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace platform {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();

  std::filesystem::path home() const;
  std::filesystem::path driveDirectory(char drive) const;

  std::filesystem::path resolve(std::string_view dosName) const override;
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

  // Conditions of a drive (' ' is the home).
  void setDriveReady(char drive, bool ready);
  void setWriteProtected(char drive, bool writeProtected);
  // Bytes the drive holds at most, its files counted together.
  void setCapacity(char drive, std::uint64_t bytes);
  // Conditions of one file or directory, by machine path: a read-only entry
  // (in a read-only directory nothing can be created, removed or renamed),
  // and a damaged file whose bytes cannot be read or written.
  void setWritable(const std::filesystem::path& path, bool writable);
  void setDamaged(const std::filesystem::path& path, bool damaged);

  // Direct access by machine path for tests, past every condition.
  // put() creates missing directories on the way.
  std::optional<std::string> contents(const std::filesystem::path& path) const;
  void put(const std::filesystem::path& path, std::string_view bytes);
  void makeDirectories(const std::filesystem::path& path);
  bool isFile(const std::filesystem::path& path) const;
  bool isDirectory(const std::filesystem::path& path) const;
  // Removes a file, or a directory with everything below it.
  void erase(const std::filesystem::path& path);
  // Names directly in a directory, files and directories.
  std::vector<std::string> entries(const std::filesystem::path& directory) const;

 private:
  struct Node {
    bool directory = false;
    std::string bytes;
    bool writable = true;
    bool damaged = false;
  };
  struct Drive {
    bool ready = true;
    bool writeProtected = false;
    std::uint64_t capacity = std::uint64_t{1} << 32;
  };
  Node* find(const std::string& path);
  const Node* find(const std::string& path) const;
  std::string childIn(const std::string& directory, const std::string& name) const;
  std::string parentOf(const std::string& path) const;
  const Drive& driveOf(const std::string& path) const;
  std::uint64_t usedOn(const std::string& driveRoot) const;
  std::string driveRootOf(const std::string& path) const;
  // The failure, if any, of reaching the directory path lies in.
  std::optional<DosError> unreachable(std::string_view dosName, const std::string& path) const;
  // The failure of changing the entries of a directory (creating, removing,
  // renaming in it), if any.
  std::optional<DosError> directoryUnchangeable(const std::string& directory) const;
  FileResult openForWriting(std::string_view dosName, const std::string& path);
  FileResult openOrCreate(std::string_view dosName, const std::string& path);
  FileResult store(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> data);

  std::map<std::string, Node> nodes_;
  std::map<std::string, Drive> drives_;  // by the drive's machine path
};

}  // namespace platform

#pragma once
// The file system of the machine: drives A to F are directories (the home
// for letters not named), every operation opens, works at a byte offset and
// closes.
#include <filesystem>
#include <map>

#include "platform/file_system.h"

namespace platform {

class PosixFileSystem final : public FileSystem {
 public:
  // drive letter ('A'..'F') to directory; letters not named use home.
  PosixFileSystem(std::filesystem::path home, const std::map<char, std::filesystem::path>& drives = {});
  // BELEGIX_DRIVE_A .. BELEGIX_DRIVE_F, home = the working directory.
  static PosixFileSystem fromEnvironment();

  const std::filesystem::path& home() const { return home_; }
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

 private:
  DosError missingDirectoryError(std::string_view dosName) const;
  // The code of a failed call on path: no access counts as a
  // write-protected diskette when path's directory cannot be written.
  static DosError errorFor(int error, const std::filesystem::path& path);
  FileResult openFile(std::string_view dosName, bool forWriting, int& fd);
  std::filesystem::path home_;
  std::map<char, std::filesystem::path> drives_;
};

}  // namespace platform

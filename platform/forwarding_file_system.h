#pragma once
// A file system in front of another that hands every call on to it: the
// base of the wrappers that change a few calls (faults, power cuts) and
// leave the rest as the file system behind does them.
#include "platform/file_system.h"

namespace platform {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  std::filesystem::path resolve(std::string_view dosName) const override { return inner_.resolve(dosName); }
  FileResult readAt(std::string_view dosName, std::uint64_t offset, std::span<std::uint8_t> data) override {
    return inner_.readAt(dosName, offset, data);
  }
  FileResult writeAt(std::string_view dosName, std::uint64_t offset, std::span<const std::uint8_t> data) override {
    return inner_.writeAt(dosName, offset, data);
  }
  FileResult length(std::string_view dosName, std::uint64_t& bytes) override { return inner_.length(dosName, bytes); }
  bool exists(std::string_view dosName) const override { return inner_.exists(dosName); }
  FileResult remove(std::string_view dosName) override { return inner_.remove(dosName); }
  FileResult rename(std::string_view from, std::string_view to) override { return inner_.rename(from, to); }
  FileResult flush(std::string_view dosName) override { return inner_.flush(dosName); }
  FileResult flushDirectory(std::string_view dosName) override { return inner_.flushDirectory(dosName); }
  FileResult freeSpace(char drive, std::uint64_t& bytes) override { return inner_.freeSpace(drive, bytes); }
  FileResult list(char drive, std::string_view pattern, std::vector<std::string>& names) override {
    return inner_.list(drive, pattern, names);
  }
  FileResult makeDirectory(std::string_view dosName) override { return inner_.makeDirectory(dosName); }
  FileResult removeDirectory(std::string_view dosName) override { return inner_.removeDirectory(dosName); }
  FileResult copyFile(const std::filesystem::path& source, std::string_view to) override {
    return inner_.copyFile(source, to);
  }
  FileResult removeMatching(std::string_view dosPattern) override { return inner_.removeMatching(dosPattern); }

 private:
  FileSystem& inner_;
};

}  // namespace platform

/*
 * Each object makes its own uniquely named directory when constructed and deletes the whole tree
 * when destroyed, so paths taken from it are good only during its lifetime.
 */
#pragma once
// A temporary directory that is removed with everything in it.
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

namespace fs = std::filesystem;

class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = (fs::temp_directory_path() / "belegix-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ec;
    // remove_all can list and empty the directory only with the owner's rights on it.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace testing_support

#pragma once
// A whole machine for tests: a headless console, drives A to F and the home
// behind a fault-injecting file system, a capturing printer behind a
// fault-injecting one, and a fresh ProgramState over them. The drives are
// held in memory (paths such as "/memory/A"); DiskTestMachine puts them in
// temporary directories instead, for what only a real disk shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/state.h"
#include "platform/cp437.h"
#include "platform/faulty_file_system.h"
#include "platform/faulty_printer.h"
#include "platform/headless_console.h"
#include "platform/memory_file_system.h"
#include "platform/posix_file_system.h"
#include "support/drive_files.h"
#include "support/temp_directory.h"
#include "support/watched_drive_locks.h"

namespace testing_support {

namespace fs = std::filesystem;

struct MemoryDrives {
  // Directory of a drive letter, or of the home for ' '.
  fs::path dir(char drive = ' ') const { return drive == ' ' ? disk.home() : disk.driveDirectory(drive); }
  // The bytes of a file, "" when there is none.
  std::string readFile(const fs::path& path) const { return disk.contents(path).value_or(""); }
  // Creates missing directories on the way.
  void writeFile(const fs::path& path, std::string_view bytes) { disk.put(path, bytes); }
  bool fileExists(const fs::path& path) const { return disk.isFile(path); }
  void makeDirectories(const fs::path& path) { disk.makeDirectories(path); }
  void removeFile(const fs::path& path) { disk.erase(path); }
  // Names in a directory.
  std::vector<std::string> entries(const fs::path& directory) const { return disk.entries(directory); }

  platform::MemoryFileSystem disk;
};

struct DiskDrives {
  fs::path dir(char drive = ' ') const { return driveDirectory(root.path(), drive); }
  std::string readFile(const fs::path& path) const { return readWholeFile(path); }
  void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    writeWholeFile(path, bytes);
  }
  bool fileExists(const fs::path& path) const { return fs::is_regular_file(path); }
  void makeDirectories(const fs::path& path) { fs::create_directories(path); }
  void removeFile(const fs::path& path) { fs::remove_all(path); }
  std::vector<std::string> entries(const fs::path& directory) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
      names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDirectory root;
  platform::PosixFileSystem disk{root.path() / "home", makeDrives(root.path())};
};

template <class Drives>
struct BasicTestMachine : Drives {
  explicit BasicTestMachine(int displayKind = 2)
      : console(displayKind), state(std::make_unique<frame::ProgramState>(console, dos, printer, locks)) {
    // Nobody else can use the drive while this user is asked something.
    console.onKeyWait([this] {
      if (locks.driveLocksHeld() > 0) ADD_FAILURE() << "a key wait with a drive lock held";
    });
  }

  // A row of the screen as UTF-8 text (80 glyphs).
  std::string row(int r) const { return console.screen().rowText(r); }
  // The text at row, column of the given length, as UTF-8.
  std::string text(int r, int column, int length) const {
    return platform::fromCp437(console.screen().bytes(r, column, length));
  }
  std::string printed() const { return paper.text(); }

  platform::HeadlessConsole console;
  platform::FaultyFileSystem dos{this->disk};
  platform::CapturingPrinter paper;
  platform::FaultyPrinter printer{paper};
  WatchedDriveLocks locks;
  std::unique_ptr<frame::ProgramState> state;
};

using TestMachine = BasicTestMachine<MemoryDrives>;
using DiskTestMachine = BasicTestMachine<DiskDrives>;

}  // namespace testing_support

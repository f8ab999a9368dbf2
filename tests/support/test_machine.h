#pragma once
// A whole machine for tests: a headless console, a temporary directory per
// drive (A to F) and for the home behind a fault-injecting file system, a
// capturing printer behind a fault-injecting one, and a fresh ProgramState
// over them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/state.h"
#include "platform/cp437.h"
#include "platform/faulty_file_system.h"
#include "platform/faulty_printer.h"
#include "platform/headless_console.h"
#include "platform/posix_file_system.h"
#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace testing_support {

namespace fs = std::filesystem;

struct TestMachine {
  explicit TestMachine(int displayKind = 2)
      : console(displayKind),
        disk(root.path() / "home", makeDrives(root.path())),
        state(std::make_unique<frame::ProgramState>(console, dos, printer)) {}

  // Directory of a drive letter, or of the home for ' '.
  fs::path dir(char drive = ' ') const { return driveDirectory(root.path(), drive); }
  std::string readFile(const fs::path& path) const { return readWholeFile(path); }
  void writeFile(const fs::path& path, std::string_view bytes) const { writeWholeFile(path, bytes); }
  // A row of the screen as UTF-8 text (80 glyphs).
  std::string row(int r) const { return console.screen().rowText(r); }
  // The text at row, column of the given length, as UTF-8.
  std::string text(int r, int column, int length) const {
    return platform::fromCp437(console.screen().bytes(r, column, length));
  }
  std::string printed() const {
    return paper.text();
  }

  TempDirectory root;
  platform::HeadlessConsole console;
  platform::PosixFileSystem disk;
  platform::FaultyFileSystem dos{disk};
  platform::CapturingPrinter paper;
  platform::FaultyPrinter printer{paper};
  std::unique_ptr<frame::ProgramState> state;
};

}  // namespace testing_support

#pragma once
// The machine of a fuzz target: drive directories A to F and a home in one
// temporary directory for the whole process, and a fresh console and program
// state for every input (so nothing piles up between inputs). No GoogleTest.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "frame/state.h"
#include "platform/faulty_file_system.h"
#include "platform/headless_console.h"
#include "platform/posix_file_system.h"
#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace fuzzing {

namespace fs = std::filesystem;

class FuzzMachine {
 public:
  FuzzMachine() : disk_(root_.path() / "home", testing_support::makeDrives(root_.path())) {}

  // The machine of the process; its files stay from one input to the next.
  static FuzzMachine& instance() {
    static FuzzMachine machine;
    return machine;
  }

  // A fresh session for one input: console with an empty key script, state
  // with the defaults of a new run.
  frame::ProgramState& newSession() {
    state_.reset();
    console_ = std::make_unique<platform::HeadlessConsole>();
    state_ = std::make_unique<frame::ProgramState>(*console_, dos_, printer_);
    printer_.clear();
    dos_.resetCounts();
    return *state_;
  }
  platform::HeadlessConsole& console() { return *console_; }
  platform::FaultyFileSystem& dos() { return dos_; }

  // Directory of a drive letter, or of the home for ' '.
  fs::path dir(char drive = ' ') const { return testing_support::driveDirectory(root_.path(), drive); }
  std::string readFile(const fs::path& path) const { return testing_support::readWholeFile(path); }
  void writeFile(const fs::path& path, std::string_view bytes) const { testing_support::writeWholeFile(path, bytes); }
  // Removes every file of a drive (or of the home).
  void clearDrive(char drive = ' ') const {
    for (const auto& entry : fs::directory_iterator(dir(drive))) fs::remove_all(entry.path());
  }

 private:
  testing_support::TempDirectory root_;
  platform::PosixFileSystem disk_;
  platform::FaultyFileSystem dos_{disk_};
  platform::CapturingPrinter printer_;
  std::unique_ptr<platform::HeadlessConsole> console_;
  std::unique_ptr<frame::ProgramState> state_;
};

// Stops the run with a message when an expectation of a target fails.
[[noreturn]] inline void fail(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}
inline void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

}  // namespace fuzzing

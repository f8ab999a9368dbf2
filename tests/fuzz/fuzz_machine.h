#pragma once
// The machine of a fuzz target: drives A to F and a home in memory for the
// whole process, and a fresh console and program state for every input (so
// nothing piles up between inputs). No GoogleTest.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "frame/state.h"
#include "platform/faulty_file_system.h"
#include "platform/headless_console.h"
#include "platform/memory_file_system.h"

namespace fuzzing {

namespace fs = std::filesystem;

class FuzzMachine {
 public:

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
  fs::path dir(char drive = ' ') const { return drive == ' ' ? disk_.home() : disk_.driveDirectory(drive); }
  std::string readFile(const fs::path& path) const { return disk_.contents(path).value_or(""); }
  void writeFile(const fs::path& path, std::string_view bytes) { disk_.put(path, bytes); }
  void removeFile(const fs::path& path) { disk_.erase(path); }
  // Removes every file of a drive (or of the home).
  void clearDrive(char drive = ' ') {
    for (const auto& name : disk_.entries(dir(drive))) disk_.erase(dir(drive) / name);
  }

 private:
  platform::MemoryFileSystem disk_;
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

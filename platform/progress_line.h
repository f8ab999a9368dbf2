#pragma once
// The progress of a command-line tool on stderr, shown only when that is a
// terminal.
#include <chrono>
#include <cstdio>
#include <string>

namespace platform {

// True when standard error is a terminal.
bool stderrIsTerminal();

// "done / total" and the rate on one stderr line, redrawn at most every
// 100 ms; silent when disabled.
class ProgressLine {
 public:
  ProgressLine(bool enabled, std::string what) : enabled_(enabled), what_(std::move(what)) {}
  void update(long done, long total);
  // Ends the line (only when something was shown).
  void finish();

 private:
  bool enabled_;
  std::string what_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace platform

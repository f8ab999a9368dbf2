#pragma once
// The machine of a command-line tool that never shows the screen: every
// key it is asked for is ESC, so an error message gives its operation up
// at once instead of waiting for a user; pauses cost no time; the date is
// the system's. Progress goes to stderr only when that is a terminal.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/console.h"

namespace platform {

class BatchConsole final : public Console {
 public:
  Key waitKey() override;
  std::optional<Key> pollKey() override { return Key::character(keycode::escape); }
  void pauseTicks(int) override {}
  void pauseSeconds(double) override {}
  void beep() override {}
  Date today() override;
  int displayKind() const override { return 3; }

  // How often a key was asked for: each time an error message was shown.
  int keyWaits() const { return keyWaits_; }

 private:
  int keyWaits_ = 0;
};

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

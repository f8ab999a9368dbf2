#pragma once
// The console on a real terminal, drawn with ncursesw. Only cells that
// changed since the last wait are sent.
#include <cstdio>
#include <stdexcept>

#include "platform/console.h"

namespace platform {

// Thrown out of a wait when SIGTERM, SIGHUP or SIGINT arrived; the program
// unwinds, the console restores the terminal, and main exits.
struct TerminalClosed : std::runtime_error {
  explicit TerminalClosed(int signalNumber) : std::runtime_error("terminated by signal"), signal(signalNumber) {}
  int signal;
};

// 2 (colour) or 3 (monochrome) from BELEGIX_DISPLAY, NO_COLOR and the
// terminal's colour count.
int chooseDisplayKind(const char* forced, bool noColour, int terminalColours);

class TerminalConsole final : public Console {
 public:
  // in/out default to the controlling terminal's stdin/stdout.
  TerminalConsole(std::FILE* out = stdout, std::FILE* in = stdin);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  Key waitKey() override;
  std::optional<Key> pollKey() override;
  void pauseTicks(int ticks) override;
  void pauseSeconds(double seconds) override;
  void beep() override;
  Date today() override;
  int displayKind() const override { return displayKind_; }

  // Sends what changed on the screen to the terminal.
  void flush();
  // Restores the terminal; the last screen's text stays readable.
  void close();

 private:
  std::optional<Key> readKey(int firstTimeoutMs);
  void drawCell(int row, int column, const Cell& cell);
  bool largeEnough() const;
  void waitUntilLargeEnough();
  void checkSignal() const;
  void sleepMs(long ms);

  Screen shown_;
  bool shownValid_ = false;
  bool cursorShown_ = true;
  bool open_ = false;
  int displayKind_ = 2;
  int colourMode_ = 0;  // 16, 8 or 0 colours
  KeyDecoder decoder_;
  void* screenHandle_ = nullptr;
  std::FILE* out_ = stdout;
};

}  // namespace platform

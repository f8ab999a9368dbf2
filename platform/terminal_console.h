#pragma once
// The console on a real terminal: ncursesw sets the terminal up and reads
// the keys; the painter sends the cells. Only cells that changed are sent:
// when the program waits, pauses or starts an operation that may take time,
// and at most 50 ms after a change.
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "platform/console.h"
#include "platform/terminal_painter.h"
#include "platform/wait_clock.h"

namespace platform {

// Thrown out of a wait when SIGTERM, SIGHUP or SIGINT arrived; the program
// unwinds, the console restores the terminal, and main exits.
struct TerminalClosed : std::runtime_error {
  explicit TerminalClosed(int signalNumber) : std::runtime_error("terminated by signal"), signal(signalNumber) {}
  int signal;
};

// The terminal's input came to its end (it was closed) without a signal.
struct InputEnded : std::runtime_error {
  InputEnded() : std::runtime_error("die Eingabe des Terminals ist beendet") {}
};

// 2 (colour) or 3 (monochrome): forcedKind (2, 3 or 0 for none) from
// BELEGIX_DISPLAY, else by NO_COLOR and the terminal's colour count.
int chooseDisplayKind(int forcedKind, bool noColour, int terminalColours);

class TerminalConsole final : public Console, private ScreenObserver {
 public:
  // in/out default to the controlling terminal's stdin/stdout; clock
  // times how long changes gather before they are sent.
  TerminalConsole(std::FILE* out = stdout, std::FILE* in = stdin, WaitClock& clock = machineClock());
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

  void showScreen() override;
  // Sends what changed on the screen to the terminal.
  void flush();
  // Restores the terminal; the last screen's text stays readable.
  void close();

 private:
  std::optional<Key> readKey(int firstTimeoutMs);
  void screenChanged() override;
  void send(const std::string& bytes);
  bool largeEnough() const;
  void waitUntilLargeEnough();
  void checkSignal() const;
  void sleepMs(long ms);

  bool open_ = false;
  int displayKind_ = 2;
  TerminalPainter painter_{ColourMode::none};
  bool changed_ = false;  // cells changed since the last flush
  WaitClock& clock_;
  WaitClock::TimePoint changedSince_;
  KeyDecoder decoder_;
  void* screenHandle_ = nullptr;
  std::FILE* out_ = stdout;
  std::FILE* in_ = stdin;
};

}  // namespace platform

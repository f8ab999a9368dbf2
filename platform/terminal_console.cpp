/*
 * Runs the 80 x 25 screen on a real terminal, with two writers sharing it: ncurses sets it up,
 * reads keys and shows the too-small notice, while painter_ writes the cells straight to out_.
 * Screen changes arrive through screenChanged and gather until flush sends them; waits and pauses
 * flush first. Whenever ncurses has drawn, painter_.forget must follow, or the next update would
 * build on a picture that is gone. Signals and ended input leave the waits as exceptions.
 */
#include "platform/terminal_console.h"

#include <poll.h>

#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include "platform/start_checks.h"
#include "platform/system_date.h"

namespace platform {
namespace {

// The handler does no more than store the number; checkSignal throws later from ordinary code.
// Nothing resets it, so each later check throws again.
volatile std::sig_atomic_t gSignal = 0;
extern "C" void rememberSignal(int number) { gSignal = number; }

constexpr int kEscTimeoutMs = 30;
constexpr int kIdleTimeoutMs = 100;
constexpr auto kLatestSend = std::chrono::milliseconds(50);

void installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = rememberSignal;
  sigemptyset(&action.sa_mask);
  for (int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &action, nullptr);
  // A write to a closed terminal then fails with an error instead of killing the process.
  std::signal(SIGPIPE, SIG_IGN);
}

ColourMode colourModeOf(int colours, bool noColour) {
  if (noColour || colours < 8) return ColourMode::none;
  return colours >= 16 ? ColourMode::sixteen : ColourMode::eight;
}

// A closed terminal: poll reports a hang-up instead of blocking.
bool inputClosed(std::FILE* in) {
  pollfd fd{::fileno(in), POLLIN, 0};
  return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

int chooseDisplayKind(int forcedKind, bool noColour, int terminalColours) {
  if (forcedKind == 2 || forcedKind == 3) return forcedKind;
  return (terminalColours >= 8 && !noColour) ? 2 : 3;
}

TerminalConsole::TerminalConsole(std::FILE* out, std::FILE* in, WaitClock& clock)
    : clock_(clock), out_(out), in_(in) {
  // Must precede newterm, since ncursesw takes its encoding from the locale; painter_ sends UTF-8
  // glyphs, so another encoding is replaced.
  if (!std::setlocale(LC_ALL, "") || std::strstr(std::setlocale(LC_CTYPE, nullptr), "UTF-8") == nullptr)
    std::setlocale(LC_ALL, "C.UTF-8");
  installSignalHandlers();
  SCREEN* handle = newterm(nullptr, out, in);
  if (!handle) throw std::runtime_error("cannot open the terminal (is TERM set?)");
  screenHandle_ = handle;
  set_term(handle);
  open_ = true;
  // Ctrl-C now arrives as a character, not as SIGINT, and with keypad off escape sequences come
  // piece by piece for decoder_ to put together.
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  set_escdelay(kEscTimeoutMs);
  curs_set(0);
  // ncurses clears the terminal once; from then on only the painter writes
  // to it, and stdscr stays untouched so that reading keys draws nothing.
  refresh();
  const int colours = tigetnum("colors");
  const bool noColour = noColourRequested(std::getenv("NO_COLOR"));
  painter_ = TerminalPainter(colourModeOf(colours, noColour));
  displayKind_ = chooseDisplayKind(forcedDisplayKind(std::getenv("BELEGIX_DISPLAY")), noColour, colours);
  screen().setObserver(this);
}

TerminalConsole::~TerminalConsole() {
  screen().setObserver(nullptr);
  close();
}

void TerminalConsole::send(const std::string& bytes) {
  if (bytes.empty()) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  std::fflush(out_);
}

void TerminalConsole::close() {
  if (!open_) return;
  open_ = false;
  send(painter_.release());
  curs_set(1);
  endwin();
  // Leaving the alternate screen may bring back the hidden cursor of the
  // moment it was entered; show it again for the shell.
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (char*)-1 is terminfo's "not a string"
  if (const char* normalCursor = tigetstr("cnorm"); normalCursor && normalCursor != reinterpret_cast<char*>(-1))
    std::fputs(normalCursor, out_);
  std::fflush(out_);
  // normalCursor belongs to the terminal entry that delscreen frees, so it is written before.
  delscreen(static_cast<SCREEN*>(screenHandle_));
  // Leave the last screen readable, as the text console did.
  int lastRow = 0;
  // Finds the last row with text; text in rows 1 and 24 prints 24 lines, the empty ones between
  // included.
  for (int row = 1; row <= Screen::rows; ++row)
    for (int column = 1; column <= Screen::columns; ++column)
      if (screen().at(row, column).code != ' ' && screen().at(row, column).code != 0) lastRow = row;
  std::string text;
  for (int row = 1; row <= lastRow; ++row) {
    std::string line = screen().rowText(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  std::fputs(text.c_str(), out_);
  std::fflush(out_);
}

void TerminalConsole::checkSignal() const {
  if (gSignal != 0) throw TerminalClosed(gSignal);
}

bool TerminalConsole::largeEnough() const { return LINES >= Screen::rows && COLS >= Screen::columns; }

void TerminalConsole::waitUntilLargeEnough() {
  if (largeEnough()) return;
  while (!largeEnough()) {
    erase();
    mvaddstr(0, 0, "BELEGIX braucht ein Terminal von mindestens 80 x 25 Zeichen.");
    mvaddstr(1, 0, "Bitte das Fenster vergroessern.");
    clearok(stdscr, TRUE);  // the painter drew over what ncurses believes is shown
    refresh();
    painter_.forget();
    timeout(kIdleTimeoutMs);
    wint_t ch = 0;
    get_wch(&ch);  // keys are ignored until the screen fits
    checkSignal();
    if (inputClosed(in_)) throw InputEnded();
  }
  // ncurses must not bring its request back when it next reads a key.
  erase();
  refresh();
  painter_.forget();
}

// No timer runs: changes at 0, 20 and 49 ms gather, one at 55 ms sends them all, and without
// another change they stay until the next flush. As flush may wait for a larger window, writing to
// the screen can throw.
void TerminalConsole::screenChanged() {
  const auto now = clock_.now();
  if (!changed_) {
    changed_ = true;
    changedSince_ = now;
  } else if (now - changedSince_ >= kLatestSend) {
    flush();
  }
}

void TerminalConsole::showScreen() {
  if (changed_) flush();
}

void TerminalConsole::flush() {
  if (!open_) return;
  waitUntilLargeEnough();
  changed_ = false;
  send(painter_.update(screen()));
}

// Keys already decoded come first. A started sequence gets 30 ms for each further character; on
// silence decoder_.flush settles what is pending, so an unfinished one cannot hold up the caller.
// nullopt means no key in time.
std::optional<Key> TerminalConsole::readKey(int firstTimeoutMs) {
  if (auto key = decoder_.next()) return key;
  timeout(firstTimeoutMs);
  for (;;) {
    checkSignal();
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) {
      if (inputClosed(in_)) throw InputEnded();
      if (decoder_.pending()) {
        decoder_.flush();
        if (auto key = decoder_.next()) return key;
      }
      return std::nullopt;
    }
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        refresh();  // ncurses redraws its own empty window after resizing
        painter_.forget();
        flush();
      }
      continue;
    }
    decoder_.feed(static_cast<char32_t>(ch));
    if (auto key = decoder_.next()) return key;
    timeout(decoder_.pending() ? kEscTimeoutMs : firstTimeoutMs);
    // For pollKey: input that made no key and left nothing pending ends the poll instead of
    // looping.
    if (!decoder_.pending() && firstTimeoutMs == 0) return std::nullopt;
  }
}

Key TerminalConsole::waitKey() {
  flush();
  for (;;) {
    if (auto key = readKey(kIdleTimeoutMs)) return *key;
  }
}

std::optional<Key> TerminalConsole::pollKey() {
  flush();
  return readKey(0);
}

void TerminalConsole::sleepMs(long ms) {
  // 120 ms are slept as 50, 50 and 20, so a signal is noticed within about 50 ms; the check after
  // the loop covers the last step.
  while (ms > 0) {
    checkSignal();
    const long step = ms < 50 ? ms : 50;
    napms(static_cast<int>(step));
    ms -= step;
  }
  checkSignal();
}

void TerminalConsole::pauseTicks(int ticks) {
  flush();
  sleepMs(std::lround(ticks * 1000.0 / kTicksPerSecond));
}

void TerminalConsole::pauseSeconds(double seconds) {
  flush();
  sleepMs(std::lround(seconds * 1000.0));
}

// The :: picks the ncurses function; without it the method would call itself.
void TerminalConsole::beep() { ::beep(); }

Date TerminalConsole::today() { return systemDate(); }

}  // namespace platform

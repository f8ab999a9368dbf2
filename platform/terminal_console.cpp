#include "platform/terminal_console.h"

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include "platform/cp437.h"

namespace platform {
namespace {

volatile std::sig_atomic_t gSignal = 0;
extern "C" void rememberSignal(int number) { gSignal = number; }

constexpr int kEscTimeoutMs = 30;
constexpr int kIdleTimeoutMs = 100;

short ansiColour(int pc) {
  static constexpr short order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<short>(order[pc & 7] + (pc & 8));
}

void installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = rememberSignal;
  sigemptyset(&action.sa_mask);
  for (int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int chooseDisplayKind(const char* forced, bool noColour, int terminalColours) {
  if (forced && std::strcmp(forced, "colour") == 0) return 2;
  if (forced && std::strcmp(forced, "mono") == 0) return 3;
  return (terminalColours >= 8 && !noColour) ? 2 : 3;
}

TerminalConsole::TerminalConsole(std::FILE* out, std::FILE* in) : out_(out) {
  if (!std::setlocale(LC_ALL, "") || std::strstr(std::setlocale(LC_CTYPE, nullptr), "UTF-8") == nullptr)
    std::setlocale(LC_ALL, "C.UTF-8");
  installSignalHandlers();
  SCREEN* handle = newterm(nullptr, out, in);
  if (!handle) throw std::runtime_error("cannot open the terminal (is TERM set?)");
  screenHandle_ = handle;
  set_term(handle);
  open_ = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  set_escdelay(kEscTimeoutMs);
  if (has_colors()) {
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS >= 257) {
      colourMode_ = 16;
      for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 16; ++bg) init_extended_pair(1 + fg * 16 + bg, ansiColour(fg), ansiColour(bg));
    } else if (COLOR_PAIRS >= 65) {
      colourMode_ = 8;
      for (int fg = 0; fg < 8; ++fg)
        for (int bg = 0; bg < 8; ++bg) init_pair(static_cast<short>(1 + fg * 8 + bg), ansiColour(fg), ansiColour(bg));
    }
  }
  displayKind_ =
      chooseDisplayKind(std::getenv("BELEGIX_DISPLAY"), std::getenv("NO_COLOR") != nullptr, has_colors() ? COLORS : 0);
  curs_set(0);
  cursorShown_ = false;
}

TerminalConsole::~TerminalConsole() { close(); }

void TerminalConsole::close() {
  if (!open_) return;
  open_ = false;
  curs_set(1);
  endwin();
  // Leaving the alternate screen may bring back the hidden cursor of the
  // moment it was entered; show it again for the shell.
  if (const char* normalCursor = tigetstr("cnorm"); normalCursor && normalCursor != reinterpret_cast<char*>(-1))
    std::fputs(normalCursor, out_);
  std::fflush(out_);
  delscreen(static_cast<SCREEN*>(screenHandle_));
  // Leave the last screen readable, as the text console did.
  int lastRow = 0;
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
  while (!largeEnough()) {
    erase();
    mvaddstr(0, 0, "BELEGIX braucht ein Terminal von mindestens 80 x 25 Zeichen.");
    mvaddstr(1, 0, "Bitte das Fenster vergroessern.");
    refresh();
    shownValid_ = false;
    timeout(kIdleTimeoutMs);
    wint_t ch = 0;
    get_wch(&ch);  // keys are ignored until the screen fits
    checkSignal();
  }
}

void TerminalConsole::drawCell(int row, int column, const Cell& cell) {
  wchar_t glyph[2] = {cell.code == 0 ? L' ' : static_cast<wchar_t>(cp437ToUnicode(cell.code)), 0};
  attr_t attributes = (cell.foreground & 16) ? A_BLINK : A_NORMAL;
  const int fg = cell.foreground & 15;
  const int bg = cell.background & 15;
  int pair = 0;
  if (colourMode_ == 16) {
    pair = 1 + fg * 16 + bg;
  } else if (colourMode_ == 8) {
    pair = 1 + (fg & 7) * 8 + (bg & 7);
    if (fg & 8) attributes |= A_BOLD;
  } else {
    // No colours: dark-on-light cells are inverse, bright text is bold.
    const bool lightBackground = bg == 7 || bg >= 9;
    if (lightBackground && fg != bg) attributes |= A_REVERSE;
    if (fg >= 9 || fg == 15) attributes |= A_BOLD;
  }
  cchar_t cchar;
  setcchar(&cchar, glyph, attributes, static_cast<short>(pair), &pair);
  mvwadd_wch(stdscr, row - 1, column - 1, &cchar);
}

void TerminalConsole::flush() {
  if (!open_) return;
  waitUntilLargeEnough();
  for (int row = 1; row <= Screen::rows; ++row)
    for (int column = 1; column <= Screen::columns; ++column) {
      const Cell& cell = screen().at(row, column);
      if (!shownValid_ || !(shown_.at(row, column) == cell)) drawCell(row, column, cell);
    }
  if (!shownValid_) clearok(stdscr, TRUE);
  shown_ = screen();
  shownValid_ = true;
  const bool visible = screen().cursorVisible();
  if (visible != cursorShown_) {
    curs_set(visible ? 1 : 0);
    cursorShown_ = visible;
  }
  move(screen().row() - 1, screen().column() - 1);
  refresh();
}

std::optional<Key> TerminalConsole::readKey(int firstTimeoutMs) {
  if (auto key = decoder_.next()) return key;
  timeout(firstTimeoutMs);
  for (;;) {
    checkSignal();
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) {
      if (decoder_.pending()) {
        decoder_.flush();
        if (auto key = decoder_.next()) return key;
      }
      return std::nullopt;
    }
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        shownValid_ = false;
        flush();
      }
      continue;
    }
    decoder_.feed(static_cast<char32_t>(ch));
    if (auto key = decoder_.next()) return key;
    timeout(decoder_.pending() ? kEscTimeoutMs : firstTimeoutMs);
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
  sleepMs(static_cast<long>(ticks * 1000.0 / kTicksPerSecond + 0.5));
}

void TerminalConsole::pauseSeconds(double seconds) {
  flush();
  sleepMs(static_cast<long>(seconds * 1000.0 + 0.5));
}

void TerminalConsole::beep() { ::beep(); }

Date TerminalConsole::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

}  // namespace platform

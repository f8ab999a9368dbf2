#include "platform/terminal_painter.h"

#include <cstring>
#include <vector>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include "platform/cp437.h"

namespace platform {
namespace {

// Padding ("$<5>") asks for delays that only slow serial lines needed.
std::string withoutPadding(const char* value) {
  std::string text = value ? value : "";
  for (std::size_t start; (start = text.find("$<")) != std::string::npos;) {
    const std::size_t end = text.find('>', start);
    if (end == std::string::npos) break;
    text.erase(start, end - start + 1);
  }
  return text;
}

// A terminfo string capability, "" when the terminal has none.
std::string capability(const char* name) {
  char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (char*)-1 is terminfo's "not a string"
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return withoutPadding(value);
}

std::string withParameters(const char* name, int first, int second = 0) {
  char* format = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (char*)-1 is terminfo's "not a string"
  if (format == nullptr || format == reinterpret_cast<char*>(-1)) return "";
  return withoutPadding(tiparm(format, first, second));
}

bool flag(const char* name) { return tigetflag(name) > 0; }

short ansiColour(int pc) {
  static constexpr short order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<short>(order[pc & 7] + (pc & 8));
}

bool blank(const Cell& cell) { return cell.code == ' ' || cell.code == 0; }

std::string glyph(const Cell& cell) { return cell.code == 0 ? std::string(" ") : utf8(cp437ToUnicode(cell.code)); }

// The parameters of a plain "ESC [ params m", or nothing.
bool sgrParameters(const std::string& sequence, std::string& parameters) {
  if (sequence.size() < 3 || sequence[0] != '\033' || sequence[1] != '[' || sequence.back() != 'm') return false;
  parameters = sequence.substr(2, sequence.size() - 3);
  return parameters.find_first_not_of("0123456789;") == std::string::npos && !parameters.empty();
}

// Several attribute sequences as one when they are all plain SGR: one
// colour change costs 8 bytes instead of 10.
std::string joined(const std::vector<std::string>& sequences) {
  std::string all;
  std::string parameters;
  for (const auto& sequence : sequences) {
    std::string part;
    if (!sgrParameters(sequence, part)) {
      all.clear();
      for (const auto& s : sequences) all += s;
      return all;
    }
    parameters += (parameters.empty() ? "" : ";") + part;
  }
  return parameters.empty() ? "" : "\033[" + parameters + "m";
}

}  // namespace

TerminalPainter::TerminalPainter(ColourMode mode) : mode_(mode) {
  backColourErase_ = flag("bce");
  lastCellWraps_ = flag("am") && !flag("xenl");
}

TerminalPainter::Look TerminalPainter::lookOf(const Cell& cell) const {
  Look look;
  look.blink = (cell.foreground & 16) != 0;
  const int fg = cell.foreground & 15;
  const int bg = cell.background & 15;
  switch (mode_) {
    case ColourMode::sixteen:
      look.foreground = ansiColour(fg);
      look.background = ansiColour(bg);
      break;
    case ColourMode::eight:
      look.foreground = ansiColour(fg & 7);
      look.background = ansiColour(bg & 7);
      look.bold = (fg & 8) != 0;
      break;
    case ColourMode::none:
      // Dark-on-light cells are inverse, bright text is bold.
      look.reverse = (bg == 7 || bg >= 9) && fg != bg;
      look.bold = fg >= 9;
      break;
  }
  return look;
}

void TerminalPainter::setLook(const Look& look, std::string& out) {
  if (lookKnown_ && look == look_) return;
  const bool attributeOff =
      (look_.bold && !look.bold) || (look_.blink && !look.blink) || (look_.reverse && !look.reverse);
  // Colours cannot go back to the terminal's default except by a reset.
  const bool colourToDefault =
      (look.foreground < 0 && look_.foreground >= 0) || (look.background < 0 && look_.background >= 0);
  if (!lookKnown_ || attributeOff || colourToDefault) {
    out += capability("sgr0");
    look_ = Look{};
    lookKnown_ = true;
  }
  std::vector<std::string> changes;
  if (look.bold && !look_.bold) changes.push_back(capability("bold"));
  if (look.blink && !look_.blink) changes.push_back(capability("blink"));
  if (look.reverse && !look_.reverse) changes.push_back(capability("rev"));
  if (look.foreground >= 0 && look.foreground != look_.foreground)
    changes.push_back(withParameters("setaf", look.foreground));
  if (look.background >= 0 && look.background != look_.background)
    changes.push_back(withParameters("setab", look.background));
  out += joined(changes);
  look_ = look;
}

// Along a row from a known column: back by backspaces, forward by rewriting
// cells the terminal already shows in the current look, else absolute.
// Nothing when the terminal cannot move along a row.
std::optional<std::string> TerminalPainter::alongRow(int row, int from, int to, const Screen& screen) const {
  std::string steps;
  if (to < from && to >= from - 4) {
    const std::string back = capability("cub1");
    for (int c = to; c < from && !back.empty(); ++c) steps += back;
  } else if (to > from && to <= from + 4 && shownValid_) {
    for (int c = from; c < to; ++c) {
      const Cell& cell = screen.at(row, c);
      if (!(shown_.at(row, c) == cell) || lookOf(cell) != look_ || !lookKnown_) {
        steps.clear();
        break;
      }
      steps += glyph(cell);
    }
  }
  if (to == from) return std::string();
  const std::string absolute = withParameters("hpa", to - 1);
  if (steps.empty() || (!absolute.empty() && absolute.size() < steps.size())) steps = absolute;
  if (steps.empty()) return std::nullopt;
  return steps;
}

void TerminalPainter::moveTo(int row, int column, const Screen& screen, std::string& out) {
  if (row_ == row && column_ == column) return;
  std::string best = withParameters("cup", row - 1, column - 1);
  if (row_ != 0) {
    const auto horizontal = alongRow(row, column_, column, screen);
    std::optional<std::string> candidate;
    if (row == row_) {
      candidate = horizontal;
    } else if (const std::string vertical = withParameters("vpa", row - 1); !vertical.empty() && horizontal) {
      candidate = vertical + *horizontal;
    }
    if (candidate && candidate->size() < best.size()) best = *candidate;
  }
  out += best;
  row_ = row;
  column_ = column;
}

void TerminalPainter::put(int row, int column, const Screen& screen, std::string& out) {
  const Cell& cell = screen.at(row, column);
  moveTo(row, column, screen, out);
  setLook(lookOf(cell), out);
  out += glyph(cell);
  if (column < Screen::columns) {
    ++column_;
  } else {
    row_ = column_ = 0;  // a pending wrap: where the cursor is depends on the terminal
  }
}

bool TerminalPainter::erasable(const Look& look) const {
  return !look.reverse && (look.background < 0 || backColourErase_) && !capability("el").empty();
}

std::string TerminalPainter::update(const Screen& screen) {
  std::string out;
  if (!shownValid_) {
    setLook(Look{}, out);  // a clear fills with the current background
    out += capability("clear");
    row_ = column_ = 1;
  }
  for (int row = 1; row <= Screen::rows; ++row) {
    // Blanks of one look up to the row's end can be one erase.
    int eraseFrom = Screen::columns + 1;
    while (eraseFrom > 1 && blank(screen.at(row, eraseFrom - 1)) &&
           (eraseFrom > Screen::columns || lookOf(screen.at(row, eraseFrom - 1)) == lookOf(screen.at(row, eraseFrom))))
      --eraseFrom;
    for (int column = 1; column <= Screen::columns; ++column) {
      const Cell& cell = screen.at(row, column);
      const bool clearedBlank = !shownValid_ && blank(cell) && lookOf(cell) == Look{};
      if (shownValid_ ? shown_.at(row, column) == cell : clearedBlank) continue;
      if (column >= eraseFrom && Screen::columns - column >= 3 && erasable(lookOf(cell))) {
        moveTo(row, column, screen, out);
        setLook(lookOf(cell), out);
        out += capability("el");
        break;
      }
      if (row == Screen::rows && column == Screen::columns && lastCellWraps_) continue;  // it would scroll
      put(row, column, screen, out);
    }
  }
  shown_ = screen;
  shownValid_ = true;
  const bool visible = screen.cursorVisible();
  if (visible) {
    moveTo(screen.row(), screen.column(), screen, out);
    // What is typed next most likely lands at the cursor: its look is set
    // now, while the terminal is idle anyway.
    setLook(lookOf(screen.at(screen.row(), screen.column())), out);
  }
  if (!cursorKnown_ || visible != cursorVisible_) {
    out += capability(visible ? "cnorm" : "civis");
    cursorVisible_ = visible;
    cursorKnown_ = true;
  }
  return out;
}

void TerminalPainter::forget() {
  shownValid_ = false;
  lookKnown_ = false;
  cursorKnown_ = false;
  row_ = column_ = 0;
}

std::string TerminalPainter::release() {
  std::string out = capability("sgr0") + capability("cnorm");
  forget();
  return out;
}

}  // namespace platform

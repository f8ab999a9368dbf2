#pragma once
// Turns changes of the screen into the bytes a terminal needs: only changed
// cells, short cursor moves, and the attribute state carried from one update
// to the next, so that an update costs only what changed. The sequences come
// from the terminfo entry in use (set up by newterm or setupterm).
#include <optional>
#include <string>

#include "platform/screen.h"

namespace platform {

enum class ColourMode { none, eight, sixteen };

class TerminalPainter {
 public:
  explicit TerminalPainter(ColourMode mode);

  // The bytes that make the terminal show screen: its cells, then the
  // cursor (shown at its position, or hidden).
  std::string update(const Screen& screen);
  // Something else wrote to the terminal: the next update clears it and
  // draws every cell.
  void forget();
  // Normal attributes and a visible cursor, for handing the terminal back.
  std::string release();

 private:
  // What a cell looks like on this terminal: ANSI colours (-1: the
  // terminal's default) and attributes.
  struct Look {
    short foreground = -1;
    short background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const Look&, const Look&) = default;
  };
  Look lookOf(const Cell& cell) const;
  void setLook(const Look& look, std::string& out);
  std::optional<std::string> alongRow(int row, int from, int to, const Screen& screen) const;
  void moveTo(int row, int column, const Screen& screen, std::string& out);
  void put(int row, int column, const Screen& screen, std::string& out);
  bool erasable(const Look& look) const;

  ColourMode mode_;
  Screen shown_;
  bool shownValid_ = false;
  Look look_;
  bool lookKnown_ = false;
  int row_ = 0;  // 0: cursor position unknown
  int column_ = 0;
  bool cursorKnown_ = false;
  bool cursorVisible_ = false;
  bool backColourErase_ = false;
  bool lastCellWraps_ = false;
};

}  // namespace platform

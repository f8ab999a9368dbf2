#pragma once
// The 80 x 25 text screen: a grid of CP437 cells with colours, an output
// position and a cursor. Consoles draw it; nothing above the platform layer
// talks to a terminal.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t foreground = 7;  // 0..15, +16 blinks
  std::uint8_t background = 0;  // 0..15
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Told of every change of the cells, so that a console can send changes
// soon even while the program does not wait.
class ScreenObserver {
 public:
  virtual void screenChanged() = 0;

 protected:
  ~ScreenObserver() = default;
};

class Screen {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;

  Screen() { cells_.fill(Cell{}); }

  void setColours(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  // Rows and columns count from 1.
  void moveTo(int row, int column);
  int row() const { return row_; }
  int column() const { return column_; }

  // Writes CP437 text at the output position and moves it on; text running
  // past column 80 goes on in the next row, and stops at the screen's end.
  void write(std::string_view cp437);
  void writeAt(int row, int column, std::string_view cp437) {
    moveTo(row, column);
    write(cp437);
  }
  // All cells blank in the selected colours; output position 1, 1.
  void clear();

  void setObserver(ScreenObserver* observer) { observer_ = observer; }

  void setCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool cursorVisible() const { return cursorVisible_; }

  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  // A row's text as UTF-8 glyphs, all 80 cells.
  std::string rowText(int row) const;
  // CP437 bytes of a part of a row.
  std::string bytes(int row, int column, int length) const;

 private:
  void writeCells(std::string_view cp437);
  static int index(int row, int column) { return (row - 1) * columns + (column - 1); }
  std::array<Cell, std::size_t{rows} * columns> cells_;
  int foreground_ = 7;
  int background_ = 0;
  int row_ = 1;
  int column_ = 1;
  bool cursorVisible_ = false;
  ScreenObserver* observer_ = nullptr;
};

}  // namespace platform

/*
 * Keeps the grid of cells and the output position that text runs along. Writing and clearing stamp
 * the selected colours into the cells and then tell the observer, if there is one; moving or
 * choosing colours changes no cell and tells nobody.
 */
#include "platform/screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {

void Screen::setColours(int foreground, int background) {
  // Five bits keep the blink bit with the colour: 23 stays 23, 33 becomes 1.
  foreground_ = foreground & 31;
  background_ = background & 15;
}

void Screen::moveTo(int row, int column) {
  row_ = std::clamp(row, 1, rows);
  column_ = std::clamp(column, 1, columns);
}

void Screen::write(std::string_view cp437) {
  writeCells(cp437);
  if (observer_ && !cp437.empty()) observer_->screenChanged();
}

void Screen::writeCells(std::string_view cp437) {
  for (char c : cp437) {
    if (row_ > rows) return;
    cells_[index(row_, column_)] = Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(foreground_),
                                        static_cast<std::uint8_t>(background_)};
    // Three characters from row 5, column 79 end with the third in row 6, column 1.
    if (++column_ > columns) {
      if (row_ == rows) {
        column_ = columns;  // the last cell is written, the position stays there
        return;
      }
      column_ = 1;
      ++row_;
    }
  }
}

void Screen::clear() {
  cells_.fill(Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
  row_ = 1;
  column_ = 1;
  if (observer_) observer_->screenChanged();
}

std::string Screen::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    const auto code = at(row, column).code;
    text += code == 0 ? std::string(" ") : utf8(cp437ToUnicode(code));
  }
  return text;
}

std::string Screen::bytes(int row, int column, int length) const {
  std::string text;
  // Cut off at column 80: column 78 with length 5 gives 3 bytes.
  for (int c = column; c < column + length && c <= columns; ++c) text += static_cast<char>(at(row, c).code);
  return text;
}

}  // namespace platform

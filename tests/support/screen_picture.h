#pragma once
// A whole screen as a test reads it: its 25 rows of text (UTF-8, one line
// each), and a colour map of the same shape, one letter a cell for its pair
// of colours as a key names them ('?' for a pair the key does not name).
// Compared as strings, a mismatch shows as a diff of whole rows.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace testing_support {

// Letter -> (foreground, background).
using ColourKey = std::map<char, std::pair<int, int>>;

inline std::string screenText(const platform::Screen& screen) {
  std::string text;
  for (int row = 1; row <= platform::Screen::rows; ++row) text += screen.rowText(row) + "\n";
  return text;
}

inline std::string colourMap(const platform::Screen& screen, const ColourKey& key) {
  std::string map;
  for (int row = 1; row <= platform::Screen::rows; ++row) {
    for (int column = 1; column <= platform::Screen::columns; ++column) {
      const platform::Cell& cell = screen.at(row, column);
      char letter = '?';
      for (const auto& [name, colours] : key)
        if (colours == std::pair<int, int>(cell.foreground, cell.background)) letter = name;
      map += letter;
    }
    map += '\n';
  }
  return map;
}

// One row of the colour map, without its line end.
inline std::string colourRow(const platform::Screen& screen, int row, const ColourKey& key) {
  const std::string map = colourMap(screen, key);
  const auto width = static_cast<std::size_t>(platform::Screen::columns) + 1;
  return map.substr(static_cast<std::size_t>(row - 1) * width, width - 1);
}

// Every cell's colours as two hex digits (foreground with its blink bit,
// background): for comparing two screens whose colours no key need name.
inline std::string colourCodes(const platform::Screen& screen) {
  static constexpr char kHex[] = "0123456789abcdefghijklmnopqrstuv";
  std::string codes;
  for (int row = 1; row <= platform::Screen::rows; ++row) {
    for (int column = 1; column <= platform::Screen::columns; ++column) {
      const platform::Cell& cell = screen.at(row, column);
      codes += kHex[cell.foreground & 31];
      codes += kHex[cell.background & 31];
    }
    codes += '\n';
  }
  return codes;
}

// The picture written out: rows given (the rest blank), each row padded to
// the screen's width; one colour letter for the whole screen but the rows
// and runs given as (row, first column, last column, letter).
inline std::string textOf(const std::map<int, std::string>& rows) {
  std::string text;
  for (int row = 1; row <= platform::Screen::rows; ++row) {
    const auto given = rows.find(row);
    std::string line = given == rows.end() ? "" : given->second;
    // Padding counts glyphs, not UTF-8 bytes.
    int glyphs = 0;
    for (const unsigned char c : line) glyphs += (c & 0xC0) != 0x80;
    line += std::string(static_cast<std::size_t>(std::max(0, platform::Screen::columns - glyphs)), ' ');
    text += line + "\n";
  }
  return text;
}

struct ColourRun {
  int row;
  int firstColumn;
  int lastColumn;
  char letter;
};
inline std::string mapOf(char everywhere, const std::vector<ColourRun>& runs) {
  std::vector<std::string> rows(platform::Screen::rows, std::string(platform::Screen::columns, everywhere));
  for (const auto& run : runs)
    for (int column = run.firstColumn; column <= run.lastColumn; ++column)
      rows[static_cast<std::size_t>(run.row - 1)][static_cast<std::size_t>(column - 1)] = run.letter;
  std::string map;
  for (const auto& row : rows) map += row + "\n";
  return map;
}

// The first of the screens (a console's key waits), from the one numbered
// from on, whose row begins with text: a wait found by what the screen
// says, not by how many came before it. None when no screen shows it.
inline std::optional<std::size_t> firstShowing(const std::vector<platform::Screen>& screens, int row,
                                               std::string_view text, std::size_t from = 0) {
  for (std::size_t i = from; i < screens.size(); ++i)
    if (screens[i].rowText(row).starts_with(text)) return i;
  return std::nullopt;
}

}  // namespace testing_support

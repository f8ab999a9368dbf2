#pragma once
// What the emulated printer put on paper: characters in exact cells, in
// whole 1/10800 inch (every pitch and line spacing of the printers is a
// whole number of these).
#include <cstdint>
#include <vector>

namespace printer_emulation {

constexpr int kUnitsPerInch = 10800;
constexpr int kUnitsPerPoint = kUnitsPerInch / 72;
// 2000 mm, the widest paper there is.
constexpr int kWidestPaper = 2000 * kUnitsPerInch * 10 / 254;

// Whole units for a length in millimetres (rounded).
int unitsFromMm(double mm);

enum StyleBit : std::uint8_t {
  kBold = 1,
  kUnderline = 2,
  kItalic = 4,
  kSuperscript = 8,
  kSubscript = 16,
};

struct PrintedCell {
  int x = 0;       // left edge of the cell, from the paper's left edge
  int y = 0;       // top edge of the line, from the paper's top edge
  int width = 0;   // the character advance at the time it was printed
  int height = 0;  // the line spacing at the time it was printed
  std::uint8_t code = 0;  // CP437; a blank only appears when underlined
  std::uint8_t style = 0;  // StyleBit flags
};

struct Page {
  std::vector<PrintedCell> cells;  // in the order they were printed
};

}  // namespace printer_emulation

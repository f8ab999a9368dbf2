#pragma once
// The typefaces of the virtual printer, read from the system's font files
// (DejaVu Sans Mono; the oblique faces are optional).
#include <cstdint>
#include <vector>

namespace platform {

struct PrinterFontFiles {
  std::vector<std::uint8_t> regular, bold, italic, boldItalic;  // empty when the file cannot be read
};

PrinterFontFiles readPrinterFonts();

}  // namespace platform

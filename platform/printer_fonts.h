#pragma once
// The typefaces of the virtual printer: DejaVu Sans Mono as fontconfig
// finds it (or the monospaced face it puts in its place), else the files of
// Debian's DejaVu directory. The oblique faces are optional.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct PrinterFontPaths {
  std::string regular, bold, italic, boldItalic;
};

// Each face where fontconfig finds it, else in the DejaVu directory. A face
// fontconfig has only in another weight or slant is taken from the
// directory too. configFile: a fontconfig configuration to use instead of
// the system's (tests).
PrinterFontPaths findPrinterFonts(const std::string& configFile = "");

struct PrinterFontFiles {
  std::vector<std::uint8_t> regular, bold, italic, boldItalic;  // empty when the file cannot be read
};

PrinterFontFiles readPrinterFonts();

}  // namespace platform

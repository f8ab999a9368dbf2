/*
 * Loads four font files into memory from one fixed system directory. A file that cannot be opened
 * or read gives an empty vector instead of an error, so a caller has to check each face.
 */
#include "platform/printer_fonts.h"

#include <fstream>
#include <iterator>
#include <string>

namespace platform {
namespace {

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu/";

std::vector<std::uint8_t> readFont(const char* name) {
  std::ifstream in(std::string(kFontDirectory) + name, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return bytes;
}

}  // namespace

PrinterFontFiles readPrinterFonts() {
  // Filled by position: the order has to follow the fields regular, bold, italic, boldItalic.
  return {readFont("DejaVuSansMono.ttf"), readFont("DejaVuSansMono-Bold.ttf"), readFont("DejaVuSansMono-Oblique.ttf"),
          readFont("DejaVuSansMono-BoldOblique.ttf")};
}

}  // namespace platform

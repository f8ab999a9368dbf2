/*
 * Splits the text at the first comma, or at the first x when it has no comma, and changes the
 * settings only once both numbers have parsed and lie in range.
 */
#include "printer_emulation/calibration.h"

#include "platform/print_calibration.h"

namespace printer_emulation {

bool parsePaper(std::string_view text, RenderSettings& settings) {
  auto split = text.find(',');
  if (split == std::string_view::npos) split = text.find('x');
  if (split == std::string_view::npos) return false;
  const auto w = platform::parseDecimal(text.substr(0, split)), h = platform::parseDecimal(text.substr(split + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > 2000 || *h > 2000) return false;
  settings.paperWidthMm = *w;
  settings.paperHeightMm = *h;
  return true;
}

}  // namespace printer_emulation

#include "printer_emulation/calibration.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace printer_emulation {

std::optional<double> parseDecimal(std::string_view text) {
  std::string plain(text);
  std::size_t i = 0;
  if (i < plain.size() && (plain[i] == '-' || plain[i] == '+')) ++i;
  bool digits = false, mark = false;
  for (; i < plain.size(); ++i) {
    if (plain[i] >= '0' && plain[i] <= '9') {
      digits = true;
    } else if ((plain[i] == '.' || plain[i] == ',') && !mark) {
      mark = true;
      plain[i] = '.';
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return std::strtod(plain.c_str(), nullptr);
}

bool parseOffset(std::string_view text, Calibration& calibration) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const auto x = parseDecimal(text.substr(0, colon)), y = parseDecimal(text.substr(colon + 1));
  if (!x || !y || std::fabs(*x) > 500 || std::fabs(*y) > 500) return false;
  calibration.offsetXMm = *x;
  calibration.offsetYMm = *y;
  return true;
}

bool parseScale(std::string_view text, Calibration& calibration) {
  const auto scale = parseDecimal(text);
  if (!scale || *scale <= 0 || *scale > 1000) return false;
  calibration.scalePercent = *scale;
  return true;
}

bool parsePaper(std::string_view text, RenderSettings& settings) {
  auto split = text.find(',');
  if (split == std::string_view::npos) split = text.find('x');
  if (split == std::string_view::npos) return false;
  const auto w = parseDecimal(text.substr(0, split)), h = parseDecimal(text.substr(split + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > 2000 || *h > 2000) return false;
  settings.paperWidthMm = *w;
  settings.paperHeightMm = *h;
  return true;
}

}  // namespace printer_emulation

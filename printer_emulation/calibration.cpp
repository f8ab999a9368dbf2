/*
 * Reads a paper size typed as text into the render settings: it splits at the first x or X, or
 * else at the first comma, and stores the sides only when both lie in range.
 */
#include "printer_emulation/calibration.h"

#include <algorithm>

#include "platform/print_calibration.h"

namespace printer_emulation {
namespace {

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool parsePaper(std::string_view text, RenderSettings& settings) {
  std::optional<double> w, h;
  if (const auto cross = text.find_first_of("xX"); cross != std::string_view::npos) {
    w = platform::parseDecimal(text.substr(0, cross));
    h = platform::parseDecimal(text.substr(cross + 1));
  } else if (const auto comma = text.find(','); comma != std::string_view::npos) {
    // The comma parts a width from a height here, so neither may carry one.
    const auto width = text.substr(0, comma), height = text.substr(comma + 1);
    // "210,5,297" splits into "210" and "5,297", and the second comma fails the digit test.
    if (!allDigits(width) || !allDigits(height)) return false;
    w = platform::parseDecimal(width);
    h = platform::parseDecimal(height);
  }
  const auto fits = [](const std::optional<double>& mm) {
    return mm && *mm >= kSmallestPaperMm && *mm <= kLargestPaperMm;
  };
  // Text with no separator leaves both sides empty and fails here, before settings is touched.
  if (!fits(w) || !fits(h)) return false;
  settings.paperWidthMm = *w;
  settings.paperHeightMm = *h;
  return true;
}

}  // namespace printer_emulation

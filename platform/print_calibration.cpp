/*
 * Turns two environment settings into paper offsets and a scale. Both entry points go through
 * readCalibration: calibrationSettingProblem keeps only the message, calibrationFromEnvironment
 * only the values. The parsers write to the calibration only after the whole text has passed, so
 * refused text leaves it unchanged.
 */
#include "platform/print_calibration.h"

#include <cmath>
#include <cstdlib>

namespace platform {

std::optional<double> parseDecimal(std::string_view text) {
  std::string plain(text);
  std::size_t i = 0;
  if (i < plain.size() && (plain[i] == '-' || plain[i] == '+')) ++i;
  bool digits = false, mark = false;
  // One decimal mark at most, so "1.000,5" is refused, as are blanks and exponents that strtod
  // alone would take.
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

bool parseOffset(std::string_view text, PrintCalibration& calibration) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const auto x = parseDecimal(text.substr(0, colon)), y = parseDecimal(text.substr(colon + 1));
  // "1:2:3" fails here, since everything after the first colon goes to y and "2:3" is no number.
  if (!x || !y || std::fabs(*x) > 500 || std::fabs(*y) > 500) return false;
  calibration.offsetXMm = *x;
  calibration.offsetYMm = *y;
  return true;
}

bool parseScale(std::string_view text, PrintCalibration& calibration) {
  const auto scale = parseDecimal(text);
  if (!scale || *scale <= 0 || *scale > 1000) return false;
  calibration.scalePercent = *scale;
  return true;
}

namespace {

// Reads both settings into calibration; the problem of the first invalid one.
std::string readCalibration(PrintCalibration& calibration) {
  // The offset comes first: when it is invalid, the scale is not read and keeps its default of
  // 100.
  if (const char* offset = std::getenv("BELEGIX_PDF_OFFSET"); offset && !parseOffset(offset, calibration))
    return std::string("BELEGIX_PDF_OFFSET=") + offset +
           " ist ungueltig (erlaubt: X:Y in mm nach rechts und unten, z. B. 2,5:-1)";
  if (const char* scale = std::getenv("BELEGIX_PDF_SCALE"); scale && !parseScale(scale, calibration))
    return std::string("BELEGIX_PDF_SCALE=") + scale + " ist ungueltig (erlaubt: Prozent ueber 0 bis 1000, z. B. 98,5)";
  return "";
}

}  // namespace

std::string calibrationSettingProblem() {
  PrintCalibration ignored;
  return readCalibration(ignored);
}

PrintCalibration calibrationFromEnvironment() {
  PrintCalibration calibration;
  readCalibration(calibration);
  return calibration;
}

}  // namespace platform

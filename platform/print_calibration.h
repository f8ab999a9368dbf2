#pragma once
// Calibration of the paper targets of the virtual printer, from
// BELEGIX_PDF_OFFSET=X:Y (millimetres, X to the right, Y down) and
// BELEGIX_PDF_SCALE=P (per cent), with a decimal point or comma.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct PrintCalibration {
  double offsetXMm = 0;
  double offsetYMm = 0;
  double scalePercent = 100;  // about the paper's top-left corner, before the offset
};

// A decimal number such as "1.5", "-2,25" or "3"; nothing else.
std::optional<double> parseDecimal(std::string_view text);
// "X:Y" in millimetres, each within ±500.
bool parseOffset(std::string_view text, PrintCalibration& calibration);
// A scale above 0 and at most 1000 per cent.
bool parseScale(std::string_view text, PrintCalibration& calibration);

// The first invalid calibration setting, naming the variable; "" when valid.
std::string calibrationSettingProblem();
// The calibration the environment sets (invalid values were refused at start).
PrintCalibration calibrationFromEnvironment();

}  // namespace platform

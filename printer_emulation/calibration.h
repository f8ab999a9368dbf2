#pragma once
// Calibration values as users write them: "X:Y" millimetres and a per-cent
// scale, with a decimal point or a decimal comma.
#include <optional>
#include <string_view>

#include "printer_emulation/renderer.h"

namespace printer_emulation {

// A decimal number such as "1.5", "-2,25" or "3"; nothing else.
std::optional<double> parseDecimal(std::string_view text);
// "X:Y" in millimetres, each within ±500.
bool parseOffset(std::string_view text, Calibration& calibration);
// A scale above 0 and at most 1000 per cent.
bool parseScale(std::string_view text, Calibration& calibration);
// "W,H" or "WxH" paper size in millimetres, each 1 to 2000.
bool parsePaper(std::string_view text, RenderSettings& settings);

}  // namespace printer_emulation

#pragma once
// The paper size as users write it for the converter.
#include <string_view>

#include "printer_emulation/renderer.h"

namespace printer_emulation {

constexpr double kSmallestPaperMm = 20, kLargestPaperMm = 2000;

// "WxH" paper size in millimetres, each with a decimal point or comma if
// need be ("210x297", "210,5x297"), or "W,H" of two whole numbers; each side
// 20 to 2000 mm.
bool parsePaper(std::string_view text, RenderSettings& settings);

}  // namespace printer_emulation

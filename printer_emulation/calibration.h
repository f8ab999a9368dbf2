#pragma once
// The paper size as users write it for the converter.
#include <string_view>

#include "printer_emulation/renderer.h"

namespace printer_emulation {

// "W,H" or "WxH" paper size in millimetres, each 1 to 2000.
bool parsePaper(std::string_view text, RenderSettings& settings);

}  // namespace printer_emulation

#pragma once
// The printer settings of the current form, asked one by one with the
// stored values as proposals, and the page grid that follows from them.
#include <string_view>

#include "frame/state.h"

namespace printing {

// mode "entwerfen" (a new form: paper size and pitch are asked, the rows
// are computed) or "aendern" (an existing form keeps its page grid). ESC
// sets cancelFlag; what was answered before it stays changed.
void printerSettings(frame::ProgramState& state, std::string_view mode);

}  // namespace printing

#pragma once
// Start-menu item "2.": a new form from its dialogs to its files.
#include <cstdint>

#include "frame/state_parts.h"

namespace form_setup {

// Form dialog, printer settings, raster print, macro keys, the free-space
// check, then the directory entry, header and blank layout file, and page 1
// in the page buffer. True when the form was created and the designer is to
// start; false when the user cancelled (nothing is written then).
bool createNewForm(frame::ProgramState& state);

// Bytes the data drive should have free for a new form of the current grid.
std::uint64_t spaceNeededForNewForm(const frame::FormHeader& header);

}  // namespace form_setup

#pragma once
// Printing the form being filled: on a pre-printed form only the entries,
// each in the columns of its field; on blank paper the whole design with
// the entries.
#include "frame/state.h"

namespace printing {

// Every page from the work files, each after the printer set-up and ended
// by a form feed; with single sheets the user puts each sheet in first.
// Leaves currentPage past the last page; the caller loads page 1 again.
// False when the user stopped the print (ESC at the sheet prompt, or at
// "not ready", which drops the rest of the run): later pages are not printed.
bool printForm(frame::ProgramState& state);

}  // namespace printing

#pragma once
// The page grid printed onto a pre-printed form, so that the user can read
// off the row and column of every box on it.
#include "frame/form_header.h"
#include "frame/machine.h"

namespace printing {

// Dot lines with a comma every fifth column and, every fifth row, a small
// scale with the row number; ESC stops it between rows. Ends the print run.
void rasterPrint(frame::Machine& machine, const frame::FormHeader& header);

}  // namespace printing

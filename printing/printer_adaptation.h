#pragma once
// The printer adaptation: which kind of printer is attached and the decimal
// codes of each of its functions, edited in the program's printer profile
// and, on request, stored at the start of FORM.CON.
#include "frame/dialog_state.h"
#include "frame/machine.h"

namespace printing {

// Printer kind, the sequences of all kinds, for a dot-matrix printer the
// second screen of sequences, and the save question. The edited profile is
// in use at once, saved or not.
void adaptPrinter(frame::Machine& machine, frame::LineEditorState& editor);

}  // namespace printing

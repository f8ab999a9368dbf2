#pragma once
// The screen on which the labels and texts of the six macro keys F5 to F10
// are edited. Only the copy in memory (the form header) changes; the
// callers write it to disk with the form's header.
#include "frame/dialog_state.h"
#include "frame/form_header.h"
#include "frame/machine.h"

namespace dialog_kit {

using frame::DialogResult;

using frame::Machine;

// Edits label and text of F5 .. F10 one after the other. ESC leaves at
// once (cancelled), keeping what was confirmed before it.
DialogResult editMacroKeys(Machine& machine, frame::FormHeader& header, frame::DialogState& dialog);

}  // namespace dialog_kit

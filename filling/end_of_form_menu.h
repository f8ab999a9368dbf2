#pragma once
// The menu after the last field of the last page: print the entries, save
// them as a new record or over the current one, blank them for a new pass,
// or go through them again. It stands on rows 23 to 25 below the page view.
#include "frame/dialog_state.h"
#include "frame/state_parts.h"

namespace filling {

// Cancelled when left with ESC; otherwise page 1 of the entries is loaded
// for the next pass (blank after SPACE).
frame::DialogResult endOfFormMenu(frame::Machine& machine, frame::CurrentForm& form,
                                  frame::LineEditorState& editor);

}  // namespace filling

#pragma once
// Start-menu item "3.": a stored form's dialogs once more, or straight to
// its design.
#include "frame/state_parts.h"

namespace form_setup {

// Loads a form and, on the user's choice, runs its dialogs again before the
// designer. True when the designer is to start (page 1 is in the page
// buffer); false when the user cancelled.
bool changeForm(frame::ProgramState& state);

}  // namespace form_setup

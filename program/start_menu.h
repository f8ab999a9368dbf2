#pragma once
#include "frame/state_parts.h"

namespace program {

// Puts the form and the editor's insert mode back to the values of a new,
// empty form.
void resetFormState(frame::CurrentForm& form, frame::DialogState& dialog);
void drawStartMenu(frame::Machine& machine);
// Resets, draws, reads one key and runs its item. False once item "0." has
// ended the program (the screen is then cleared in white on black).
[[nodiscard]] bool runStartMenu(frame::ProgramState& state);

}  // namespace program

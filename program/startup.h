#pragma once
#include "frame/state_parts.h"

namespace program {

// The start-up steps after the console is open: display kind, colours and
// printer profile from FORM.CON.
void startUp(frame::Machine& machine);
// Start-up, then the start menu until item "0.".
void runProgram(frame::ProgramState& state);

}  // namespace program

#pragma once
#include "frame/state.h"

namespace frame {

// The start-up steps after the console is open: display kind, colours and
// printer profile from FORM.CON.
void startUp(frame::Machine& machine);
// Start-up, then the start menu until item "0.".
void runProgram(ProgramState& state);

}  // namespace frame

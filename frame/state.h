#pragma once
// Program-wide state. One ProgramState lives for the whole run; tests build
// a fresh one over a headless console.
#include "frame/current_form.h"
#include "frame/dialog_state.h"
#include "frame/machine.h"

namespace frame {

// The whole run's state. Functions that touch only one part take that part.
struct ProgramState : Machine, CurrentForm, DialogState {
  using Machine::Machine;
};

}  // namespace frame

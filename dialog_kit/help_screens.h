#pragma once
// The F1 help of the designer and of the fill-in: full-screen text pages,
// each left with any key. They change no data and leave a cleared screen;
// the caller draws its own screen again.
#include "frame/state_parts.h"

namespace dialog_kit {

using frame::Machine;

// Fill-in keys, then the printer control characters.
void showFillHelp(Machine& machine);
// Design keys, the entry-field syntax, then the printer control characters.
void showDesignHelp(Machine& machine);

void showFieldSyntaxHelp(Machine& machine);
void showControlCodeHelp(Machine& machine);

}  // namespace dialog_kit

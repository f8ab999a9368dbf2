#pragma once
// The colour set-up screen: the user picks each of the six screen colours
// from a palette and sees them at once in a small preview.
#include "frame/machine.h"

namespace dialog_kit {

using frame::Machine;

// The colours change live for the whole program; F3 or the closing
// question store them in FORM.CON.
void setUpColours(Machine& machine);

}  // namespace dialog_kit

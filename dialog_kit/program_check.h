#pragma once
// The check both programs make at start: a damaged program file may behave
// in any way, so the user is told before anything else happens.
#include "platform/console.h"

namespace dialog_kit {

// A warning on row 25 and a key wait when the running program's file no
// longer has the checksum installed beside it; otherwise nothing.
void warnIfProgramChanged(platform::Console& console);

}  // namespace dialog_kit

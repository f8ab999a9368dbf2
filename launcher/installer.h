#pragma once
// Installation of the system on a hard disk (drive C, D or E) into the
// directory \FORMHD with the batch file BELEGIX.BAT beside it, and its
// removal. Both ways end the launcher.
#include "launcher/launcher_state.h"

namespace launcher {

// The installer screen: the hard disk, then 1 (install), 2 (remove) or ESC.
void runInstaller(LauncherState& state);
// drive: 'c', 'd' or 'e'.
void installSystem(LauncherState& state, char drive);
void removeSystem(frame::Machine& state, char drive);

}  // namespace launcher

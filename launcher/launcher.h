#pragma once
// The launcher on the distribution disk: prints the manual and the
// catalogue, installs or removes the system, and shows how the main program
// is started. It never starts the main program itself.
#include <string_view>

#include "launcher/launcher_state.h"

namespace launcher {

// The check of the program file, then the menu until one of its items ends
// the program.
void runLauncher(LauncherState& state);

// Prints name + ".txt" from the current directory as one print job: text
// bytes as they are, CR LF as one printer line end, a form feed as a form
// feed and a line end, other control bytes dropped. A missing file prints
// nothing.
void printTextFile(frame::Machine& state, std::string_view name);

}  // namespace launcher

/*
 * Prepares the program state, then runs the start menu again and again.
 */
#include "frame/startup/startup.h"

#include "frame/configuration.h"
#include "frame/program_check.h"
#include "frame/startup/start_menu.h"

namespace frame {

void startUp(ProgramState& state) {
  warnIfProgramChanged(state.console);

  state.displayKind = state.console.displayKind();
  loadColourScheme(state);
  loadPrinterProfile(state);
}

void runProgram(ProgramState& state) {
  startUp(state);
  // The menu runs inside the condition; the loop ends once its result is false.
  while (StartMenu(state)) {
  }
}

}  // namespace frame

/*
 * Readies the machine's display and printer settings, then repeats the start menu; the work
 * happens in the loop condition, whose false result ends the program.
 */
#include "program/startup.h"

#include "dialog_kit/program_check.h"
#include "frame/configuration.h"
#include "frame/state.h"
#include "program/start_menu.h"

namespace program {

void startUp(frame::Machine& machine) {
  dialog_kit::warnIfProgramChanged(machine.console);

  machine.displayKind = machine.console.displayKind();
  loadColourScheme(machine);
  loadPrinterProfile(machine);
}

void runProgram(frame::ProgramState& state) {
  startUp(state);
  while (runStartMenu(state)) {
  }
}

}  // namespace program

#include "frame/startup/startup.h"

#include "frame/configuration.h"
#include "frame/startup/start_menu.h"
#include "frame/text.h"
#include "platform/installation.h"

namespace frame {
namespace {

// A damaged program file may behave in any way; the user is told before
// anything else happens.
void warnIfProgramChanged(ProgramState& state) {
  if (platform::programFilesUnchanged()) return;
  auto& screen = state.screen;
  screen.setColours(16 + 10, 0);
  screen.writeAt(25, 1, std::string(80, ' '));
  screen.writeAt(25, 1, cp("Warnung: Die Programmdatei wurde verändert !  Taste drücken"));
  state.console.beep();
  state.console.waitKey();
  screen.setColours(7, 0);
  screen.writeAt(25, 1, std::string(80, ' '));
}

}  // namespace

void startUp(ProgramState& state) {
  warnIfProgramChanged(state);

  state.displayKind = state.console.displayKind();
  loadColourScheme(state);
  loadPrinterProfile(state);
}

void runProgram(ProgramState& state) {
  startUp(state);
  while (StartMenu(state)) {
  }
}

}  // namespace frame

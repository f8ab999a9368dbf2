#include "launcher/launcher_state.h"

#include <string>

#include "frame/screen_frame.h"
#include "frame/text.h"

namespace launcher {

LauncherState::LauncherState(platform::Console& consoleIn, platform::FileSystem& dosIn, platform::PrinterSink& port,
                             std::filesystem::path programDirectoryIn, platform::DriveLocks& locksIn)
    : console(consoleIn),
      screen(consoleIn.screen()),
      dos(dosIn),
      locks(locksIn),
      errorPolicy(consoleIn, colours),
      files(dosIn, errorPolicy),
      printer(port, errorPolicy),
      programDirectory(std::move(programDirectoryIn)) {}

void clearScreen(LauncherState& state, int foreground, int background) {
  state.screen.setColours(foreground, background);
  state.screen.setCursorVisible(false);
  state.screen.clear();
}

void clearRows(LauncherState& state, int first, int last, int foreground, int background) {
  frame::ColourScheme scheme;
  scheme.formText = foreground;
  scheme.background = background;
  frame::clearRows(state.screen, scheme, first, last);
}

void writeText(LauncherState& state, int row, int column, int foreground, int background, std::string_view utf8Text) {
  state.screen.setColours(foreground, background);
  state.screen.writeAt(row, column, frame::cp(utf8Text));
}

void writeBar(LauncherState& state, std::string_view utf8Text) {
  state.screen.setColours(colour::black, colour::brightWhite);
  frame::writeMessageRow(state.screen, utf8Text);
}

}  // namespace launcher

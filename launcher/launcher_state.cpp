#include "launcher/launcher_state.h"

#include <string>
#include <utility>

#include "dialog_kit/screen_frame.h"
#include "frame/text.h"

namespace launcher {

LauncherState::LauncherState(platform::Console& consoleIn, platform::FileSystem& dosIn, platform::PrinterSink& port,
                             std::filesystem::path programDirectoryIn, platform::DriveLocks& locksIn)
    : Machine(consoleIn, dosIn, port, locksIn), programDirectory(std::move(programDirectoryIn)) {
  colours = look::messages;
}

void clearScreen(frame::Machine& state, Look look) {
  useLook(state.screen, look);
  state.screen.setCursorVisible(false);
  state.screen.clear();
}

void clearRows(frame::Machine& state, int first, int last, Look look) {
  frame::ColourScheme scheme;
  scheme.formText = look.foreground;
  scheme.background = look.background;
  dialog_kit::clearRows(state.screen, scheme, first, last);
}

void writeText(frame::Machine& state, int row, int column, Look look, std::string_view utf8Text) {
  useLook(state.screen, look);
  state.screen.writeAt(row, column, frame::cp(utf8Text));
}

void writeBar(frame::Machine& state, std::string_view utf8Text) {
  useLook(state.screen, look::bar);
  dialog_kit::writeMessageRow(state.screen, utf8Text);
}

namespace {

// A path as the shell takes it: quoted when it holds anything but plain
// name characters.
std::string shellWord(const std::string& path) {
  if (path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,:@") ==
      std::string::npos)
    return path;
  std::string quoted = "'";
  // A quote can't stand inside single quotes, so it closes them, adds an escaped one and opens
  // them again: it's becomes 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string startCommandRow(LauncherState& state, char drive) {
  const std::string directory = state.dos.resolve(std::string(1, drive) + ":\\FORMHD").lexically_normal().string();
  const std::string word = shellWord(directory);
  std::string command = frame::cp("cd " + word + (state.linksInstalledProgram() ? " && belegix" : " && ./belegix"));
  if (command.size() <= platform::Screen::columns) return command;
  // The path gives way at its start; "cd " (and an opening quote) stays, so
  // the row still reads as the command, and so does its end.
  const std::size_t head = word.front() == '\'' ? 4 : 3;
  return command.substr(0, head) + "..." + command.substr(command.size() - (platform::Screen::columns - head - 3));
}

}  // namespace launcher

#pragma once
// The launcher's state: the machine it runs on, the same as the main
// program's, and where the main program's files lie. It shares no data with
// the main program.
#include <filesystem>
#include <string>

#include "frame/state.h"

namespace launcher {

// PC text colours the launcher's screens use.
namespace colour {
constexpr int black = 0, blue = 1, lightGrey = 7, lightBlue = 9, white = 15, brightWhite = 15;
}

struct LauncherState : frame::Machine {
  // programDirectory: where the main program and its checksum file lie.
  // locks: those of the installed forms' users; none when only one works there.
  LauncherState(platform::Console& console, platform::FileSystem& dos, platform::PrinterSink& printer,
                std::filesystem::path programDirectory, platform::DriveLocks& locks = platform::noDriveLocks());

  std::filesystem::path programDirectory;
  // Set when start lies in an installation: its data directory. The
  // installed belegix then runs from PATH; the installer copies no program
  // file and takes belegix.sh, which starts that one, from there.
  std::filesystem::path installation;
  bool linksInstalledProgram() const { return !installation.empty(); }
};

// Clears the whole screen in the given colours, which stay selected.
void clearScreen(frame::Machine& state, int foreground, int background);
// Blanks rows first..last in the given colours, which stay selected.
void clearRows(frame::Machine& state, int first, int last, int foreground, int background);
// UTF-8 text at row, column in the given colours.
void writeText(frame::Machine& state, int row, int column, int foreground, int background, std::string_view utf8Text);
// The shell command that starts the main program installed on a drive
// ('c'..'e'), "cd DIR/FORMHD && ./belegix" (the installed one from PATH:
// "cd DIR/FORMHD && belegix"), as CP437 text for one screen row: a command
// longer than the row loses its start to "...".
std::string startCommandRow(LauncherState& state, char drive);
// Row 25 as a bar of 80 blanks in black on bright white with text at column 1.
void writeBar(frame::Machine& state, std::string_view utf8Text);

}  // namespace launcher

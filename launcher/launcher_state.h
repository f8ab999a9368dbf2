#pragma once
// The launcher's state: the machine it runs on, the same as the main
// program's, and where the main program's files lie. It shares no data with
// the main program.
#include <filesystem>
#include <string>

#include "frame/machine.h"

namespace launcher {

// The launcher's screens stand in fixed colours, a pair of PC colours for
// each kind of text (0 black, 1 blue, 7 light grey, 9 light blue, 15 white).
struct Look {
  int foreground;
  int background;
};
namespace look {
inline constexpr Look text{15, 0};      // titles, prompts, what the shell would print
inline constexpr Look plain{7, 0};      // menu and choice items, the tree, the screen left to the shell
inline constexpr Look highlight{0, 7};  // menu numbers, the installer's heading
inline constexpr Look bar{0, 15};       // row 25's bar, banners, the drive typed
inline constexpr Look heading{9, 0};    // above the tree
inline constexpr Look removal{15, 1};   // the removal's answers
// The error policy's: its messages stand in light grey on black.
inline constexpr frame::ColourScheme messages{0, 7, 15, 7, 7, 0};
}  // namespace look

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

// Selects the look's colours for what the screen writes next.
inline void useLook(platform::Screen& screen, Look look) { screen.setColours(look.foreground, look.background); }
// Clears the whole screen in the look, which stays selected.
void clearScreen(frame::Machine& state, Look look);
// Blanks rows first..last in the look, which stays selected.
void clearRows(frame::Machine& state, int first, int last, Look look);
// UTF-8 text at row, column in the look.
void writeText(frame::Machine& state, int row, int column, Look look, std::string_view utf8Text);
// The shell command that starts the main program installed on a drive
// ('c'..'e'), "cd DIR/FORMHD && ./belegix" (the installed one from PATH:
// "cd DIR/FORMHD && belegix"), as CP437 text for one screen row: a command
// longer than the row loses its start to "...".
std::string startCommandRow(LauncherState& state, char drive);
// Row 25 as a bar of 80 blanks in the bar's look with text at column 1.
void writeBar(frame::Machine& state, std::string_view utf8Text);

}  // namespace launcher

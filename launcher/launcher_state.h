#pragma once
// The launcher's own state: the machine, the error policy with checked file
// and printer access, and where the main program's files lie. It shares no
// data with the main program.
#include <filesystem>
#include <string>

#include "frame/error_policy.h"
#include "frame/file_access.h"
#include "frame/state.h"
#include "platform/console.h"
#include "platform/drive_locks.h"
#include "platform/file_system.h"
#include "platform/printer_sink.h"

namespace launcher {

// PC text colours the launcher's screens use.
namespace colour {
constexpr int black = 0, blue = 1, lightGrey = 7, lightBlue = 9, white = 15, brightWhite = 15;
}

struct LauncherState {
  // programDirectory: where the main program and its checksum file lie.
  // locks: those of the installed forms' users; none when only one works there.
  LauncherState(platform::Console& console, platform::FileSystem& dos, platform::PrinterSink& printer,
                std::filesystem::path programDirectory, platform::DriveLocks& locks = platform::noDriveLocks());
  LauncherState(const LauncherState&) = delete;
  LauncherState& operator=(const LauncherState&) = delete;

  platform::Console& console;
  platform::Screen& screen;
  platform::FileSystem& dos;
  platform::DriveLocks& locks;
  // Messages of the error policy stand in light grey on black.
  frame::ColourScheme colours{colour::black,     colour::lightGrey, colour::white,
                              colour::lightGrey, colour::lightGrey, colour::black};
  frame::ErrorPolicy errorPolicy;
  frame::FileAccess files;
  frame::PrinterOutput printer;
  std::filesystem::path programDirectory;
  // Set when start lies in an installation: its data directory. The
  // installed belegix then runs from PATH; the installer copies no program
  // file and takes belegix.sh, which starts that one, from there.
  std::filesystem::path installation;
  bool linksInstalledProgram() const { return !installation.empty(); }
};

// Clears the whole screen in the given colours, which stay selected.
void clearScreen(LauncherState& state, int foreground, int background);
// Blanks rows first..last in the given colours, which stay selected.
void clearRows(LauncherState& state, int first, int last, int foreground, int background);
// UTF-8 text at row, column in the given colours.
void writeText(LauncherState& state, int row, int column, int foreground, int background, std::string_view utf8Text);
// The shell command that starts the main program installed on a drive
// ('c'..'e'), "cd DIR/FORMHD && ./belegix" (the installed one from PATH:
// "cd DIR/FORMHD && belegix"), as CP437 text for one screen row: a command
// longer than the row loses its start to "...".
std::string startCommandRow(LauncherState& state, char drive);
// Row 25 as a bar of 80 blanks in black on bright white with text at column 1.
void writeBar(LauncherState& state, std::string_view utf8Text);

}  // namespace launcher

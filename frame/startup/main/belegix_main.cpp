/*
 * Starts the program: it answers --help and --version, reads the printer calibration, builds the
 * file system and printer, and runs the program over a terminal console. The exit status is 0
 * after a normal end, 2 for a bad calibration and 1 for an exception. A closed terminal gives 128
 * plus the signal number, so signal 15 gives 143.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <exception>

#include "frame/startup/startup.h"
#include "platform/installation.h"
#include "platform/posix_file_system.h"
#include "platform/printer_sink.h"
#include "platform/terminal_console.h"
#include "printer_emulation/virtual_printer.h"

namespace {

constexpr const char* kHelp =
    "belegix - Formulare entwerfen, ausfuellen und drucken.\n"
    "Aufruf: belegix   (im Verzeichnis mit FORM.CON)\n"
    "Umgebung: BELEGIX_DRIVE_A..F, BELEGIX_PRINTER, BELEGIX_DISPLAY=colour|mono\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("belegix " BELEGIX_VERSION);
    return 0;
  }
  printer_emulation::Calibration calibration;
  // Read before the console is built, so the error can go to plain stderr.
  if (std::string error; !printer_emulation::calibrationFromEnvironment(calibration, error)) {
    std::fprintf(stderr, "belegix: %s\n", error.c_str());
    return 2;
  }
  auto dos = platform::PosixFileSystem::fromEnvironment();
  platform::provideDefaultConfiguration(dos.home(), platform::programDirectory());
  const auto printer = printer_emulation::makePrinter(platform::printerTargetFromEnvironment(), calibration);
  try {
    // Declared outside the inner try, so that its handler can still close the console.
    platform::TerminalConsole console;
    try {
      frame::ProgramState state(console, dos, *printer);
      // Needs the profile inside state, so it can only follow the construction of state.
      printer_emulation::attachToProgram(*printer, state.printerProfile, dos);
      frame::runProgram(state);
    } catch (const platform::TerminalClosed& closed) {
      console.close();
      return 128 + closed.signal;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "belegix: %s\n", error.what());
    return 1;
  }
  return 0;
}

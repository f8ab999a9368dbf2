#include <cstdio>
#include <cstring>
#include <string>
#include <exception>

#include "launcher/launcher.h"
#include "platform/installation.h"
#include "platform/posix_file_system.h"
#include "platform/printer_sink.h"
#include "platform/terminal_console.h"
#include "printer_emulation/virtual_printer.h"

namespace {

constexpr const char* kHelp =
    "start - Anleitung und Katalog drucken, BELEGIX installieren oder entfernen.\n"
    "Aufruf: start   (im Verzeichnis der Programmdiskette, z. B. dist/)\n"
    "Umgebung: BELEGIX_DRIVE_C..E (Festplatten), BELEGIX_PRINTER, BELEGIX_DISPLAY=colour|mono\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("start " BELEGIX_VERSION);
    return 0;
  }
  printer_emulation::Calibration calibration;
  if (std::string error; !printer_emulation::calibrationFromEnvironment(calibration, error)) {
    std::fprintf(stderr, "start: %s\n", error.c_str());
    return 2;
  }
  auto dos = platform::PosixFileSystem::fromEnvironment();
  // The launcher's text print is read with the printer kind of FORM.CON in
  // its directory.
  const auto printer = printer_emulation::makePrinter(platform::printerTargetFromEnvironment(), calibration);
  try {
    platform::TerminalConsole console;
    try {
      launcher::LauncherState state(console, dos, *printer, platform::programDirectory());
      launcher::runLauncher(state);
    } catch (const platform::TerminalClosed& closed) {
      console.close();
      return 128 + closed.signal;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "start: %s\n", error.what());
    return 1;
  }
  return 0;
}

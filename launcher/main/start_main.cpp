#include <cstdio>
#include <exception>
#include <filesystem>

#include "launcher/launcher.h"
#include "platform/drive_locks.h"
#include "platform/installation.h"
#include "platform/posix_file_system.h"
#include "platform/print_calibration.h"
#include "platform/printer_sink.h"
#include "platform/start_checks.h"
#include "platform/terminal_console.h"
#include "printer_emulation/virtual_printer.h"
#include "printing/virtual_printer_sources.h"

namespace {

constexpr const char* kHelp =
    "start - Anleitung und Katalog drucken, BELEGIX installieren oder entfernen.\n"
    "Aufruf: start   (im Verzeichnis der Programmdiskette, z. B. dist/)\n"
    "Umgebung: BELEGIX_DRIVE_C..E (Festplatten), BELEGIX_PRINTER, BELEGIX_DISPLAY=colour|mono\n"
    "Mehr: man start\n";

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = platform::checkStart(argc, argv, {"start", kHelp, "start " BELEGIX_VERSION}, stdout, stderr))
    return *status;
  auto dos = platform::launcherFiles(
      platform::distributionDirectory(std::filesystem::current_path(), platform::programDirectory()));
  const auto printer =
      printer_emulation::makePrinter(platform::printerTargetFromEnvironment(), platform::calibrationFromEnvironment());
  try {
    platform::TerminalConsole console;
    try {
      platform::PosixDriveLocks locks;
      locks.setWaitTime(platform::lockWaitFromEnvironment().value_or(platform::kDefaultLockWait));  // checked above
      launcher::LauncherState state(console, dos, *printer.sink, platform::programDirectory(), locks);
      state.installation = platform::installationDataDirectory(platform::programDirectory());
      if (printer.virtualPrinter) printing::connectToFormFiles(*printer.virtualPrinter, dos);
      launcher::runLauncher(state);
    } catch (const platform::TerminalClosed& closed) {
      console.close();
      return 128 + closed.signal;
    } catch (const platform::InputEnded& ended) {
      console.close();
      std::fprintf(stderr, "start: %s\n", ended.what());
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "start: %s\n", error.what());
    return 1;
  }
  return 0;
}

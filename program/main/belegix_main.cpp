#include <cstdio>
#include <ctime>
#include <exception>

#include "platform/drive_locks.h"
#include "platform/installation.h"
#include "platform/posix_file_system.h"
#include "platform/print_calibration.h"
#include "platform/printer_sink.h"
#include "platform/start_checks.h"
#include "platform/terminal_console.h"
#include "printer_emulation/virtual_printer.h"
#include "printing/virtual_printer_sources.h"
#include "program/invoice_printing.h"
#include "program/startup.h"

namespace {

constexpr const char* kHelp =
    "belegix - Formulare entwerfen, ausfuellen und drucken.\n"
    "Aufruf: belegix   (im Verzeichnis mit FORM.CON)\n"
    "Umgebung: BELEGIX_DRIVE_A..F, BELEGIX_PRINTER, BELEGIX_DISPLAY=colour|mono,\n"
    "          BELEGIX_LOCK_WAIT=SEKUNDEN (Wartezeit auf gesperrte Dateien, 2)\n"
    "Mehr: man belegix; Anleitung: share/doc/belegix/Anleitung.txt der Installation\n";

}  // namespace

int main(int argc, char** argv) {
  if (const auto status =
          platform::checkStart(argc, argv, {"belegix", kHelp, "belegix " BELEGIX_VERSION}, stdout, stderr))
    return *status;
  platform::PosixDriveLocks locks;
  locks.setWaitTime(platform::lockWaitFromEnvironment().value_or(platform::kDefaultLockWait));  // checked above
  auto dos = platform::PosixFileSystem::fromEnvironment();
  platform::provideDefaultConfiguration(dos.home(), platform::programDirectory());
  const auto printer =
      printer_emulation::makePrinter(platform::printerTargetFromEnvironment(), platform::calibrationFromEnvironment());
  try {
    platform::TerminalConsole console;
    try {
      frame::ProgramState state(console, dos, *printer.sink, locks);
      if (printer.virtualPrinter) {
        printing::connectToProgram(*printer.virtualPrinter, state.printerProfile, dos);
        printer.virtualPrinter->setInvoiceMaker(
            program::invoiceMakerOf(state, [] { return std::time(nullptr); }, "belegix " BELEGIX_VERSION));
      }
      program::runProgram(state);
    } catch (const platform::TerminalClosed& closed) {
      console.close();
      return 128 + closed.signal;
    } catch (const platform::InputEnded& ended) {
      console.close();
      std::fprintf(stderr, "belegix: %s\n", ended.what());
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "belegix: %s\n", error.what());
    return 1;
  }
  return 0;
}

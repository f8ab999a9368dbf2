/*
 * Starts the full-screen program: the first function given to full_screen::run makes the file
 * system and provides its configuration, the second builds the program state on the opened
 * devices, connects the virtual printer if there is one, and runs the program until it ends.
 */
#include <ctime>

#include "frame/state.h"
#include "full_screen/full_screen.h"
#include "platform/installation.h"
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
  return full_screen::run(
      argc, argv, {"belegix", kHelp, "belegix " BELEGIX_VERSION},
      [] {
        auto dos = platform::PosixFileSystem::fromEnvironment();
        // Done before the file system is handed over, so that start-up finds the configuration in
        // place.
        platform::provideDefaultConfiguration(dos.home(), platform::programDirectory());
        return dos;
      },
      [](const full_screen::Devices& devices) {
        frame::ProgramState state(devices.console, devices.dos, devices.printer, devices.locks);
        if (devices.virtualPrinter) {
          printing::connectToProgram(*devices.virtualPrinter, state.printerProfile, devices.dos);
          // The state goes in twice, once as device access and once as the current form.
          devices.virtualPrinter->setInvoiceMaker(program::invoiceMakerOf(
              state, state, [] { return std::time(nullptr); }, "belegix " BELEGIX_VERSION));
        }
        program::runProgram(state);
      });
}

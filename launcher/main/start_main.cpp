#include <filesystem>

#include "full_screen/full_screen.h"
#include "launcher/launcher.h"
#include "platform/installation.h"
#include "printing/virtual_printer_sources.h"

namespace {

constexpr const char* kHelp =
    "start - Anleitung und Katalog drucken, BELEGIX installieren oder entfernen.\n"
    "Aufruf: start   (im Verzeichnis der Programmdiskette, z. B. dist/)\n"
    "Umgebung: BELEGIX_DRIVE_C..E (Festplatten), BELEGIX_PRINTER, BELEGIX_DISPLAY=colour|mono\n"
    "Mehr: man start\n";

}  // namespace

int main(int argc, char** argv) {
  return full_screen::run(
      argc, argv, {"start", kHelp, "start " BELEGIX_VERSION},
      [] {
        return platform::launcherFiles(
            platform::distributionDirectory(std::filesystem::current_path(), platform::programDirectory()));
      },
      [](const full_screen::Devices& devices) {
        launcher::LauncherState state(devices.console, devices.dos, devices.printer, platform::programDirectory(),
                                      devices.locks);
        state.installation = platform::installationDataDirectory(platform::programDirectory());
        if (devices.virtualPrinter) printing::connectToFormFiles(*devices.virtualPrinter, devices.dos);
        launcher::runLauncher(state);
      });
}

#include <ctime>
#include <exception>
#include <iostream>

#include "einvoice/pdfa3.h"
#include "platform/batch_console.h"
#include "platform/drive_locks.h"
#include "platform/installation.h"
#include "platform/posix_file_system.h"
#include "platform/print_calibration.h"
#include "platform/printer_sink.h"
#include "printer_emulation/virtual_printer.h"
#include "printing/virtual_printer_sources.h"
#include "records_tool/command_line.h"

int main(int argc, char** argv) {
  try {
    if (const std::string problem = platform::lockWaitSettingProblem(); !problem.empty()) {
      std::cerr << "belegix-daten: " << problem << "\n";
      return records_tool::kExitUsage;
    }
    platform::PosixDriveLocks locks;
    locks.setWaitTime(platform::lockWaitFromEnvironment().value_or(platform::kDefaultLockWait));
    auto dos = platform::PosixFileSystem::fromEnvironment();
    platform::BatchConsole console;
    printer_emulation::VirtualPrinter* virtualPrinter = nullptr;  // of the print run, to be connected
    records_tool::ToolMachine machine{
        console,
        dos,
        [&dos, &virtualPrinter](const std::optional<std::string>& target) {
          // A print run needs the printer codes of FORM.CON, found as the program finds them.
          platform::provideDefaultConfiguration(dos.home(), platform::programDirectory());
          auto printer = printer_emulation::makePrinter(target ? *target : platform::printerTargetFromEnvironment(),
                                                        platform::calibrationFromEnvironment());
          virtualPrinter = printer.virtualPrinter;
          return std::move(printer.sink);
        },
        [&dos, &virtualPrinter](platform::PrinterSink& sink, const frame::PrinterProfile& profile) {
          if (virtualPrinter && virtualPrinter == &sink) printing::connectToProgram(*virtualPrinter, profile, dos);
        },
        std::cout,
        std::cerr,
        platform::stderrIsTerminal(),
        &locks,
        [](std::span<const std::uint8_t> drawn, std::string_view xml, const std::string& title) {
          einvoice::PdfA3Details details;
          details.title = title;
          details.created = std::time(nullptr);
          return einvoice::makeFacturX(drawn, xml, details);
        },
    };
    const int status = records_tool::runTool(std::vector<std::string>(argv + 1, argv + argc), machine, BELEGIX_VERSION);
    std::cout.flush();
    return std::cout.good() ? status : records_tool::kExitProblems;
  } catch (const std::exception& error) {
    std::cerr << "belegix-daten: " << error.what() << "\n";
    return records_tool::kExitProblems;
  }
}

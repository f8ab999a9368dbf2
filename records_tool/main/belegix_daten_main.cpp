/*
 * Puts together the machine the tool works on (date, files, locks, printer, output streams),
 * passes it with the arguments to runTool and turns the outcome into the exit status. The
 * functions in it share virtualPrinter: making a sink sets it, and the two that connect a sink act
 * only on the one it points to. They hold references to locals of main, which outlive the runTool
 * call.
 */
#include <ctime>
#include <exception>
#include <iostream>

#include "einvoice/pdfa3.h"
#include "platform/cp437.h"
#include "platform/drive_locks.h"
#include "platform/installation.h"
#include "platform/posix_file_system.h"
#include "platform/print_calibration.h"
#include "platform/printer_sink.h"
#include "platform/progress_line.h"
#include "platform/system_date.h"
#include "printer_emulation/virtual_printer.h"
#include "printing/virtual_printer_sources.h"
#include "records_tool/command_line.h"

int main(int argc, char** argv) {
  try {
    // A wrong wait setting ends the run before the locks and the file system are set up.
    if (const std::string problem = platform::lockWaitSettingProblem(); !problem.empty()) {
      std::cerr << "belegix-daten: " << problem << "\n";
      return records_tool::kExitUsage;
    }
    platform::PosixDriveLocks locks;
    locks.setWaitTime(platform::lockWaitFromEnvironment().value_or(platform::kDefaultLockWait));
    auto dos = platform::PosixFileSystem::fromEnvironment();
    printer_emulation::VirtualPrinter* virtualPrinter = nullptr;  // of the print run, to be connected
    // A record's drawn print made the PDF/A-3 that carries its XML.
    const auto archive = [](std::span<const std::uint8_t> drawn, std::string_view xml, const std::string& title) {
      einvoice::PdfA3Details details;
      details.title = title;
      details.created = std::time(nullptr);
      return einvoice::makeFacturX(drawn, xml, details);
    };
    records_tool::ToolMachine machine{
        platform::systemDate(),
        dos,
        [&dos, &virtualPrinter](const std::optional<std::string>& target) {
          // A print run needs the printer codes of FORM.CON, found as the program finds them.
          platform::provideDefaultConfiguration(dos.home(), platform::programDirectory());
          auto printer = printer_emulation::makePrinter(target ? *target : platform::printerTargetFromEnvironment(),
                                                        platform::calibrationFromEnvironment());
          // The sink is handed on as a plain PrinterSink, so this pointer is how the functions
          // below recognise it. Each new sink overwrites it.
          virtualPrinter = printer.virtualPrinter;
          return std::move(printer.sink);
        },
        [&dos, &virtualPrinter](platform::PrinterSink& sink, const frame::PrinterProfile& profile) {
          // Any other sink is left as it is; the address comparison also rules out a virtual
          // printer from an earlier call.
          if (virtualPrinter && virtualPrinter == &sink) printing::connectToProgram(*virtualPrinter, profile, dos);
        },
        std::cout,
        std::cerr,
        platform::stderrIsTerminal(),
        &locks,
        archive,
        [&virtualPrinter, &archive](platform::PrinterSink& sink,
                                    std::function<printer_emulation::InvoiceText()> current) {
          if (!virtualPrinter || virtualPrinter != &sink) return;
          // The first function supplies the invoice text for a print job, the second makes the
          // archive from the drawn pages. current is moved in because the parameter ends with this
          // call, while archive lives on in main.
          virtualPrinter->setInvoiceMaker(
              {[current = std::move(current)](const platform::PrintJobInfo&, printer_emulation::TargetKind) {
                 return current();
               },
               [&archive](std::span<const std::uint8_t> drawn, const std::string& xml,
                          const platform::PrintJobInfo& job) {
                 // Cuts the trailing blanks of the name; an all-blank one gives npos + 1 = 0 and
                 // so an empty title.
                 const auto end = job.formName.find_last_not_of(' ');
                 auto made = archive(drawn, xml, platform::fromCp437(job.formName.substr(0, end + 1)));
                 return printer_emulation::ArchivedPdf{std::move(made.pdf), std::move(made.error)};
               }});
        },
    };
    const int status = records_tool::runTool(std::vector<std::string>(argv + 1, argv + argc), machine, BELEGIX_VERSION);
    std::cout.flush();
    // Buffered output may fail only at the flush, for instance on a full disk, so the stream is
    // asked after it. Lost output turns even a successful status into kExitProblems.
    return std::cout.good() ? status : records_tool::kExitProblems;
  } catch (const std::exception& error) {
    std::cerr << "belegix-daten: " << error.what() << "\n";
    return records_tool::kExitProblems;
  }
}

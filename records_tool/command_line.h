#pragma once
// belegix-daten: the records of stored forms as data, from the command
// line. Subcommands list, export, import and print; options may stand
// before or after the other arguments. Exit status 0, 1 when rows were
// refused or records failed (all reported on stderr), 2 for a usage error.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/pdfa3.h"
#include "frame/printer_profile.h"
#include "platform/console.h"  // Date
#include "platform/drive_locks.h"
#include "platform/file_system.h"
#include "platform/printer_sink.h"
#include "printer_emulation/virtual_printer.h"

namespace records_tool {

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

struct ToolMachine {
  platform::Date today;  // of the run: what an import puts in a date field without a column
  platform::FileSystem& dos;
  // The printer of a print run: the given target, or as the program's
  // (BELEGIX_PRINTER) without one.
  std::function<std::unique_ptr<platform::PrinterSink>(const std::optional<std::string>& target)> printer;
  // Lets a printer that interprets the printer codes read those of the run
  // (the profile from FORM.CON); may be empty.
  std::function<void(platform::PrinterSink&, const frame::PrinterProfile&)> attachPrinter;
  std::ostream& out;
  std::ostream& err;
  bool showProgress = false;  // stderr is a terminal
  // The locks of a drive shared with other users; none for one user alone.
  platform::DriveLocks* locks = nullptr;
  // einvoice --format zugferd: a record's drawn print made the PDF/A-3 that
  // carries its XML (title: of the document); none, and zugferd is refused.
  std::function<einvoice::PdfA3Result(std::span<const std::uint8_t> drawn, std::string_view xml,
                                      const std::string& title)>
      archiveInvoice;
  // print to an e-invoice target (zugferd:, xrechnung:): hands the run's
  // printer what gives the invoice of the record being printed; none, and
  // such a print is refused.
  std::function<void(platform::PrinterSink&, std::function<printer_emulation::InvoiceText()> current)>
      attachInvoices;
};

// args without the program's name.
int runTool(const std::vector<std::string>& args, ToolMachine& machine, std::string_view version = "");

}  // namespace records_tool

#pragma once
// belegix-daten's e-invoice commands: the starting profile of a form, and
// one e-invoice file per chosen record, each checked before it is written.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"
#include "einvoice/pdfa3.h"
#include "frame/current_form.h"
#include "frame/device_access.h"
#include "records_tool/command_line.h"
#include "records_tool/form_data.h"

namespace records_tool {

// The starting profile of a form (UTF-8 text for the user to complete).
std::string startingProfileOf(const FormData& form);

// A record's name (UTF-8) as a file name: every character but letters
// (umlauts and ß too), digits, "-" and "_" becomes "_".
std::string fileNameOf(const std::string& recordName);

struct EInvoiceRun {
  einvoice::Format format = einvoice::Format::xrechnung;
  std::string directory;  // an existing directory
  // zugferd: the file of a record from its XML and its filled pages (the
  // PDF/A-3 that carries the XML), or why there is none.
  std::function<einvoice::PdfA3Result(const std::string& xml, const std::vector<frame::Page>& entries,
                                      const std::string& recordName)>
      archive;
};

struct EInvoiceResult {
  std::vector<std::string> problems;  // one line per refused record, German
  int written = 0;
};

// Writes NAME.xml (xrechnung) or NAME.pdf (zugferd) for each record that passes every check;
// names every other one with its reasons. progress(done, total) after each.
EInvoiceResult writeEInvoices(frame::DeviceAccess& devices, const frame::CurrentForm& current, const FormData& form,
                              const std::vector<IndexEntry>& records, const EInvoiceRun& run,
                              const std::function<void(long, long)>& progress = {});

// Draws one record's print at a time as the virtual printer draws it (pdf:,
// or preview: with the scan under a pre-printed form's entries), into a
// directory of its own under the system's temporary directory.
class RecordDrawing {
 public:
  RecordDrawing(ToolMachine& machine, const frame::CurrentForm& form);
  ~RecordDrawing();
  RecordDrawing(const RecordDrawing&) = delete;
  RecordDrawing& operator=(const RecordDrawing&) = delete;

  // The PDF of the record's pages; none when the print failed (failure()).
  std::optional<std::vector<std::uint8_t>> draw(const FormData& form, const std::vector<frame::Page>& entries);
  const std::string& failure() const { return failure_; }

 private:
  std::filesystem::path directory_;
  std::unique_ptr<platform::PrinterSink> sink_;
  frame::ReportToCaller reporter_;
  std::unique_ptr<frame::DeviceAccess> devices_;
  frame::CurrentForm form_;
  std::string failure_;
};

}  // namespace records_tool

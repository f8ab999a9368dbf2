#pragma once
// belegix-daten's e-invoice commands: the starting profile of a form, and
// one e-invoice file per chosen record, each checked before it is written.
#include <functional>
#include <string>
#include <vector>

#include "einvoice/invoice.h"
#include "frame/state.h"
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
};

struct EInvoiceResult {
  std::vector<std::string> problems;  // one line per refused record, German
  int written = 0;
};

// Writes NAME.xml (xrechnung) for each record that passes every check;
// names every other one with its reasons. progress(done, total) after each.
EInvoiceResult writeEInvoices(frame::ProgramState& state, const FormData& form,
                              const std::vector<IndexEntry>& records, const EInvoiceRun& run,
                              const std::function<void(long, long)>& progress = {});

}  // namespace records_tool

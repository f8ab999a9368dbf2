#pragma once
// Many records of a form in one print run: each as the fill-in prints it
// after loading it, one after the other, each starting on a new page with
// the printer switches off as at the start of a job. No sheet is asked
// for: the run is meant for tractor paper, a sheet feeder or a PDF target.
#include <functional>
#include <string>
#include <vector>

#include "frame/state_parts.h"
#include "records_tool/form_data.h"

namespace records_tool {

// Which records: all, the named ones (in the order named), or the range
// between two names (both included, index order). Deleted entries never.
struct RecordSelection {
  enum class Kind { all, named, range } kind = Kind::all;
  std::vector<std::string> names;  // UTF-8; named: each; range: from and to
};

struct PrintResult {
  std::vector<std::string> problems;
  int printed = 0;
};

// The entries the selection names, or problems for the names not found.
std::vector<IndexEntry> selectRecords(const FormData& form, const RecordSelection& selection,
                                      std::vector<std::string>& problems);

// Before each record of a print to a printer that makes one file of each
// filled form (an e-invoice target), with the record's stored values: the
// record then goes in a run of its own, announced as the filled form.
using RecordAnnouncement = std::function<void(const std::vector<std::string>& values)>;

// progress(done, total) after each record. Stops at the first record the
// printer did not take; a record the printer refuses (an invoice that fails
// a check) is named with the reason and the others are printed.
PrintResult printRecords(frame::DeviceAccess& devices, const frame::CurrentForm& current, const FormData& form, const std::vector<IndexEntry>& records,
                         const std::function<void(long, long)>& progress = {},
                         const RecordAnnouncement& eachAlone = {});

}  // namespace records_tool

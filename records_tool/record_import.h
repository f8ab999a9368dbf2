#pragma once
// CSV rows into records of a form. Each row becomes a record named by its
// "Datensatz" column; the other columns are matched to the entry fields by
// their headers. Every row is checked and every problem reported with
// file, line and column; only an import without problems is written,
// whole: the new header and record files go to the side and are then
// switched in. The rows are read one at a time, and the records go into
// the side file as they come, so the memory taken does not grow with the
// records (only their names are kept, to find a name given twice).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/state_parts.h"
#include "records_tool/csv.h"
#include "records_tool/form_data.h"

namespace records_tool {

struct ImportOptions {
  std::string fileLabel;   // the CSV file's name in messages
  bool overwrite = false;  // a record of the same name is replaced
  bool dryRun = false;     // only check
  std::optional<char> separator;  // none: chosen from the header line
  CsvEncoding encoding = CsvEncoding::utf8;
  std::optional<bool> germanNumbers;  // none: German with ";" as separator
  platform::Date today;  // a date field without a column gets it, as Enter leaves it
};

struct ImportResult {
  std::vector<std::string> problems;  // "FILE:LINE:COLUMN: message"
  long rows = 0;  // the rows read after the header
  bool notUtf8 = false;  // stopped at a byte that is no UTF-8 (and no NUL)
  int added = 0;
  int overwritten = 0;
  bool written = false;
};

// Every row checked against the form as read, nothing stored read and
// nothing written: what can be found before the drive is locked for the
// import.
ImportResult checkRecords(frame::DeviceAccess& devices, frame::CurrentForm& current, const FormData& form,
                          ByteSource& csv, const ImportOptions& options);

// Checks the rows again and stores them (with options.dryRun: only
// checks). rows: how many a first pass found, for progress(done, total).
ImportResult importRecords(frame::DeviceAccess& devices, frame::CurrentForm& current, const FormData& form,
                           ByteSource& csv, const ImportOptions& options, long rows = 0,
                           const std::function<void(long, long)>& progress = {});

}  // namespace records_tool

#pragma once
// CSV rows into records of a form. Each row becomes a record named by its
// "Datensatz" column; the other columns are matched to the entry fields by
// their headers. Every row is checked first and every problem reported
// with file, line and column; only an import without problems is written,
// whole: the new header and record files go to the side and are then
// switched in.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/state.h"
#include "records_tool/form_data.h"

namespace records_tool {

struct ImportOptions {
  std::string fileLabel;   // the CSV file's name in messages
  bool overwrite = false;  // a record of the same name is replaced
  bool dryRun = false;     // only check
};

struct ImportResult {
  std::vector<std::string> problems;  // "FILE:LINE:COLUMN: message"
  int added = 0;
  int overwritten = 0;
  bool written = false;
};

ImportResult importRecords(frame::ProgramState& state, const FormData& form, std::string_view csvBytes,
                           const ImportOptions& options, const std::function<void(long, long)>& progress = {});

}  // namespace records_tool

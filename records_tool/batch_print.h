#pragma once
// Many records of a form in one print run: each as the fill-in prints it
// after loading it, one after the other, each starting on a new page with
// the printer switches off as at the start of a job. No sheet is asked
// for: the run is meant for tractor paper, a sheet feeder or a PDF target.
#include <functional>
#include <string>
#include <vector>

#include "frame/state.h"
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

// progress(done, total) after each record. Stops at the first record the
// printer did not take.
PrintResult printRecords(frame::ProgramState& state, const FormData& form, const std::vector<IndexEntry>& records,
                         const std::function<void(long, long)>& progress = {});

}  // namespace records_tool

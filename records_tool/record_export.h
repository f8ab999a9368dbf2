#pragma once
// Every record of a form as CSV: the header row ("Datensatz" and one column
// per entry field), then one row per record in index order, deleted entries
// left out; values as stored, trailing blanks removed.
#include <functional>
#include <string>
#include <vector>

#include "frame/state.h"
#include "records_tool/csv.h"
#include "records_tool/form_data.h"

namespace records_tool {

// progress(done, total) after each record.
std::string exportRecords(const frame::FormHeader& header, const FormData& form,
                          const std::function<void(long, long)>& progress = {});

}  // namespace records_tool

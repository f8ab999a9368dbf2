#include "records_tool/record_export.h"

#include "platform/cp437.h"
#include "storage/records.h"

namespace records_tool {

ExportResult exportRecords(frame::ProgramState& state, const FormData& form,
                           const std::function<void(long, long)>& progress) {
  ExportResult result;
  std::vector<std::string> row{std::string(kRecordColumn)};
  row.insert(row.end(), form.headers.begin(), form.headers.end());
  result.csv = csvLine(row);
  const long total = static_cast<long>(form.index.size());
  long done = 0;
  for (const auto& entry : form.index) {
    ++done;
    if (entry.deleted()) continue;
    const auto values = recordValuesOf(state, entry);
    if (!values) {
      result.problems.push_back("Datensatz \"" + platform::fromCp437(withoutTrailingBlanks(entry.name)) +
                                "\" ist nicht lesbar");
      continue;
    }
    row.assign(1, platform::fromCp437(withoutTrailingBlanks(entry.name)));
    for (const auto& content : fieldContents(form, entryPagesOf(form, *values)))
      row.push_back(platform::fromCp437(withoutTrailingBlanks(content)));
    result.csv += csvLine(row);
    if (progress) progress(done, total);
  }
  return result;
}

}  // namespace records_tool

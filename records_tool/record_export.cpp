/*
 * Builds the CSV text in memory, taking each live record through its filled-in pages, so fields
 * without a stored value show their design content.
 */
#include "records_tool/record_export.h"

#include "platform/cp437.h"

namespace records_tool {

std::string exportRecords(const frame::FormHeader& header, const FormData& form,
                          const std::function<void(long, long)>& progress) {
  std::vector<std::string> row{std::string(kRecordColumn)};
  row.insert(row.end(), form.headers.begin(), form.headers.end());
  std::string csv = csvLine(row);
  const long total = static_cast<long>(form.index.size());
  long done = 0;
  for (const auto& entry : form.index) {
    ++done;
    if (entry.deleted()) continue;
    // Starts the row afresh, dropping the cells of the record before.
    row.assign(1, platform::fromCp437(withoutTrailingBlanks(entry.name)));
    for (const auto& content : fieldContents(form, entryPagesOf(form, recordValuesOf(header, form, entry))))
      row.push_back(platform::fromCp437(withoutTrailingBlanks(content)));
    csv += csvLine(row);
    // Deleted entries count in done, so it can jump and end below total.
    if (progress) progress(done, total);
  }
  return csv;
}

}  // namespace records_tool

#include "records_tool/record_export.h"

#include "platform/cp437.h"

namespace records_tool {

bool exportRecords(frame::ProgramState& state, const FormData& form,
                   const std::function<bool(std::string_view)>& put, std::string& problem,
                   const std::function<void(long, long)>& progress) {
  constexpr std::size_t kPieceBytes = 64 * 1024;
  std::vector<std::string> row{std::string(kRecordColumn)};
  row.insert(row.end(), form.headers.begin(), form.headers.end());
  std::string piece = csvLine(row);
  RecordFileReader records(state, form);
  const long total = static_cast<long>(form.index.size());
  long done = 0;
  for (const auto& entry : form.index) {
    ++done;
    if (entry.deleted()) continue;
    const auto values = records.valuesOf(entry);
    if (!values) {
      problem = "die Datensatzdatei ist nicht lesbar";
      return false;
    }
    row.assign(1, platform::fromCp437(withoutTrailingBlanks(entry.name)));
    for (const auto& content : fieldContents(form, entryPagesOf(form, *values)))
      row.push_back(platform::fromCp437(withoutTrailingBlanks(content)));
    piece += csvLine(row);
    if (piece.size() >= kPieceBytes) {
      if (!put(piece)) return false;  // the caller knows why
      piece.clear();
    }
    if (progress) progress(done, total);
  }
  return piece.empty() || put(piece);
}

}  // namespace records_tool

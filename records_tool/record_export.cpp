/*
 * Turns the live records of a form into CSV rows and hands them on in pieces. Each field gets its
 * kind once, from the layout; each record's values are laid over the layout pages, cut out per
 * field and written according to that kind. Since pieces leave while records are still being read,
 * a false result can come after put has already taken part of the file.
 */
#include "records_tool/record_export.h"

#include "filling/field_kinds.h"
#include "platform/cp437.h"
#include "records_tool/spreadsheet_values.h"

namespace records_tool {
namespace {

enum class ValueKind { text, amount, date };

// Judges the layout's content, not the stored values, so a column has the same kind in every row.
// The result runs parallel to form.fields.
std::vector<ValueKind> valueKindsOf(const FormData& form) {
  std::vector<ValueKind> kinds;
  for (const auto& field : form.fields) {
    filling::EntryField entry;
    entry.fieldLength = field.width - 2;
    entry.fieldText = field.content;
    entry.fieldTemplate = field.content;
    const auto kind = filling::recogniseKinds(entry);
    // Numeric and formula are asked first, so a field that also looks like a date counts as an
    // amount.
    kinds.push_back(kind.numeric || kind.formula         ? ValueKind::amount
                    : kind.shortDate || kind.longDate ? ValueKind::date
                                                        : ValueKind::text);
  }
  return kinds;
}

// A stored value (CP437) as the format writes it (UTF-8).
std::string written(std::string_view stored, ValueKind kind, bool german) {
  const std::string_view text = withoutTrailingBlanks(stored);
  if (!german || kind == ValueKind::text) return platform::fromCp437(text);
  if (kind == ValueKind::amount) return platform::fromCp437(germanFromStored(text));
  const auto date = readDate(text);
  // A text that cannot be read as a date goes out as stored and does not stop the export.
  return date ? germanDate(*date) : platform::fromCp437(text);
}

}  // namespace

bool exportRecords(frame::DeviceAccess& devices, const frame::CurrentForm& current, const FormData& form, const ExportFormat& format,
                   const std::function<bool(std::string_view)>& put, std::string& problem,
                   const std::function<void(long, long)>& progress) {
  constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;
  const char separator = format.german ? ';' : ',';
  // Windows-1252 applies only together with the German format; otherwise the encoding is ignored
  // and the file is UTF-8.
  const bool cp1252 = format.german && format.encoding == CsvEncoding::cp1252;
  const auto kinds = valueKindsOf(form);
  std::string piece;
  // A row in the file's encoding; false with problem when it has no byte
  // for a character.
  const auto add = [&](const std::vector<std::string>& row) {
    const std::string line = csvLine(row, separator);
    if (!cp1252) {
      piece += line;
      return true;
    }
    std::string missing;
    const auto bytes = utf8ToCp1252(line, missing);
    if (!bytes) {
      // row[0] is the record's name, or the title of the record column when the header row fails.
      problem = "Datensatz \"" + row[0] + "\": das Zeichen \"" + missing + "\" gibt es in Windows-1252 nicht";
      return false;
    }
    piece += *bytes;
    return true;
  };
  // Placed in the buffer before the header row, so the mark opens the first piece and appears
  // once.
  if (format.german && !cp1252) piece = "\xEF\xBB\xBF";
  std::vector<std::string> row{std::string(kRecordColumn)};
  row.insert(row.end(), form.headers.begin(), form.headers.end());
  if (!add(row)) return false;
  RecordFileReader records(devices, current, form);
  const long total = static_cast<long>(form.index.size());
  long done = 0;
  for (const auto& entry : form.index) {
    // Counts deleted entries too, though they report nothing: of five entries with the third
    // deleted, progress sees 1, 2, 4 and 5 of 5.
    ++done;
    if (entry.deleted()) continue;
    const auto values = records.valuesOf(entry);
    if (!values) {
      problem = "die Datensatzdatei ist nicht lesbar";
      return false;
    }
    row.assign(1, platform::fromCp437(withoutTrailingBlanks(entry.name)));
    // Going through the pages gives one cell per field even when a record holds fewer values; the
    // missing ones show the layout's content.
    const auto contents = fieldContents(form, entryPagesOf(form, *values));
    for (std::size_t i = 0; i < contents.size(); ++i) row.push_back(written(contents[i], kinds[i], format.german));
    if (!add(row)) return false;
    // Tested after a complete row, so no row is split between pieces and a piece may exceed the
    // limit by part of a row.
    if (piece.size() >= kPieceBytes) {
      if (!put(piece)) return false;  // the caller knows why
      piece.clear();
    }
    if (progress) progress(done, total);
  }
  return piece.empty() || put(piece);
}

}  // namespace records_tool

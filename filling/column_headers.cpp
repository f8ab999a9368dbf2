#include "filling/column_headers.h"

#include <algorithm>
#include <map>

#include "filling/entry_field.h"
#include "filling/field_kinds.h"
#include "platform/cp437.h"

namespace filling {
namespace {

std::string_view withoutTrailingBlanks(std::string_view text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

bool isLineGraphic(unsigned char c) { return c >= 179 && c <= 223; }
bool isSwitchMark(unsigned char c) { return c >= 1 && c <= 6; }
bool isFieldMark(char c) { return c == storage::kFieldStartMark || c == storage::kFieldEndMark; }

std::string_view withoutLeadingBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string trimmed(std::string_view text) { return std::string(withoutLeadingBlanks(withoutTrailingBlanks(text))); }

}  // namespace

std::string placeOf(const storage::FormField& field) {
  return "S" + std::to_string(field.page) + "Z" + std::to_string(field.row) + "Sp" + std::to_string(field.startColumn);
}

namespace {

// The design text between the field and the field before it on its row
// (or the row's start), with switch marks taken out and line graphics and
// stray field marks as blanks, so they part texts but never join them.
std::string designTextLeftOf(const frame::Page& page, storage::PageGrid grid, const storage::FieldList& rowFields,
                             const storage::FormField& field) {
  const std::string_view row = page.row(field.row, grid.columns);
  std::size_t from = 0;
  for (const auto& other : rowFields)
    if (other.startColumn < field.startColumn)
      from = std::max(from, static_cast<std::size_t>(other.startColumn + other.width - 1));
  std::string left;
  for (std::size_t i = from; i + 1 < static_cast<std::size_t>(field.startColumn); ++i) {
    const auto c = static_cast<unsigned char>(row[i]);
    if (isSwitchMark(c)) continue;
    left += isLineGraphic(c) || isFieldMark(row[i]) ? ' ' : row[i];
  }
  // The nearest text: words parted by single blanks; two blanks end it.
  const std::string_view text = withoutTrailingBlanks(left);
  const auto gap = text.rfind("  ");
  return trimmed(gap == std::string_view::npos ? text : text.substr(gap));
}

// What the designer wrote into a field besides its kind: nothing for
// numbers and formulas, the text after the number or letter of a "#"
// field, the whole content of any other.
std::string defaultTextOf(const storage::FormField& field) {
  EntryField entry;
  entry.fieldLength = field.width - 2;
  entry.fieldText = field.content;
  entry.fieldTemplate = field.content;
  const auto kinds = recogniseKinds(entry);
  if (kinds.numeric || kinds.formula) return "";
  std::string_view text = field.content;
  if (kinds.hashField) {
    std::size_t skip = 1;
    if (kinds.transfer) skip = 2;
    if (kinds.repeat) skip = isDigit(entry.templateChar(3)) ? 3 : 2;
    text.remove_prefix(std::min(skip, text.size()));
  }
  std::string result;
  for (const char c : trimmed(text))
    if (!isSwitchMark(static_cast<unsigned char>(c))) result += c;
  return result;
}

}  // namespace

std::vector<std::string> columnHeaders(const std::vector<frame::Page>& layout, const storage::FieldList& fields,
                                       storage::PageGrid grid) {
  std::vector<std::string> headers;
  for (const auto& field : fields) {
    storage::FieldList rowFields;
    for (const auto& other : fields)
      if (other.page == field.page && other.row == field.row) rowFields.push_back(other);
    std::string header = designTextLeftOf(layout[static_cast<std::size_t>(field.page - 1)], grid, rowFields, field);
    if (header.empty()) header = defaultTextOf(field);
    headers.push_back(header.empty() ? placeOf(field) : platform::fromCp437(header));
  }
  std::map<std::string, int> uses{{std::string(kRecordColumn), 1}};
  for (const auto& header : headers) ++uses[header];
  for (std::size_t i = 0; i < headers.size(); ++i)
    if (uses[headers[i]] > 1) headers[i] += " " + placeOf(fields[i]);
  return headers;
}

}  // namespace filling

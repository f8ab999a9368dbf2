#include "records_tool/form_data.h"

#include <algorithm>
#include <map>

#include "filling/entry_field.h"
#include "filling/field_kinds.h"
#include "frame/text.h"
#include "platform/cp437.h"
#include "storage/form_header.h"
#include "storage/records.h"

namespace records_tool {
namespace {

using frame::ProgramState;

bool isLineGraphic(unsigned char c) { return c >= 179 && c <= 223; }
bool isSwitchMark(unsigned char c) { return c >= 1 && c <= 6; }
bool isFieldMark(char c) { return c == storage::kFieldStartMark || c == storage::kFieldEndMark; }

std::string_view withoutLeadingBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string trimmed(std::string_view text) { return std::string(withoutLeadingBlanks(withoutTrailingBlanks(text))); }

std::string placeOf(const storage::FormField& field) {
  return "S" + std::to_string(field.page) + "Z" + std::to_string(field.row) + "Sp" + std::to_string(field.startColumn);
}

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
  filling::EntryField entry;
  entry.fieldLength = field.width - 2;
  entry.fieldText = field.content;
  entry.fieldTemplate = field.content;
  const auto kinds = filling::recogniseKinds(entry);
  if (kinds.numeric || kinds.formula) return "";
  std::string_view text = field.content;
  if (kinds.hashField) {
    std::size_t skip = 1;
    if (kinds.transfer) skip = 2;
    if (kinds.repeat) skip = filling::isDigit(entry.templateChar(3)) ? 3 : 2;
    text.remove_prefix(std::min(skip, text.size()));
  }
  std::string result;
  for (const char c : trimmed(text))
    if (!isSwitchMark(static_cast<unsigned char>(c))) result += c;
  return result;
}

// Rewrites FormData with the index of the header file; false when a read
// was skipped.
bool readIndex(ProgramState& state, FormData& form) {
  form.index.clear();
  if (!form.hasRecords()) return true;
  const auto names = storage::readIndexNames(state);
  if (!names) return false;
  for (std::size_t i = 0; i < names->size(); ++i) form.index.push_back({static_cast<int>(i), (*names)[i]});
  return true;
}

// A missing record file is not created: it holds no values.
bool readRecordFile(ProgramState& state, FormData& form) {
  const std::string name = storage::recordFileName(state);
  form.recordFile.clear();
  if (!form.hasRecords() || !state.files.exists(name)) return true;
  std::uint64_t length = 0;
  if (!state.files.length(name, length).ok()) return false;
  form.recordFile.assign(static_cast<std::size_t>(length), ' ');
  return form.recordFile.empty() || state.files.readAt(name, 0, std::span(form.recordFile)).ok();
}

bool namesMatch(std::string_view stored, std::string_view wanted, bool anyCase) {
  const std::string_view name = withoutTrailingBlanks(stored);
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (anyCase ? frame::lowerCase(name[i]) != frame::lowerCase(wanted[i]) : name[i] != wanted[i]) return false;
  return true;
}

int listNumberOf(ProgramState& state, std::string_view form, std::string& problem) {
  const auto forms = listedForms(state);
  if (!form.empty() && std::all_of(form.begin(), form.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const long number = form.size() <= 3 ? frame::leadingNumber(form) : 0;
    for (const auto& [listNumber, entry] : forms)
      if (listNumber == number) return listNumber;
    problem = "kein Formular mit der Nummer " + std::string(form);
    return 0;
  }
  const std::string wanted = std::string(withoutTrailingBlanks(platform::toCp437(form)));
  for (const bool anyCase : {false, true}) {
    std::vector<int> matches;
    for (const auto& [listNumber, entry] : forms)
      if (namesMatch(entry.name, wanted, anyCase)) matches.push_back(listNumber);
    if (matches.size() == 1) return matches.front();
    if (matches.size() > 1) {
      problem = "mehrere Formulare heißen \"" + std::string(form) + "\"; bitte die Nummer angeben";
      return 0;
    }
  }
  problem = "kein Formular namens \"" + std::string(form) + "\"";
  return 0;
}

}  // namespace

std::string_view withoutTrailingBlanks(std::string_view text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

std::vector<std::pair<int, storage::DirectoryEntry>> listedForms(ProgramState& state) {
  std::vector<std::pair<int, storage::DirectoryEntry>> forms;
  if (!state.files.exists(storage::directoryFileName(state.dataDrive))) return forms;
  const int count = std::min(storage::readDirectoryHead(state).count, storage::kMaxListedForms);
  const auto held = static_cast<int>(storage::readListedEntries(state).size());  // what the file really holds
  for (int listNumber = 1; listNumber <= std::min(count, held); ++listNumber)
    forms.emplace_back(listNumber, storage::readEntry(state, listNumber));
  return forms;
}

std::optional<FormData> openForm(ProgramState& state, std::string_view form, std::string& problem,
                                 bool withRecordFile) {
  FormData data;
  data.listNumber = listNumberOf(state, form, problem);
  if (data.listNumber == 0) return std::nullopt;
  data.entry = storage::readEntry(state, data.listNumber);
  state.listNumber = data.listNumber;
  state.formBaseName = data.entry.baseName;
  const std::string formName = platform::fromCp437(withoutTrailingBlanks(data.entry.name));
  if (!data.entry.baseName.empty() && !storage::finishRecordSwitch(state)) {
    problem = "Formular \"" + formName + "\": ein unterbrochener Import ließ sich nicht abschließen";
    return std::nullopt;
  }
  for (const auto& file : {storage::headerFileName(state), storage::layoutFileName(state)}) {
    if (!data.entry.baseName.empty() && state.files.exists(file)) continue;
    problem = "Formular \"" + formName + "\": Datei " + file + " fehlt";
    return std::nullopt;
  }
  if (!storage::headerFileUsable(state)) {
    problem = "Formular \"" + formName + "\": die Formulardatei ist beschädigt";
    return std::nullopt;
  }
  data.headerFileLength = storage::readFormHeader(state);
  if (data.headerFileLength < storage::kHeaderBytes) {
    problem = "Formular \"" + formName + "\" stammt aus einer älteren Programmversion; bitte zuerst mit belegix laden";
    return std::nullopt;
  }
  data.grid = storage::pageGridOf(state.header);
  const std::string layout = storage::layoutFileName(state);
  for (int page = 1; page <= storage::pageCountOf(state.header); ++page) {
    data.layout.emplace_back();
    storage::readPage(state, layout, page, data.layout.back());
    storage::scanPageFields(data.layout.back(), data.grid, page, data.fields);
  }
  data.headers = columnHeaders(data.layout, data.fields, data.grid);
  if (withRecordFile && !readRecordFile(state, data)) {
    problem = "Formular \"" + formName + "\": die Datensatzdatei ist nicht lesbar";
    return std::nullopt;
  }
  if (!readIndex(state, data)) {
    problem = "Formular \"" + formName + "\": das Datensatzverzeichnis ist nicht lesbar";
    return std::nullopt;
  }
  return data;
}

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

std::vector<std::string> recordValuesOf(const frame::FormHeader& header, const FormData& form,
                                        const IndexEntry& entry) {
  const auto length = static_cast<std::size_t>(std::max(header.recordLength, 0L));
  const std::size_t start = static_cast<std::size_t>(entry.index) * length + storage::kRecordHeadBytes;
  if (length < storage::kRecordHeadBytes || start >= form.recordFile.size()) return {};
  return storage::recordValuesIn(std::string_view(form.recordFile).substr(start, length - storage::kRecordHeadBytes));
}

std::vector<frame::Page> entryPagesOf(const FormData& form, const std::vector<std::string>& values) {
  std::vector<frame::Page> pages = form.layout;
  for (std::size_t i = 0; i < form.fields.size() && i < values.size(); ++i) {
    const auto& field = form.fields[i];
    storage::putValue(pages[static_cast<std::size_t>(field.page - 1)], field, values[i]);
  }
  return pages;
}

std::vector<std::string> fieldContents(const FormData& form, const std::vector<frame::Page>& pages) {
  std::vector<std::string> contents;
  for (const auto& field : form.fields) {
    const auto row = pages[static_cast<std::size_t>(field.page - 1)].row(field.row, form.grid.columns);
    contents.emplace_back(
        row.substr(static_cast<std::size_t>(field.startColumn), static_cast<std::size_t>(field.width - 2)));
  }
  return contents;
}

}  // namespace records_tool

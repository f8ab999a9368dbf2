#include "records_tool/form_data.h"

#include <algorithm>
#include <map>

#include "frame/text.h"
#include "platform/cp437.h"
#include "storage/form_header.h"
#include "storage/records.h"

namespace records_tool {
namespace {

using frame::ProgramState;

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

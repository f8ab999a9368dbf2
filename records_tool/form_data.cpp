/*
 * Resolves a list number or a name to a form, reads that form and serves the values of its
 * records. openForm fills current as well as the FormData it gives, and RecordFileReader takes the
 * record length from the header in current, so it is built after openForm. Stored values then go
 * through entryPagesOf onto a copy of the layout, and fieldContents cuts them out again field by
 * field. Names are compared as CP437, while problems are written in UTF-8.
 */
#include "records_tool/form_data.h"

#include <algorithm>
#include <map>

#include "frame/current_form.h"
#include "frame/device_access.h"
#include "frame/text.h"
#include "platform/cp437.h"
#include "storage/form_header.h"
#include "storage/records.h"

namespace records_tool {
namespace {

// Rewrites FormData with the index of the header file; false when a read
// was skipped.
bool readIndex(frame::DeviceAccess& devices, const frame::CurrentForm& current, FormData& form) {
  form.index.clear();
  if (!form.hasRecords()) return true;
  const auto names = storage::readIndexNames(devices, current);
  if (!names) return false;
  // The position in the list is also the record's place in the record file, so deleted entries
  // must keep theirs.
  for (std::size_t i = 0; i < names->size(); ++i) form.index.push_back({static_cast<int>(i), (*names)[i]});
  return true;
}

// Strips only stored; wanted must come without trailing blanks. The equal lengths checked first
// make wanted[i] valid for every i.
bool namesMatch(std::string_view stored, std::string_view wanted, bool anyCase) {
  const std::string_view name = withoutTrailingBlanks(stored);
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (anyCase ? frame::lowerCase(name[i]) != frame::lowerCase(wanted[i]) : name[i] != wanted[i]) return false;
  return true;
}

// Gives 0 with problem set when no single form fits; list numbers start at 1, so 0 is free for
// that. Text made only of digits is taken as a list number, so a form named "2024" cannot be
// reached by that name.
int listNumberOf(frame::DeviceAccess& devices, char drive, std::string_view form, std::string& problem) {
  const auto forms = listedForms(devices, drive);
  if (!form.empty() && std::all_of(form.begin(), form.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // More than three digits become 0, which matches no list number, so they end in the message
    // below.
    const long number = form.size() <= 3 ? frame::leadingNumber(form) : 0;
    for (const auto& [listNumber, entry] : forms)
      if (listNumber == number) return listNumber;
    problem = "kein Formular mit der Nummer " + std::string(form);
    return 0;
  }
  const std::string wanted = std::string(withoutTrailingBlanks(platform::toCp437(form)));
  // The exact pass comes first: with forms "Miete" and "MIETE", the text "MIETE" finds the second
  // one, while "miete" matches none exactly, then both, and is refused as ambiguous.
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

// For empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
// is empty.
std::string_view withoutTrailingBlanks(std::string_view text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

std::vector<std::pair<int, storage::DirectoryEntry>> listedForms(frame::DeviceAccess& devices, char drive) {
  std::vector<std::pair<int, storage::DirectoryEntry>> forms;
  if (!devices.files.exists(storage::directoryFileName(drive))) return forms;
  // The count in the head can exceed the entries present, so the loop ends at the smaller number:
  // a count of 12 with 9 entries held lists 1 to 9.
  const int count = std::min(storage::readDirectoryHead(devices, drive).count, storage::kMaxListedForms);
  const auto held = static_cast<int>(storage::readListedEntries(devices, drive).size());  // what the file really holds
  for (int listNumber = 1; listNumber <= std::min(count, held); ++listNumber)
    forms.emplace_back(listNumber, storage::readEntry(devices, drive, listNumber));
  return forms;
}

std::optional<FormData> openForm(frame::DeviceAccess& devices, frame::CurrentForm& current, std::string_view form,
                                 std::string& problem) {
  FormData data;
  data.listNumber = listNumberOf(devices, current.dataDrive, form, problem);
  if (data.listNumber == 0) return std::nullopt;
  data.entry = storage::readEntry(devices, current.dataDrive, data.listNumber);
  // The storage functions below find the form's files through current, so both values are set
  // before the first of them. They stay set when a later step fails.
  current.listNumber = data.listNumber;
  current.formBaseName = data.entry.baseName;
  const std::string formName = platform::fromCp437(withoutTrailingBlanks(data.entry.name));
  // Has to come before the files are checked and read, so that header, index and records all come
  // from the state after the import.
  if (!data.entry.baseName.empty() && !storage::finishRecordSwitch(devices, current)) {
    problem = "Formular \"" + formName + "\": ein unterbrochener Import ließ sich nicht abschließen";
    return std::nullopt;
  }
  for (const auto& file : {storage::headerFileName(current), storage::layoutFileName(current)}) {
    // An empty base name never passes this test, so the header file is reported as missing in the
    // first round.
    if (!data.entry.baseName.empty() && devices.files.exists(file)) continue;
    problem = std::string("Formular \"").append(formName).append("\": Datei ").append(file).append(" fehlt");
    return std::nullopt;
  }
  if (!storage::headerFileUsable(devices, current)) {
    problem = "Formular \"" + formName + "\": die Formulardatei ist beschädigt";
    return std::nullopt;
  }
  // Besides giving the file length, this fills current.header, from which the grid and the page
  // count are taken below.
  data.headerFileLength = storage::readFormHeader(devices, current);
  if (data.headerFileLength < storage::kHeaderBytes) {
    problem = "Formular \"" + formName + "\" stammt aus einer älteren Programmversion; bitte zuerst mit belegix laden";
    return std::nullopt;
  }
  data.grid = storage::pageGridOf(current.header);
  const std::string layout = storage::layoutFileName(current);
  for (int page = 1; page <= storage::pageCountOf(current.header); ++page) {
    data.layout.emplace_back();
    if (!storage::readPage(devices.files, data.grid, layout, page, data.layout.back())) {
      problem = "Formular \"" + formName + "\": die Formularseiten sind nicht lesbar";
      return std::nullopt;
    }
    // The fields of all pages collect in one list, page 1 first; entryPagesOf relies on this order
    // to match values to fields.
    storage::scanPageFields(data.layout.back(), data.grid, page, data.fields);
  }
  data.headers = columnHeaders(data.layout, data.fields, data.grid);
  if (!readIndex(devices, current, data)) {
    problem = "Formular \"" + formName + "\": das Datensatzverzeichnis ist nicht lesbar";
    return std::nullopt;
  }
  return data;
}

RecordFileReader::RecordFileReader(frame::DeviceAccess& devices, const frame::CurrentForm& current,
                                   const FormData& form)
    : files_(devices.files),
      name_(storage::recordFileName(current)),
      recordLength_(static_cast<std::size_t>(std::max(current.header.recordLength, 0L))) {
  constexpr std::size_t kBlockBytes = std::size_t{256} * 1024;
  // A record length of 1000 gives 262144 / 1000 = 262 records per block. A record longer than a
  // block gives 1, so no record is split between two reads; the inner max prevents a division by
  // zero.
  recordsPerBlock_ = std::max<std::size_t>(1, kBlockBytes / std::max<std::size_t>(recordLength_, 1));
  // A missing record file is not created: it holds no values.
  if (form.hasRecords() && files_.exists(name_)) readable_ = files_.length(name_, fileLength_).ok();
}

std::optional<std::vector<std::string>> RecordFileReader::valuesOf(const IndexEntry& entry) {
  if (!readable_) return std::nullopt;
  // Also keeps the subtraction of the head bytes at the end from wrapping below zero.
  if (recordLength_ < storage::kRecordHeadBytes) return std::vector<std::string>{};
  const auto index = static_cast<std::size_t>(entry.index);
  // Rounds down to the first record of the block: with 262 records per block, index 600 gives 2 *
  // 262 = 524, and the record is number 76 within it.
  const std::size_t start = index / recordsPerBlock_ * recordsPerBlock_;
  if (blockStart_ != start) {
    blockStart_.reset();
    const std::uint64_t offset = std::uint64_t{start} * recordLength_;
    block_.clear();
    // A block that starts past the end of the file stays empty but is still remembered, so its
    // records give no values without another read. The last block is cut to the bytes left.
    if (offset < fileLength_) {
      block_.assign(static_cast<std::size_t>(std::min<std::uint64_t>(recordsPerBlock_ * recordLength_, fileLength_ - offset)),
                    ' ');
      if (!files_.readAt(name_, offset, std::span(block_)).ok()) {
        // One failed read ends the reader: each later call gives none at once.
        readable_ = false;
        return std::nullopt;
      }
    }
    blockStart_ = start;
  }
  const std::size_t at = (index - start) * recordLength_ + storage::kRecordHeadBytes;
  if (at >= block_.size()) return std::vector<std::string>{};
  return storage::recordValuesIn(std::string_view(block_).substr(at, recordLength_ - storage::kRecordHeadBytes));
}

std::vector<frame::Page> entryPagesOf(const FormData& form, const std::vector<std::string>& values) {
  std::vector<frame::Page> pages = form.layout;
  // Fields without a value keep the layout's content, and surplus values are ignored. Pages count
  // from 1 in a field but from 0 in the vector.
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
    // A field's width is two more than its content: width 12 gives 10 characters.
    contents.emplace_back(
        row.substr(static_cast<std::size_t>(field.startColumn), static_cast<std::size_t>(field.width - 2)));
  }
  return contents;
}

}  // namespace records_tool

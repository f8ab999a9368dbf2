#pragma once
// A stored form as the command-line tool sees it: found by its list number
// or its name on the data drive, with its layout pages, its entry fields,
// a column header per field, its record index and its record file. Reading a form writes
// nothing (no missing file is created on the way), except that an import
// stopped half-way is finished first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filling/column_headers.h"
#include "frame/pages.h"
#include "frame/state.h"
#include "storage/field_scan.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"

namespace records_tool {

using filling::kRecordColumn;
using filling::columnHeaders;

struct IndexEntry {
  int index = 0;
  std::string name;  // 16 characters, CP437
  bool deleted() const { return !name.empty() && name[0] == '?'; }
};

struct FormData {
  int listNumber = 0;
  storage::DirectoryEntry entry;
  std::uint64_t headerFileLength = 0;
  storage::PageGrid grid;
  std::vector<frame::Page> layout;   // page 1 first
  storage::FieldList fields;         // of the layout, in record order
  std::vector<std::string> headers;  // UTF-8, one per field
  std::vector<IndexEntry> index;     // every entry, deleted ones included
  std::string recordFile;            // the whole record file (empty when there is none)
  bool hasRecords() const { return headerFileLength > 500; }
};

// The forms of the data drive (state.dataDrive) as (list number, entry);
// none when the drive has no form directory.
std::vector<std::pair<int, storage::DirectoryEntry>> listedForms(frame::ProgramState& state);

// Makes the form named by a list number ("2") or by its name (exact, else
// the one form whose name matches regardless of letter case) the current
// form of state and reads it. Sets problem (German) and gives none when
// there is no such form or its files cannot be read.
// Without withRecordFile the record file is not read (recordFile stays empty).
std::optional<FormData> openForm(frame::ProgramState& state, std::string_view form, std::string& problem,
                                 bool withRecordFile = true);

// The stored values of a record, from the record file as it was read.
std::vector<std::string> recordValuesOf(const frame::FormHeader& header, const FormData& form, const IndexEntry& entry);

// The pages of a record as the fill-in shows it after loading: the layout
// with each value over its field's content from the left.
std::vector<frame::Page> entryPagesOf(const FormData& form, const std::vector<std::string>& values);

// The content of every field of some pages, in field order.
std::vector<std::string> fieldContents(const FormData& form, const std::vector<frame::Page>& pages);

// Trailing blanks removed.
std::string_view withoutTrailingBlanks(std::string_view text);

}  // namespace records_tool

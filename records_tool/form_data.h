#pragma once
// A stored form as the command-line tool sees it: found by its list number
// or its name on the data drive, with its layout pages, its entry fields,
// a column header per field and its record index; its record file is read
// a block at a time (RecordFileReader). Reading a form writes nothing (no
// missing file is created on the way), except that an import stopped
// half-way is finished first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filling/column_headers.h"
#include "frame/pages.h"
#include "frame/state_parts.h"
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
  bool hasRecords() const { return headerFileLength > 500; }
};

// The forms of a data drive as (list number, entry); none when the drive
// has no form directory.
std::vector<std::pair<int, storage::DirectoryEntry>> listedForms(frame::DeviceAccess& devices, char drive);

// Makes the form named by a list number ("2") or by its name (exact, else
// the one form whose name matches regardless of letter case) on the data
// drive of current the current form and reads it. Sets problem (German) and
// gives none when there is no such form or its files cannot be read.
std::optional<FormData> openForm(frame::DeviceAccess& devices, frame::CurrentForm& current, std::string_view form,
                                 std::string& problem);

// The record file of the current form (the one openForm read), read a
// block of records at a time: records taken in index order cost one read
// per block, and memory one block, however many there are.
class RecordFileReader {
 public:
  RecordFileReader(frame::DeviceAccess& devices, const frame::CurrentForm& current, const FormData& form);
  // The stored values of a record ({} for a place past the end of the
  // file); none when the file could not be read.
  std::optional<std::vector<std::string>> valuesOf(const IndexEntry& entry);

 private:
  frame::FileAccess& files_;
  std::string name_;
  std::uint64_t fileLength_ = 0;
  std::size_t recordLength_ = 0;
  std::size_t recordsPerBlock_ = 1;
  std::optional<std::size_t> blockStart_;  // the first record in block_
  std::string block_;
  bool readable_ = true;
};

// The pages of a record as the fill-in shows it after loading: the layout
// with each value over its field's content from the left.
std::vector<frame::Page> entryPagesOf(const FormData& form, const std::vector<std::string>& values);

// The content of every field of some pages, in field order.
std::vector<std::string> fieldContents(const FormData& form, const std::vector<frame::Page>& pages);

// Trailing blanks removed.
std::string_view withoutTrailingBlanks(std::string_view text);

}  // namespace records_tool

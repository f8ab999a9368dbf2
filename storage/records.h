#pragma once
// A form's data records. The record index follows the 500-byte header block
// in the header file: entry i (from 0) at 500 + 18 i holds a 16-character
// name and CR LF; a name beginning with "?" marks a deleted entry. Entry i
// owns the place of recordLength bytes at i x recordLength of the record
// file (base name + ".PCH"): CR LF, the name, ":", CR LF, then one value per
// field in field-scan order, each followed by CR LF, and blanks to the end
// of the place. The index has no count: the header file's length is it.
// Index entries are never removed, so both files only grow.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/current_form.h"
#include "frame/drive_lock.h"
#include "frame/state_parts.h"
#include "storage/field_scan.h"

namespace storage {

constexpr std::uint64_t kIndexEntryBytes = 18;
constexpr std::size_t kRecordNameWidth = 16;
constexpr long kRecordHeadBytes = 21;  // CR LF, name, ":", CR LF
constexpr char kDeletedMark = '?';

// "X:" + base name + ".PCH" of the current form.
std::string recordFileName(const frame::CurrentForm& form);

// A whole import of records switches in the record file first, then the
// header file, each from its side file (FileAccess::replaceFiles). Whoever
// opens the form's records next finishes what a stop left: the header's
// side file alone means the record file is in, so the header follows; the
// record's side file (with the header's or alone) means the switch never
// began, so they go. Takes the drive's write lock only when a side file is
// there. False when a step failed: the files are as before, for the next
// open.
[[nodiscard]] bool finishRecordSwitch(frame::DeviceAccess& machine, const frame::CurrentForm& form);
[[nodiscard]] bool finishRecordSwitch(frame::Transaction& files, const frame::CurrentForm& form);
// Whether a switch waits to be finished (a side file is there).
[[nodiscard]] bool recordSwitchPending(const frame::FileAccess& files, const frame::CurrentForm& form);

// Free bytes on a drive. When the query is skipped the space is unknown and
// counts as plenty: running short is only ever a warning.
std::uint64_t freeDiskSpace(frame::DeviceAccess& machine, char drive);

// The names of all index entries in index order, deleted ones included;
// none when a read was skipped. A torn entry at the end is not one.
std::optional<std::vector<std::string>> readIndexNames(frame::DeviceAccess& machine, const frame::CurrentForm& form);
std::optional<std::vector<std::string>> readIndexNames(frame::Transaction& files, const frame::CurrentForm& form);

// The values of the record of entry index: every piece of its place ended
// by CR LF (the blanks after the last value are none). None when a read
// was skipped.
std::optional<std::vector<std::string>> readRecordValues(frame::FileAccess& files, const frame::CurrentForm& form,
                                                         int index);
// The values in the bytes of a record's place after its head.
std::vector<std::string> recordValuesIn(std::string_view body);

// A value over a field's content of a page, from the left: a longer value
// is cut, a shorter one leaves the rest of the content. Field marks in a
// value can only come from a damaged file; they would move the fields after
// them, so they arrive as blanks.
void putValue(frame::Page& page, const FormField& field, std::string_view value);

// The whole place of a record of recordLength bytes: CR LF, the name (16
// characters), ":", CR LF, the contents of the entry fields that fit, each
// with CR LF, and blanks to the end. *complete (when given) turns false
// when a value had to be dropped.
std::string recordPlace(long recordLength, std::string_view name, const FieldList& entries, bool* complete = nullptr);

// When filling starts: no current record and no found entry.
void forgetRecords(frame::CurrentForm& form);

// The first entry from the start of the index (continueSearch: from the
// entry after the found one) whose name begins with text, trailing blanks
// of text ignored, letter case too. Deleted entries are passed over; an
// empty text matches every other entry. Keeps the result as the found
// entry (none when nothing matched).
std::optional<frame::RecordNameEntry> findRecord(frame::DeviceAccess& machine, frame::CurrentForm& form,
                                                 std::string_view text, bool continueSearch);

// Puts the record's values, in field order, into the fields of every page
// of Feld.tmp, from the left of each field; a field without a value keeps
// its content. On success the record is the current record. Not loaded
// when a file step was skipped, or when another user deleted or replaced
// the entry meanwhile (gone). Everything is read before anything is
// written, page 1 of the template work file too: a read given up changes
// neither the files nor the page held (written stays false). Once written,
// page 1 is the page current, its entries as the entry file now holds them
// and its template, without a read after the writes.
struct [[nodiscard]] RecordLoad {
  bool loaded = false;
  bool gone = false;
  bool written = false;  // pages of Feld.tmp were written, all or (loaded false) some
  explicit operator bool() const { return loaded; }
};
RecordLoad loadRecord(frame::DeviceAccess& machine, frame::CurrentForm& form, const frame::RecordNameEntry& entry);

// Marks the index entry as deleted; its values stay until the entry is
// reused. False when the mark could not be written. No current record
// after.
[[nodiscard]] bool deleteRecord(frame::DeviceAccess& machine, frame::CurrentForm& form, const frame::RecordNameEntry& entry);

enum class SaveMode {
  newRecord,  // under the given name, in the first deleted entry or a new one
  overwrite,  // over the current record, under its name
};
struct RecordSave {
  bool saved = false;    // values and index entry are written
  bool complete = true;  // every value fitted into the record's place
  bool asNew = false;    // an overwrite saved as a new record: the loaded one was replaced or deleted meanwhile
  explicit operator bool() const { return saved; }
};
// Stores the entries of Feld.tmp as a record. The values go to the record
// file first and the index entry is written only once they are there, so a
// stop in between leaves the index as it was. Values that would reach past
// the record's place are not stored (complete is false then).
[[nodiscard]] RecordSave saveRecord(frame::DeviceAccess& machine, frame::CurrentForm& form, SaveMode mode,
                                    std::string_view name = {});

// The name of the current record (16 characters), or "" when there is none.
std::string currentRecordName(const frame::CurrentForm& form);

}  // namespace storage

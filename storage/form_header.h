#pragma once
// The form header: the 500-byte block at the start of a form's header file
// (base name + ".DAT"), followed there by the record index. Texts are CP437,
// numbers decimal digits left-aligned and blank-padded, the block ends with
// CR LF.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/drive_lock.h"
#include "frame/form_header.h"
#include "frame/pages.h"
#include "frame/state_parts.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"

namespace storage {

constexpr std::size_t kHeaderBytes = 500;
// The largest record length the rule S + S/10 + 22 can give: every cell of
// 9 pages of 99 x 77 in fields.
constexpr long kMaxRecordLength = (11L * kMaxPages * frame::kMaxRows * frame::kMaxColumns + 225) / 10;
constexpr long kMinRecordLength = 22;

// "X:" + base name + ".DAT" of the current form.
std::string headerFileName(const frame::CurrentForm& form);

// The character a choice of the header is stored as, which is also the
// letter the printer settings take for it; a choice that is not known gives
// the character it was read from.
template <class Known>
char optionLetter(frame::HeaderOption<Known> option);
// The choice a stored or typed character names; an unknown one for any
// character that names none (lower case included).
template <class Known>
frame::HeaderOption<Known> optionOfLetter(char letter);

// The header block of a form, exactly 500 bytes.
std::string buildHeaderBlock(const frame::FormHeader& header);
// The fields of a block; a short block (older version) has its missing
// bytes read as blanks, so absent texts are blank and absent numbers 0.
frame::FormHeader parseHeaderBlock(std::string_view block);

// Bytes per record of the current form's layout: the field widths S summed
// over all pages, S + S/10 + 22, an exact half going up. 22 without fields
// or without a layout file (which is not created by asking). The caller
// holds the drive lock: the length is stored with what it was made from.
// *allRead, when given, becomes false when a page's read was given up.
long computeRecordLength(frame::FileAccess& files, const frame::CurrentForm& form, bool* allRead = nullptr);
// The current form's record length made from its layout; false, and the
// length left as it was, when a page of the layout could not be read.
[[nodiscard]] bool takeLayoutRecordLength(frame::Transaction& files, frame::CurrentForm& form);

// The header block of the current form at offset 0 of its header file, with
// the record length of its layout when it has no records yet. Bytes after
// the block are left as they are. False when the write failed.
[[nodiscard]] bool writeHeaderBlock(frame::Transaction& files, frame::CurrentForm& form, bool hasRecords);

// Gives the current form the base name of its name and formNumber, writes
// the header block, then its directory entry: the entry is the last step,
// so a stop before it leaves the form listed as it was. False when a write
// failed (nothing after it was written).
[[nodiscard]] bool writeFormHeader(frame::DeviceAccess& machine, frame::CurrentForm& form, int listNumber, int formNumber,
                                   bool hasRecords);

// Whether the current form's header file can be loaded: it must be there
// and not empty, name 1 to 9 pages of 1 to 99 rows and 1 to 77 columns,
// and either hold the whole block with a record length of 22 to
// kMaxRecordLength and whole index entries after it, or be a shorter block
// of the older version beside a record file that is missing or empty. The
// form's layout file must be there too. Reads only; creates no file.
[[nodiscard]] bool headerFileUsable(frame::DeviceAccess& machine, const frame::CurrentForm& form);
[[nodiscard]] bool headerFileUsable(frame::Transaction& files, const frame::CurrentForm& form);

// Writes the F5-F10 labels and texts of form.header into the current form's
// header file in place: only their bytes, nothing else. A missing header
// file is not created. False when the write failed.
[[nodiscard]] bool writeMacroKeys(frame::DeviceAccess& machine, const frame::CurrentForm& form);

// Reads the header block of the current form (form.formBaseName) into
// form.header and returns the header file's length: more than 500 bytes
// means records exist, fewer an older version. The name comes from the
// directory entry of form.listNumber.
std::uint64_t readFormHeader(frame::DeviceAccess& machine, frame::CurrentForm& form);
std::uint64_t readFormHeader(frame::Transaction& files, frame::CurrentForm& form);

// After the form's name changed: its files get the base name of the new
// name with the old form number. Missing files are passed over. When a
// rename fails the files already renamed go back and false is returned;
// formBaseName is the new base name only on success.
[[nodiscard]] bool renameFormFiles(frame::DeviceAccess& machine, frame::CurrentForm& form, std::string_view oldBaseName);

// Stores a changed form: the header block and the directory entry, under
// the base name of the (possibly new) form name with the form's number,
// with one commit point, the entry. The changed header file is written
// first beside the old one (under the new base name, or as base name +
// ".NEU" when the base name stays), then a new base name's layout and
// record files are renamed, then the entry is rewritten, and only then the
// old header file goes (or the waiting one is swapped in). A stop before
// the entry leaves the form as it was; after it, the changed form (a load
// completes what is left). False when a step failed; nothing after it was
// done.
[[nodiscard]] bool storeChangedForm(frame::DeviceAccess& machine, frame::CurrentForm& form, int listNumber, int formNumber,
                                    bool hasRecords);

// A listed form whose file is missing under its base name but lies under
// another file code with the same number (a change stopped between its
// renames) gets that file back under the listed name.
// A changed header left waiting beside the header file by a stop (see
// storeChangedForm) is swapped in when the entry carries its name, and
// dropped otherwise. True when there was something to do; with change
// false nothing is done, only told (for a load under a read lock).
void completeFormFiles(frame::DeviceAccess& machine, char drive, const DirectoryEntry& entry);
[[nodiscard]] bool completeFormFiles(frame::Transaction& files, char drive, const DirectoryEntry& entry, bool change = true);

}  // namespace storage

#pragma once
// The form directory FormNam.dat on the data drive: 25-byte units, unit 0
// the head (next-number counter at offset 0, count at offset 10), unit k the
// entry of list number k. Every operation reads what it needs from the file;
// every change replaces the whole file (temporary file, then rename), so
// head and entries always change together. Nothing is kept in memory.
#include <string>
#include <string_view>
#include <vector>

#include "frame/drive_lock.h"
#include "frame/state_parts.h"

namespace storage {

constexpr int kUnitBytes = 25;
constexpr int kFormNameWidth = 16;
constexpr int kFileCodeWidth = 5;
constexpr int kNumberFieldWidth = 3;
constexpr int kMaxListedForms = 96;  // 24 rows of 4 items
constexpr int kMaxFormNumber = 999;

struct DirectoryEntry {
  std::string name = std::string(kFormNameWidth, ' ');  // CP437, as typed
  std::string fileCode = "xxxxx";
  int formNumber = 0;
  std::string baseName;  // file code and number digits, e.g. "rechn1"
};

struct DirectoryHead {
  int counter = 0;  // the number given to the most recently created form
  int count = 0;    // entries the head claims
};

struct NewForm {
  int formNumber = 0;  // 0: no entry was added (directory full, or the write was skipped)
  int listNumber = 0;
  std::string baseName;
  int counter = 0;  // the head's counter once the form is listed
  [[nodiscard]] bool added() const { return formNumber > 0; }
};

// A form chosen from the list.
struct FormChoice {
  int listNumber = 0;  // as listed when it was chosen, from 1
  int formNumber = 0;  // of the form listed under that number when it was chosen
};

// "X:FormNam.dat" of a drive.
std::string directoryFileName(char drive);

// The five-character file code of a CP437 form name.
std::string fileCodeFromName(std::string_view name);

// All of the following work on the directory of drive, each under the
// drive lock, or, given a transaction, as part of the operation that holds
// it.
DirectoryHead readDirectoryHead(frame::DeviceAccess& machine, char drive);

// The entries that the file really holds (at most what its head claims),
// in list order.
std::vector<DirectoryEntry> readListedEntries(frame::DeviceAccess& machine, char drive);

DirectoryEntry readEntry(frame::DeviceAccess& machine, char drive, int listNumber);
DirectoryEntry readEntry(frame::Transaction& files, char drive, int listNumber);

// The list number the form with formNumber has now (other users may have
// deleted forms before it since it was chosen); 0 when it is gone.
int currentListNumber(frame::Transaction& files, char drive, int formNumber);

// The directory already lists 96 forms.
[[nodiscard]] bool directoryFull(frame::DeviceAccess& machine, char drive);

// The number, list number and base name the next new form gets; nothing is
// written. The directory takes no more than 96 forms; once the counter has
// reached 999 it stays there and the lowest number that no listed form and
// no file on the drive bears is taken. Without one, or when the directory
// could not be read whole, the form gets none (added() is false).
NewForm planForm(frame::Transaction& files, char drive, std::string_view name);
// Lists a planned form: its entry behind the last one, counter and count in
// the head, all in one replace. False when the directory changed since the
// plan or the replace failed; the directory is then as it was.
[[nodiscard]] bool listForm(frame::Transaction& files, char drive, const NewForm& form, std::string_view name);
// planForm and listForm in one step; a form that could not be listed is
// not added.
NewForm addForm(frame::DeviceAccess& machine, char drive, std::string_view name);

// The entry of the form again, from the (possibly new) name and the
// unchanged form number; found by that number when it no longer has
// listNumber. False when it was not written.
[[nodiscard]] bool rewriteEntry(frame::DeviceAccess& machine, char drive, int listNumber, std::string_view name,
                                int formNumber);
[[nodiscard]] bool rewriteEntry(frame::Transaction& files, char drive, int listNumber, std::string_view name,
                                int formNumber);

// Takes the entry out: later entries move up one list number, the count
// goes down by one. False when it was not removed.
[[nodiscard]] bool removeEntry(frame::DeviceAccess& machine, char drive, int listNumber);
[[nodiscard]] bool removeEntry(frame::Transaction& files, char drive, int listNumber);

}  // namespace storage

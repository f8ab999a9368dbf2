#pragma once
// Start-menu items that work on a stored form: loading it (and completing
// the header of an older program version), filling it in, duplicating and
// deleting it. Every item ends back at the start menu.
#include <functional>
#include <string_view>

#include "frame/state.h"
#include "storage/form_directory.h"

namespace storage {

struct LoadedForm {
  bool loaded = false;      // false: the cancel result (cancelFlag is "j")
  bool hasRecords = false;  // the header file is longer than its 500-byte block
  bool converted = false;   // a shorter header of the older version was just completed
  int formNumber = 0;       // from the directory entry
};

// Asks for the list number on the current data drive and makes that form
// the current one: directory entry, header block, and the record length of
// a form without records written into its header. A cancelled choice
// changes nothing.
LoadedForm loadForm(frame::ProgramState& state);

// The files of a planned form (planForm) written from scratch, then its
// directory entry. Files already lying under its base name are removed
// first, so an interrupted earlier attempt never lends it records;
// writeLayout writes the layout file, then the header block follows (its
// record length comes from the layout). The entry is the last step: a stop
// or a failure before it leaves only unlisted files. The current form
// becomes the new one (header.formName is its name). False when a step
// failed; nothing after it was written.
[[nodiscard]] bool storeNewForm(frame::ProgramState& state, const NewForm& form,
                                const std::function<bool()>& writeLayout);

// Removes the files of a base name; missing ones are passed over. False
// when one could not be removed.
bool removeFormFiles(frame::ProgramState& state, std::string_view baseName);

// Blanks the menu items, then asks for the data drive; false on ESC.
bool askDriveBelowMenu(frame::ProgramState& state);

// Row 25 tells that the directory takes no more forms, and waits for a key.
void showDirectoryFull(frame::Machine& machine);

struct AddedForm {
  enum class Outcome { stored, directoryFull, notSaved, gaveUp };
  Outcome outcome = Outcome::gaveUp;
  NewForm form;
  bool stored() const { return outcome == Outcome::stored; }
};
// planForm and storeNewForm under one drive lock, so that no other user
// gets the same number or sees the form before its files are complete.
// writeLayout gets the planned form. A stored form is kept to this user
// (the form lock) until the start menu shows again. Nothing is shown: the
// caller tells the user, with no lock held.
AddedForm addNewForm(frame::ProgramState& state, const std::function<bool(const NewForm&)>& writeLayout);

// The screen shown before a form that already has data records is changed.
void showRecordsWarning(frame::Machine& machine);

// Item "1.": data drive and form. True when the form is loaded and the
// fill-in is to begin; false after a cancel, and after an older form was
// converted (the user is told to choose the item again).
bool selectFormForFilling(frame::ProgramState& state);

// Item "4.": a copy of a form's pages and settings under a new name, as a
// form without records.
void duplicateForm(frame::ProgramState& state);

// Item "5.": after the user confirms, the form's files and its directory
// entry go.
void deleteForm(frame::ProgramState& state);

}  // namespace storage

#pragma once
// Start-menu items that work on a stored form: loading it (and completing
// the header of an older program version), filling it in, duplicating and
// deleting it. Every item ends back at the start menu.
#include <optional>

#include "frame/state_parts.h"
#include "storage/form_management.h"

namespace form_dialogs {

// Asks for the list number on the form's data drive and makes that form
// the current one: directory entry, header block, and the record length of
// a form without records written into its header. None when the choice was
// cancelled (which changes nothing) or the form was not opened. With
// formLock the form's lock of that kind is taken first and kept
// (form.formLock); a form in another user's hands is told on row 25 and
// not loaded.
std::optional<storage::LoadedForm> loadForm(frame::Machine& machine, frame::CurrentForm& form,
                                            frame::DialogState& dialog,
                                            std::optional<platform::LockKind> formLock = std::nullopt);

// Blanks the menu items, then asks for the data drive (kept in
// form.dataDrive); false on ESC.
bool askDriveBelowMenu(frame::Machine& machine, frame::CurrentForm& form);

// Row 25 tells that the directory takes no more forms, and waits for a key.
void showDirectoryFull(frame::Machine& machine);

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

}  // namespace form_dialogs

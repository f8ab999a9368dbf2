#pragma once
// The questions that come before a form is created, loaded or changed: the
// data drive, and the dialog of name, drive, page count and kind.
#include <optional>

#include "frame/current_form.h"
#include "frame/dialog_state.h"
#include "frame/machine.h"

namespace form_dialogs {

// Row 25 asks for the drive (A to F). Returns the letter, also kept in
// form.dataDrive; none on ESC.
std::optional<char> askDataDrive(frame::Machine& machine, frame::CurrentForm& form);

enum class FormDialogMode {
  newForm,  // name, drive, page count and kind
  change,   // the form stays on its drive and keeps its pages
};

// Edits formName, dataDrive (new mode), pageCount (new mode) and formKind
// until the user confirms them; ESC in any field cancels.
frame::DialogResult formDialog(frame::Machine& machine, frame::CurrentForm& form, frame::DialogState& dialog,
                               FormDialogMode mode);

}  // namespace form_dialogs

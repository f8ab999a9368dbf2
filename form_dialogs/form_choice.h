#pragma once
// The numbered list of the forms on the data drive, and the choice of one.
#include <string_view>

#include "frame/state.h"
#include "storage/form_directory.h"

namespace form_dialogs {

// Clears the screen and shows the numbered list; returns the number of
// entries that the file really holds (at most what its head claims).
int listForms(frame::ProgramState& state);

// The list, then the two-character number prompt on row 25. The prompt is
// UTF-8 and is written at column 13; the input field starts at inputColumn.
storage::FormChoice chooseForm(frame::ProgramState& state, std::string_view prompt, int inputColumn);

}  // namespace form_dialogs

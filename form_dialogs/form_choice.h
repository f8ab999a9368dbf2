#pragma once
// The numbered list of the forms on the data drive, and the choice of one.
#include <optional>
#include <string>
#include <string_view>

#include "frame/dialog_state.h"
#include "frame/machine.h"
#include "storage/form_directory.h"

namespace form_dialogs {

// Clears the screen and shows the numbered list of the forms on drive;
// returns the number of entries that the file really holds (at most what
// its head claims).
int listForms(frame::Machine& machine, char drive);

// What the number prompt gave.
struct FormPrompt {
  std::optional<storage::FormChoice> chosen;  // none after ESC or a number not listed
  std::string typed = "  ";                   // the two characters of the input field
};

// The list of drive, then the two-character number prompt on row 25. The
// prompt is UTF-8 and is written at column 13; the input field starts at
// inputColumn.
FormPrompt chooseForm(frame::Machine& machine, char drive, frame::DialogState& dialog, std::string_view prompt,
                      int inputColumn);

}  // namespace form_dialogs

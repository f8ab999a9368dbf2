#pragma once
// The one routine for typed input: edits a fixed-width CP437 text in place
// at the screen's output position, in inverse colours.
#include <cstdint>
#include <string>

#include "frame/state_parts.h"
#include "platform/keys.h"

namespace dialog_kit {

using frame::Machine;

// Returns the key that ended the edit: Enter, ESC (text becomes one blank),
// a navigation or function key, or "," between printer codes. The text
// must not be empty. The inverse colours stay selected afterwards.
[[nodiscard]] platform::Key editLine(Machine& machine, frame::LineEditorState& editor, std::string& text);

// One field of a dialog: edits text at row, column. ESC leaves the text
// as it was and gives false.
[[nodiscard]] bool editDialogField(Machine& machine, frame::DialogState& state, int row, int column, std::string& text);

// Whether the editor takes a typed character outside numeric input: the
// switch marks 1 to 6, letters, digits and signs, but not "#", "^", the
// field marks, line graphics and other control characters.
[[nodiscard]] bool acceptedInEntry(std::uint8_t c);

}  // namespace dialog_kit

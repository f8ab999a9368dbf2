#pragma once
// What the dialog in progress shares, and how a dialog ends.

namespace frame {

// How a dialog ended: its entries confirmed, or left with ESC.
enum class DialogResult { done, cancelled };

enum class InsertMode { off, on };
// "EIN" or "AUS", as the headers of the dialogs show it.
inline const char* insertModeText(InsertMode mode) { return mode == InsertMode::on ? "EIN" : "AUS"; }

// Line editor state shared by every dialog.
struct LineEditorState {
  InsertMode insertMode = InsertMode::off;
  bool numericInput = false;
  bool signedNumbers = false;  // with numericInput: "-" may be typed at the first position
  // With numericInput: a printer code, digits only; "," ends the edit (to
  // the next code) and a point beeps.
  bool byteCodes = false;
  // When set: a character that would push one out of a full field is
  // refused with this text on row 25 (UTF-8) instead of overwriting the last.
  const char* fullFieldRefusal = nullptr;
};

// What the dialog in progress shares: the line editor.
struct DialogState {
  LineEditorState editor;
};

}  // namespace frame

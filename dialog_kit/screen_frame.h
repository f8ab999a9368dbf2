#pragma once
// Screen routines shared by every dialog: clearing rows, the colour pairs,
// texts written piece by piece in them, row 25 (the message line), and the
// header and key bar of the fill-in screen.
#include <initializer_list>
#include <span>
#include <string_view>

#include "frame/message_row.h"
#include "frame/state_parts.h"
#include "platform/screen.h"

namespace dialog_kit {

using frame::Machine;
// The bare-screen forms of the message row come along with the machine's.
using frame::clearMessage;
using frame::clearRows;
using frame::kMessageRow;
using frame::selectWarningColours;
using frame::writeMessageRow;
namespace fixed_colour = frame::fixed_colour;

// Row 25, the message row (see message_row.h), on the machine's screen.
void writeMessageRow(Machine& machine, std::string_view utf8Text, int column = 1);

// Rows first..last cleared in the machine's colours (see message_row.h).
void clearRows(Machine& machine, int first, int last);

// The colour pairs screen texts are written in: the roles of the user's
// colour set-up, and the fixed colours of warnings.
enum class Ink {
  form,     // formText on background, the normal colours
  header,   // headerText on background
  frame,    // frameColour on background
  inverse,  // background on formText
  keyBar,   // keyBarText on keyBarBackground
  warning,  // blinking light green on black
};

// A text in its ink; pieces are written one after the other.
struct Piece {
  Ink ink;
  std::string_view text;  // UTF-8
};

constexpr int kHere = 0;  // as a column: go on at the output position

void selectInk(Machine& machine, Ink ink);
void selectNormal(Machine& machine);   // Ink::form
void selectInverse(Machine& machine);  // Ink::inverse
// Writes UTF-8 text at row, column in the selected colours.
void writeText(Machine& machine, int row, int column, std::string_view utf8Text);
// The pieces one after the other from row, column (kHere: from the output
// position), each in its ink; the last one's colours stay selected.
void writePieces(Machine& machine, int row, int column, std::span<const Piece> pieces);
void writePieces(Machine& machine, int row, int column, std::initializer_list<Piece> pieces);

// Row 25 as a dialog shows a message there: the row blanked as clearRows
// blanks it (normal colours, cursor hidden), then the pieces from column.
void showMessage(Machine& machine, int column, std::span<const Piece> pieces);
void showMessage(Machine& machine, int column, std::initializer_list<Piece> pieces);
// Row 25 blanked as clearRows blanks it: the end of a dialog's message.
void clearMessage(Machine& machine);
// Row 25 blanked as the designer and the fill-in blank it between keys: 80
// blanks in frameColour on background, the cursor as it was; then the
// normal colours.
void clearMessageLine(Machine& machine);

// "B I T T E   W A R T E N !" on row 25 in blinking light green on the given
// background: the next step may take a moment.
void showWaitMessage(Machine& machine, int column, int background);

// A warning on row 25: the whole row blinking light green on black, the
// text at column 1, beeps, then a key; afterwards row 25 is blank.
void warnAndWait(Machine& machine, std::string_view utf8Text, int beeps);
// A refused entry: a beep and the text on row 25 in the warning colours
// for about a second; keys typed meanwhile are dropped, so that they do not
// land in the entry that was refused. Row 25 keeps the text.
void flashRefusal(Machine& machine, std::string_view utf8Text);
// The warning that a write of the user's data failed where nothing else
// tells it (no confirmation belongs to that write).
void warnDataNotSaved(Machine& machine);

// The last question of a dialog on row 25, an inverse bar with "Alle
// Angaben richtig ?"; false when the user answers "n" or "N".
[[nodiscard]] bool allEntriesConfirmed(Machine& machine);

// Row 25 as a bar of inverse blanks with a text at the given column.
void inverseBar(Machine& machine, std::string_view utf8Text, int column = 1);
// The end of a page the user reads: the inverse bar "W E I T E R = eine
// Taste drücken !", then any key; the normal colours stay selected.
void waitOnContinueBar(Machine& machine);

// Rows 1 and 2 of the fill-in: the form, its file, the insert mode and the
// page; then the key bar.
void drawFillHeader(Machine& machine, const frame::CurrentForm& form, frame::InsertMode insertMode);
// Rows 23 and 24 of the fill-in: the fixed keys and the form's macro labels.
void drawKeyBar(Machine& machine, const frame::FormHeader& header);

}  // namespace dialog_kit

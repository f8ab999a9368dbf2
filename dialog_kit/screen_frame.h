#pragma once
// Screen routines shared by every dialog: clearing rows, the colour pairs,
// and the header and key bar of the fill-in screen.
#include <string_view>

#include "frame/message_row.h"
#include "platform/screen.h"

namespace frame {
struct Machine;
struct CurrentForm;
struct FormHeader;
enum class InsertMode;
}  // namespace frame

namespace dialog_kit {

using frame::Machine;
// The bare-screen forms of the message row come along with the machine's.
using frame::clearRows;
using frame::selectWarningColours;
using frame::writeMessageRow;
namespace fixed_colour = frame::fixed_colour;

// Row 25, the message row (see message_row.h), on the machine's screen.
void writeMessageRow(Machine& machine, std::string_view utf8Text, int column = 1);

// Rows first..last cleared in the machine's colours (see message_row.h).
void clearRows(Machine& machine, int first, int last);

void selectNormal(Machine& machine);   // formText on background
void selectInverse(Machine& machine);  // background on formText
// 80 blanks on row 25 in frameColour on background, then the normal colours.
void clearMessageLine(Machine& machine);
// Writes UTF-8 text at row, column in the selected colours.
void writeText(Machine& machine, int row, int column, std::string_view utf8Text);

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

// Rows 1 and 2 of the fill-in: the form, its file, the insert mode and the
// page; then the key bar.
void drawFillHeader(Machine& machine, const frame::CurrentForm& form, frame::InsertMode insertMode);
// Rows 23 and 24 of the fill-in: the fixed keys and the form's macro labels.
void drawKeyBar(Machine& machine, const frame::FormHeader& header);

}  // namespace dialog_kit

#pragma once
// Screen routines shared by every dialog: clearing rows, the colour pairs,
// and the header and key bar of the fill-in screen.
#include <string_view>

#include "platform/screen.h"

namespace frame {

struct ColourScheme;
struct ProgramState;

// Colours by their PC number, for texts that do not follow the user's
// colour set-up.
namespace fixed_colour {
inline constexpr int black = 0;
inline constexpr int lightGrey = 7;
inline constexpr int lightBlue = 9;
inline constexpr int white = 15;
inline constexpr int blinkingLightGreen = 16 + 10;
}  // namespace fixed_colour

// Warnings and error messages: blinking light green on black.
void selectWarningColours(platform::Screen& screen);

// Row 25, the message row: 80 blanks in the selected colours, then the
// UTF-8 text at column (nothing more for an empty text).
void writeMessageRow(platform::Screen& screen, std::string_view utf8Text, int column = 1);
void writeMessageRow(ProgramState& state, std::string_view utf8Text, int column = 1);

// Blanks rows first..last in formText on background; afterwards those colours
// stay selected. first > last only selects the colours.
void clearRows(platform::Screen& screen, const ColourScheme& colours, int first, int last);
void clearRows(ProgramState& state, int first, int last);

void selectNormal(ProgramState& state);   // formText on background
void selectInverse(ProgramState& state);  // background on formText
// 80 blanks on row 25 in frameColour on background, then the normal colours.
void clearMessageLine(ProgramState& state);
// Writes UTF-8 text at row, column in the selected colours.
void writeText(ProgramState& state, int row, int column, std::string_view utf8Text);

// "B I T T E   W A R T E N !" on row 25 in blinking light green on the given
// background: the next step may take a moment.
void showWaitMessage(ProgramState& state, int column, int background);

// A warning on row 25: the whole row blinking light green on black, the
// text at column 1, beeps, then a key; afterwards row 25 is blank.
void warnAndWait(ProgramState& state, std::string_view utf8Text, int beeps);
// The warning that a write of the user's data failed where nothing else
// tells it (no confirmation belongs to that write).
void warnDataNotSaved(ProgramState& state);

// The last question of a dialog on row 25, an inverse bar with "Alle
// Angaben richtig ?"; false when the user answers "n" or "N".
bool allEntriesConfirmed(ProgramState& state);

// Row 25 as a bar of inverse blanks with a text at the given column.
void inverseBar(ProgramState& state, std::string_view utf8Text, int column = 1);

void drawFillHeader(ProgramState& state);
void drawKeyBar(ProgramState& state);

}  // namespace frame

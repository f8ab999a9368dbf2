#pragma once
// The message row and rows cleared in given colours, on a bare screen: what
// the error policy needs to show a condition before any dialog exists.
#include <string_view>

#include "platform/screen.h"

namespace frame {

struct ColourScheme;

inline constexpr int kMessageRow = 25;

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

// Blanks rows first..last in formText on background; afterwards those colours
// stay selected. first > last only selects the colours.
void clearRows(platform::Screen& screen, const ColourScheme& colours, int first, int last);

// Row 25 blanked as clearRows blanks it: the end of a message.
void clearMessage(platform::Screen& screen, const ColourScheme& colours);

}  // namespace frame

/*
 * Blanks and writes whole screen rows of 80 cells, so that no rest of a longer old text stays
 * beside a new one.
 */
#include "frame/message_row.h"

#include <string>

#include "frame/colour_scheme.h"
#include "frame/text.h"

namespace frame {

void clearRows(platform::Screen& screen, const ColourScheme& colours, int first, int last) {
  screen.setColours(colours.formText, colours.background);
  for (int row = first; row <= last; ++row) {
    screen.setCursorVisible(false);
    screen.writeAt(row, 1, std::string(80, ' '));
  }
}

void clearMessage(platform::Screen& screen, const ColourScheme& colours) {
  clearRows(screen, colours, kMessageRow, kMessageRow);
}

void selectWarningColours(platform::Screen& screen) {
  screen.setColours(fixed_colour::blinkingLightGreen, fixed_colour::black);
}

// The blanks start at column 1 even when the text does not: with column 22, cells 1 to 21 take the
// selected colours too.
void writeMessageRow(platform::Screen& screen, std::string_view utf8Text, int column) {
  screen.writeAt(kMessageRow, 1, std::string(80, ' '));
  if (!utf8Text.empty()) screen.writeAt(kMessageRow, column, cp(utf8Text));
}

}  // namespace frame

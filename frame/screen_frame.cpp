/*
 * Draws the parts of the screen that the dialogs share: the message row 25, and the header and key
 * bar of the fill-in screen. A colour pair is selected on the screen first and holds for the
 * writes that follow, so the order of the calls decides how a text looks. Several routines leave
 * their own colours selected when they return. The routines that take the program state pass its
 * screen and colours on to those that need only a screen.
 */
#include "frame/screen_frame.h"

#include <string>

#include "frame/state.h"
#include "frame/text.h"

namespace frame {

void clearRows(platform::Screen& screen, const ColourScheme& colours, int first, int last) {
  screen.setColours(colours.formText, colours.background);
  for (int row = first; row <= last; ++row) {
    screen.setCursorVisible(false);
    screen.writeAt(row, 1, std::string(80, ' '));
  }
}

void clearRows(ProgramState& state, int first, int last) { clearRows(state.screen, state.colours, first, last); }

void selectWarningColours(platform::Screen& screen) {
  screen.setColours(fixed_colour::blinkingLightGreen, fixed_colour::black);
}

void writeMessageRow(platform::Screen& screen, std::string_view utf8Text, int column) {
  screen.writeAt(25, 1, std::string(80, ' '));
  if (!utf8Text.empty()) screen.writeAt(25, column, cp(utf8Text));
}

void writeMessageRow(ProgramState& state, std::string_view utf8Text, int column) {
  writeMessageRow(state.screen, utf8Text, column);
}

void selectNormal(ProgramState& state) { state.screen.setColours(state.colours.formText, state.colours.background); }

void selectInverse(ProgramState& state) { state.screen.setColours(state.colours.background, state.colours.formText); }

// The empty text makes writeMessageRow write its blanks only. The normal colours come back last,
// or the next text would appear in frameColour.
void clearMessageLine(ProgramState& state) {
  state.screen.setColours(state.colours.frameColour, state.colours.background);
  writeMessageRow(state, "");
  selectNormal(state);
}

void writeText(ProgramState& state, int row, int column, std::string_view utf8Text) {
  state.screen.writeAt(row, column, cp(utf8Text));
}

// Row 25 is not blanked first, so what stands beside the text remains. The blinking colours stay
// selected.
void showWaitMessage(ProgramState& state, int column, int background) {
  state.screen.setColours(fixed_colour::blinkingLightGreen, background);
  writeText(state, 25, column, "B I T T E   W A R T E N !");
}

// With beeps at 0 the loop is skipped and the key is awaited at once. The final clearRows also
// leaves formText on background selected in place of the warning colours.
void warnAndWait(ProgramState& state, std::string_view utf8Text, int beeps) {
  selectWarningColours(state.screen);
  writeMessageRow(state, utf8Text);
  for (int beep = 0; beep < beeps; ++beep) {
    state.console.beep();
    state.console.pauseTicks(8);
  }
  state.console.waitKey();
  clearRows(state, 25, 25);
}

void warnDataNotSaved(ProgramState& state) {
  warnAndWait(state, "Daten konnten nicht gespeichert werden !  Taste drücken !", 1);
}

// Only "n" and "N" are tested, so a key other than "j" confirms as well. The question stays on row
// 25, with the inverse colours still selected.
bool allEntriesConfirmed(ProgramState& state) {
  selectInverse(state);
  writeMessageRow(state, "Alle Angaben richtig ?   j/n eingeben", 22);
  const auto key = state.console.waitKey();
  return !key.isCharacter('n') && !key.isCharacter('N');
}

void inverseBar(ProgramState& state, std::string_view utf8Text, int column) {
  selectInverse(state);
  writeMessageRow(state, utf8Text, column);
}

void drawFillHeader(ProgramState& state) {
  auto& screen = state.screen;
  const auto& c = state.colours;
  screen.setCursorVisible(false);
  struct Item {
    int row, column;
    std::string text;
    int colour;
  };
  // Labels and values are separate items because their colours differ. The text of row 2 must come
  // before its numbers, which are written into its gaps: page 3 becomes " 3 " in columns 8 to 10,
  // just before "von" at column 11.
  const Item items[] = {
      {1, 1, cp("Formularname:"), c.formText},
      {1, 14, state.header.formName, c.headerText},
      {1, 36, cp("Dateiname:"), c.formText},
      {1, 46, state.formBaseName, c.headerText},
      {1, 71, cp("INSERT:"), c.formText},
      {1, 78, insertModeText(state.editor.insertMode), c.headerText},
      {2, 1, cp("Seite:    von insgesamt     Seite(n)"), c.formText},
      {2, 8, formatNumber(state.currentPage), c.headerText},
      {2, 25, formatNumber(state.header.pageCount), c.headerText},
  };
  for (const auto& item : items) {
    screen.setColours(item.colour, c.background);
    screen.writeAt(item.row, item.column, item.text);
  }
  // The key bar comes last, so its colours are the ones selected on return.
  drawKeyBar(state);
}

void drawKeyBar(ProgramState& state) {
  auto& screen = state.screen;
  const auto& labels = state.header.macroLabel;
  screen.setCursorVisible(false);
  screen.setColours(state.colours.keyBarText, state.colours.keyBarBackground);
  struct Item {
    int row, column;
    std::string text;
  };
  // Label i belongs to key F(5 + i): labels[3] stands at F8. The slots for F5 to F10 leave 12
  // characters for a label, as F5 starts at column 19, its "F5=" takes three and the next slot
  // starts at 34. The blank after "Startmenü" fills the last slot up to column 80.
  const Item items[] = {
      {23, 1, "F1=HILFE"},         {23, 10, "F3=MAKRO"},         {23, 19, "F5=" + labels[0]},
      {23, 34, "F7=" + labels[2]}, {23, 49, "F9 =" + labels[4]}, {23, 65, cp("PGUP/DN=blättern")},
      {24, 1, "F2=DATUM"},         {24, 10, "F4=DSatz"},         {24, 19, "F6=" + labels[1]},
      {24, 34, "F8=" + labels[3]}, {24, 49, "F10=" + labels[5]}, {24, 65, cp("ESC=z.Startmenü ")},
  };
  for (const auto& item : items) screen.writeAt(item.row, item.column, item.text);
}

}  // namespace frame

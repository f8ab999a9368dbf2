/*
 * Puts the dialogs' texts on the machine's screen, each in a colour pair that selectInk takes from
 * the user's colour set-up. Output uses whatever colours were selected last, so a routine selects
 * its ink first and then writes, and its caller inherits the ink it ends with. UTF-8 literals pass
 * through cp before they reach the screen, while form names and macro labels go out as they are.
 * The routines that wait for a key draw their row completely before they block.
 */
#include "dialog_kit/screen_frame.h"

#include <string>

#include "frame/current_form.h"
#include "frame/dialog_state.h"
#include "frame/machine.h"
#include "frame/text.h"

namespace dialog_kit {

using frame::cp;
using frame::formatNumber;
using frame::InsertMode;

void clearRows(Machine& machine, int first, int last) { clearRows(machine.screen, machine.colours, first, last); }

void writeMessageRow(Machine& machine, std::string_view utf8Text, int column) {
  writeMessageRow(machine.screen, utf8Text, column);
}

void selectInk(Machine& machine, Ink ink) {
  const auto& c = machine.colours;
  switch (ink) {
    case Ink::form: machine.screen.setColours(c.formText, c.background); return;
    case Ink::header: machine.screen.setColours(c.headerText, c.background); return;
    case Ink::frame: machine.screen.setColours(c.frameColour, c.background); return;
    case Ink::inverse: machine.screen.setColours(c.background, c.formText); return;
    case Ink::keyBar: machine.screen.setColours(c.keyBarText, c.keyBarBackground); return;
    case Ink::warning: selectWarningColours(machine.screen); return;
  }
}

void selectNormal(Machine& machine) { selectInk(machine, Ink::form); }

void selectInverse(Machine& machine) { selectInk(machine, Ink::inverse); }

void writeText(Machine& machine, int row, int column, std::string_view utf8Text) {
  machine.screen.writeAt(row, column, cp(utf8Text));
}

void writePieces(Machine& machine, int row, int column, std::span<const Piece> pieces) {
  // With kHere the row is ignored and writing goes on wherever the last output ended.
  if (column != kHere) machine.screen.moveTo(row, column);
  for (const auto& piece : pieces) {
    selectInk(machine, piece.ink);
    machine.screen.write(cp(piece.text));
  }
}

void writePieces(Machine& machine, int row, int column, std::initializer_list<Piece> pieces) {
  writePieces(machine, row, column, std::span(pieces.begin(), pieces.size()));
}

void showMessage(Machine& machine, int column, std::span<const Piece> pieces) {
  // The row is blanked first, so a shorter message leaves no rest of a longer one behind it.
  clearMessage(machine);
  writePieces(machine, kMessageRow, column, pieces);
}

void showMessage(Machine& machine, int column, std::initializer_list<Piece> pieces) {
  showMessage(machine, column, std::span(pieces.begin(), pieces.size()));
}

void clearMessage(Machine& machine) { clearMessage(machine.screen, machine.colours); }

void clearMessageLine(Machine& machine) {
  selectInk(machine, Ink::frame);
  writeMessageRow(machine, "");
  selectNormal(machine);
}

void showWaitMessage(Machine& machine, int column, int background) {
  // The blinking colours stay selected on return, so the next output has to choose its own ink.
  machine.screen.setColours(fixed_colour::blinkingLightGreen, background);
  writeText(machine, 25, column, "B I T T E   W A R T E N !");
}

void warnAndWait(Machine& machine, std::string_view utf8Text, int beeps) {
  selectWarningColours(machine.screen);
  writeMessageRow(machine, utf8Text);
  // The pause after each beep keeps several beeps apart; a count of zero goes straight to the key
  // wait.
  for (int beep = 0; beep < beeps; ++beep) {
    machine.console.beep();
    machine.console.pauseTicks(8);
  }
  machine.console.waitKey();
  clearMessage(machine);
}

void flashRefusal(Machine& machine, std::string_view utf8Text) {
  machine.console.beep();
  selectWarningColours(machine.screen);
  writeMessageRow(machine, utf8Text);
  machine.console.pauseSeconds(1.0);
  // The queue is emptied after the pause, not before it, so that keys typed while the text was
  // showing are dropped too.
  while (machine.console.pollKey()) {
  }
}

void warnDataNotSaved(Machine& machine) {
  warnAndWait(machine, "Daten konnten nicht gespeichert werden !  Taste drücken !", 1);
}

bool allEntriesConfirmed(Machine& machine) {
  selectInverse(machine);
  writeMessageRow(machine, "Alle Angaben richtig ?   j/n eingeben", 22);
  const auto key = machine.console.waitKey();
  // Any other key counts as a yes, Escape and Enter included.
  return !key.isCharacter('n') && !key.isCharacter('N');
}

void inverseBar(Machine& machine, std::string_view utf8Text, int column) {
  selectInverse(machine);
  writeMessageRow(machine, utf8Text, column);
}

void waitOnContinueBar(Machine& machine) {
  inverseBar(machine, "  W E I T E R = eine Taste drücken !");
  // The normal colours are selected before the wait; the bar already on the screen keeps its
  // inverse look.
  selectNormal(machine);
  machine.console.waitKey();
}

void drawFillHeader(Machine& machine, const frame::CurrentForm& form, InsertMode insertMode) {
  machine.screen.setCursorVisible(false);
  // Names and numbers are CP437 already; the columns between keep what was there.
  struct Item {
    int row, column;
    Ink ink;
    std::string text;
  };
  // Columns count from 1 and each value starts right behind its label: "Formularname:" fills
  // columns 1 to 13, so the name stands at 14. The order matters in row 2, where the label text is
  // written first and the numbers then go into its gaps: the page at 8 in the gap 7 to 10, the
  // page count at 25 in the gap 24 to 28.
  const Item items[] = {
      {1, 1, Ink::form, cp("Formularname:")},
      {1, 14, Ink::header, form.header.formName},
      {1, 36, Ink::form, cp("Dateiname:")},
      {1, 46, Ink::header, form.formBaseName},
      {1, 71, Ink::form, cp("INSERT:")},
      {1, 78, Ink::header, insertModeText(insertMode)},
      {2, 1, Ink::form, cp("Seite:    von insgesamt     Seite(n)")},
      {2, 8, Ink::header, formatNumber(form.currentPage)},
      {2, 25, Ink::header, formatNumber(form.header.pageCount)},
  };
  for (const auto& item : items) {
    selectInk(machine, item.ink);
    machine.screen.writeAt(item.row, item.column, item.text);
  }
  // The cursor is still hidden and the key bar's colours are still selected when this returns.
  drawKeyBar(machine, form.header);
}

void drawKeyBar(Machine& machine, const frame::FormHeader& header) {
  auto& screen = machine.screen;
  const auto& labels = header.macroLabel;
  screen.setCursorVisible(false);
  selectInk(machine, Ink::keyBar);
  struct Item {
    int row, column;
    std::string text;
  };
  // Labels 0 to 5 belong to F5 to F10, the odd keys in the upper row and the even ones below. Each
  // label has 12 columns: "F5=" takes 19 to 21 and F7 starts at 34, which leaves 22 to 33. A
  // longer label loses its end to the item written after it. "F9 =" has a blank so that its label
  // lines up with that of "F10=".
  const Item items[] = {
      {23, 1, "F1=HILFE"},         {23, 10, "F3=MAKRO"},         {23, 19, "F5=" + labels[0]},
      {23, 34, "F7=" + labels[2]}, {23, 49, "F9 =" + labels[4]}, {23, 65, cp("PGUP/DN=blättern")},
      {24, 1, "F2=DATUM"},         {24, 10, "F4=DSatz"},         {24, 19, "F6=" + labels[1]},
      {24, 34, "F8=" + labels[3]}, {24, 49, "F10=" + labels[5]}, {24, 65, cp("ESC=z.Startmenü ")},
  };
  for (const auto& item : items) screen.writeAt(item.row, item.column, item.text);
}

}  // namespace dialog_kit

/*
 * Runs the design screen as a loop: runDesigner waits for a key, handleKey changes the form and
 * the screen, and false from handleKey ends the loop. Text goes through writeAtCursor or straight
 * into the page buffer, and the cursor is moved by the step and page functions, which also save
 * and load pages. The line mode, its toggles, the symbol index and the last direction live in
 * form.designer, so one key press affects how the next is taken. Leaving is possible only once the
 * page, and the macro keys if their dialog was opened, have been stored.
 */
#include "designer/designer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "designer/cursor_movement.h"
#include "designer/page_view.h"
#include "dialog_kit/help_screens.h"
#include "dialog_kit/macro_keys.h"
#include "dialog_kit/screen_frame.h"
#include "frame/state.h"
#include "frame/text.h"
#include "platform/keys.h"
#include "printing/control_codes.h"
#include "printing/form_print.h"
#include "storage/form_files.h"
#include "storage/form_header.h"

namespace designer {
namespace {

using dialog_kit::Ink;
using dialog_kit::kMessageRow;
using dialog_kit::Piece;
using frame::cp;
using frame::CurrentForm;
using frame::LineMode;
using frame::Machine;
using frame::ProgramState;
namespace scan = platform::scancode;
namespace keycode = platform::keycode;

constexpr int kTabWidth = 8;
constexpr double kHintSeconds = 0.7;

// Junction symbols of F8 by symbolIndex 2..29: the box characters that line
// drawing does not produce, in code order.
constexpr std::array<unsigned char, 28> kJunctionSymbols = {
    180, 181, 182, 183, 184, 185, 189, 190, 193, 194, 195, 197, 198, 199,
    202, 203, 204, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216,
};
constexpr int kFirstSymbolIndex = 2;
// The index runs from 1 to 29. Values 2 to 29 pick the 28 table entries, so the table's size and
// both constants have to change together; 1 is a pause in which no symbol is written.
constexpr int kSymbolCycle = 30;

struct ControlCodeKey {
  std::uint8_t scanCode;
  char code;
  const char* message;
};

constexpr const char* kBoldMessage = "Steuerzeichen zum EIN und AUS-schalten der FETTSCHRIFT";
constexpr const char* kItalicMessage = "Steuerzeichen zum EIN und AUS-schalten der KURSIVSCHRIFT";
// Several keys may share one code, and the first entry with a matching scan code wins. The entries
// alt1 + 1 and alt1 + 2 rely on the scan codes of Alt+2 and Alt+3 following that of Alt+1.
constexpr ControlCodeKey kControlCodeKeys[] = {
    {scan::altF, 1, kBoldMessage},
    {scan::altB, 1, kBoldMessage},
    {scan::altU, 2, "Steuerzeichen zum EIN und AUS-schalten UNTERSTREICHEN"},
    {scan::altI, 3, kItalicMessage},
    {scan::altK, 3, kItalicMessage},
    {scan::alt1, 4, "Individuelles Steuerzeichen 1, aktiviert von Ihnen im SETUP festgelegte Funktion"},
    {scan::alt1 + 1, 5, "Individuelles Steuerzeichen 2, aktiviert von Ihnen im SETUP festgelegte Funktion"},
    {scan::alt1 + 2, 6, "Individuelles Steuerzeichen 3, aktiviert von Ihnen im SETUP festgelegte Funktion"},
};

// These three labels are written over the key bar that drawDesignerScreen has drawn, so the rows
// and columns used with them have to match the bar's own.
constexpr const char* kDoubleLineLabel = "F9 =Grafik ║═";
constexpr const char* kSingleLineLabel = "F10=Grafik ─│";
constexpr const char* kSymbolLabel = "F8=Grafik ╣╫╒";

int columnsOf(const frame::CurrentForm& form) { return storage::pageGridOf(form.header).columns; }
int rowsOf(const frame::CurrentForm& form) { return storage::pageGridOf(form.header).rows; }

// Row 25 as 80 blanks in the ink's colours, the cursor as it was: the
// designer's message line, kept while the cursor works on the page.
void blankMessageRow(frame::Machine& machine, Ink blank) {
  dialog_kit::selectInk(machine, blank);
  dialog_kit::writeMessageRow(machine, "");
}

// A note on the designer's message line: row 25 blanked in the given ink,
// the cursor as it was, then the message in header-text colour.
void showNote(frame::Machine& machine, Ink blank, int column, std::string_view message) {
  blankMessageRow(machine, blank);
  dialog_kit::writePieces(machine, kMessageRow, column, {{Ink::header, message}});
  dialog_kit::selectNormal(machine);
}

void writeKeyBarLabel(frame::Machine& machine, int row, int column, const char* label, bool highlighted = false) {
  dialog_kit::writePieces(machine, row, column, {{highlighted ? Ink::warning : Ink::keyBar, label}});
  dialog_kit::selectNormal(machine);
}

// Shown at the cursor and stored in the page buffer.
void writeAtCursor(Machine& machine, CurrentForm& form, char character) {
  const auto& view = form.pageView;
  dialog_kit::selectNormal(machine);
  // The screen cell comes from viewRow and the buffer cell from cursorRow, so the two agree only
  // while pageView is consistent. The cursor is not moved; callers step afterwards.
  machine.screen.writeAt(FirstViewLine - 1 + view.viewRow, ColumnOffset + view.cursorColumn, std::string(1, character));
  form.pageBuffer.at(view.cursorRow, view.cursorColumn) = character;
}

// drawDesignerScreen draws the frame, rulers and key bar but no page text, so the rows have to
// follow.
void redrawScreen(Machine& machine, const CurrentForm& form) {
  dialog_kit::selectNormal(machine);
  machine.screen.clear();
  drawDesignerScreen(machine, form);
  drawPageRows(machine, form, form.pageBuffer);
}

// --- line graphics --------------------------------------------------------

char directionOf(std::uint8_t scanCode) {
  switch (scanCode) {
    case scan::left: return 'l';
    case scan::right: return 'r';
    case scan::up: return 'u';
    // Down is the default, so callers may pass only the four arrow codes.
    default: return 'd';
  }
}

// The line character that joins the side the cursor came from (opposite to
// the last direction) to the side it now leaves by.
std::string_view lineCharacter(char direction, char lastDirection, bool doubleLine) {
  struct Turn {
    char direction, lastDirection;
    const char *doubleGlyph, *singleGlyph;
  };
  static constexpr Turn kTurns[] = {
      {'l', 'd', "╝", "┘"}, {'l', 'u', "╗", "┐"}, {'r', 'd', "╚", "└"}, {'r', 'u', "╔", "┌"},
      {'u', 'l', "╚", "└"}, {'u', 'r', "╝", "┘"}, {'d', 'l', "╔", "┌"}, {'d', 'r', "╗", "┐"},
  };
  for (const auto& turn : kTurns)
    if (turn.direction == direction && turn.lastDirection == lastDirection)
      return doubleLine ? turn.doubleGlyph : turn.singleGlyph;
  const bool across = direction == 'l' || direction == 'r';
  if (doubleLine) return across ? "═" : "║";
  return across ? "─" : "│";
}

void arrowKey(Machine& machine, CurrentForm& form, std::uint8_t scanCode) {
  auto& designer = form.designer;
  const char direction = directionOf(scanCode);
  // The character goes into the cell being left, before the step, because the step may store this
  // page and load another. The glyph is UTF-8 and becomes a single CP437 byte through cp.
  if (designer.lineMode != LineMode::Off)
    writeAtCursor(machine, form,
                  cp(lineCharacter(direction, designer.lastDirection, designer.lineMode == LineMode::Double))[0]);
  // Kept up to date with the line mode off as well, so the first line character after F9 or F10
  // already bends from the cursor's last arrow move.
  designer.lastDirection = direction;
  switch (direction) {
    case 'l': stepLeft(machine, form); break;
    case 'r': stepRight(machine, form); break;
    case 'u': stepUp(machine, form); break;
    default: stepDown(machine, form); break;
  }
}

// F9 and F10: a toggle value of 1 means the next press switches the mode
// on; switching one mode on switches the other off.
struct LineModeKey {
  LineMode mode;
  // Pointers to members let one function serve both keys: each key names its own toggle and the
  // one it has to set back.
  int frame::DesignerState::*toggle;
  int frame::DesignerState::*otherToggle;
  int labelRow;
  const char* label;
  int otherLabelRow;
  const char* otherLabel;
  const char* message;
};

constexpr LineModeKey kDoubleLineKey{LineMode::Double,
                                     &frame::DesignerState::doubleLineToggle,
                                     &frame::DesignerState::singleLineToggle,
                                     23,
                                     kDoubleLineLabel,
                                     24,
                                     kSingleLineLabel,
                                     "Jetzt mit CURSOR-Tasten Linien ziehen !  nochmal F9 = Grafikmodus AUS"};
constexpr LineModeKey kSingleLineKey{LineMode::Single,
                                     &frame::DesignerState::singleLineToggle,
                                     &frame::DesignerState::doubleLineToggle,
                                     24,
                                     kSingleLineLabel,
                                     23,
                                     kDoubleLineLabel,
                                     "Jetzt mit CURSOR-Tasten Linien ziehen !  nochmal F10 = Grafikmodus AUS"};

// The labels and the message row that say which line mode is on.
void showLineModeOn(frame::Machine& machine, const LineModeKey& key) {
  writeKeyBarLabel(machine, key.labelRow, 51, key.label, true);
  writeKeyBarLabel(machine, key.otherLabelRow, 51, key.otherLabel);
  writeKeyBarLabel(machine, 24, 37, kSymbolLabel);
  showNote(machine, Ink::header, 5, key.message);
}

void lineModeKey(Machine& machine, frame::DesignerState& designer, const LineModeKey& key) {
  // A toggle rests at 1 while its mode is off and at 0 while it is on. From 1, a press makes it 2:
  // the mode goes on, the toggle drops to 0 and the other one is set to 1. The next press makes it
  // 1 again, which switches the mode off.
  const int pressed = ++(designer.*key.toggle);
  if (pressed == 1) {
    designer.lineMode = LineMode::Off;
    writeKeyBarLabel(machine, key.labelRow, 51, key.label);
    dialog_kit::clearMessageLine(machine);
  } else if (pressed == 2) {
    designer.lineMode = key.mode;
    designer.*key.toggle = 0;
    designer.*key.otherToggle = 1;
    showLineModeOn(machine, key);
  }
}

// After a full-screen dialog the designer screen is drawn anew; a line mode
// that is on stays on and says so again.
void redrawAfterDialog(Machine& machine, const CurrentForm& form) {
  redrawScreen(machine, form);
  // The redraw has written all key labels plain and cleared the message row, so the highlighted
  // label and the hint can only be put back after it.
  if (form.designer.lineMode == LineMode::Double) showLineModeOn(machine, kDoubleLineKey);
  if (form.designer.lineMode == LineMode::Single) showLineModeOn(machine, kSingleLineKey);
}

void junctionSymbolKey(Machine& machine, CurrentForm& form) {
  auto& designer = form.designer;
  ++designer.symbolIndex;
  // After index 29, the last symbol, the next press reaches 30 and wraps to 1: the cell keeps its
  // symbol and only its number is shown. The press after that writes the first symbol again.
  if (designer.symbolIndex >= kSymbolCycle) designer.symbolIndex = 1;
  if (designer.symbolIndex >= kFirstSymbolIndex)
    writeAtCursor(machine, form,
                  static_cast<char>(kJunctionSymbols[static_cast<std::size_t>(designer.symbolIndex - kFirstSymbolIndex)]));

  const auto& view = form.pageView;
  // Read back from the buffer, so the number is right even when this press wrote nothing. The
  // unsigned type keeps codes above 127 from showing as negative numbers.
  const auto code = static_cast<unsigned char>(form.pageBuffer.at(view.cursorRow, view.cursorColumn));
  dialog_kit::selectInk(machine, Ink::frame);
  // Four blanks first, because a number such as 32 is shorter than the 180 that may have stood
  // there. The prompt written below covers columns 1 to 75 and so ends just before this field.
  machine.screen.writeAt(kMessageRow, 76, "    ");
  machine.screen.writeAt(kMessageRow, 76, " " + std::to_string(code));

  designer.lineMode = LineMode::Off;
  // With both toggles at 1, the very next F9 or F10 switches its line mode on, as the prompt says.
  designer.doubleLineToggle = 1;
  designer.singleLineToggle = 1;
  writeKeyBarLabel(machine, 23, 51, kDoubleLineLabel);
  writeKeyBarLabel(machine, 24, 51, kSingleLineLabel);
  dialog_kit::writePieces(
      machine, kMessageRow, 1,
      {{Ink::header, "F8 drücken bis Symbol paßt, mit Cursor weiter, und F9 bzw F10. SYMBOL Nr==>"}});
  dialog_kit::selectNormal(machine);
}

// --- marks, date fields, control codes ------------------------------------

void markKey(Machine& machine, CurrentForm& form, char mark) {
  writeAtCursor(machine, form, mark);
  stepRight(machine, form);
  // The note comes after the step, because a step over the page edge may show a message and clear
  // the line. The start mark's note stays up while the field is filled; the end mark and the
  // formula mark clear it.
  if (mark == FieldStartMark)
    showNote(machine, Ink::form, 1, "Leerzeichen oder Vorgabetext eingeben. Am Ende des Feldes F6 drücken !");
  else
    dialog_kit::clearMessageLine(machine);
}

// The code takes up a cell of the page like any typed character. Codes 1 to 6 get in only this
// way, since handleKey does not accept them as plain keys.
void controlCodeKey(Machine& machine, CurrentForm& form, const ControlCodeKey& key) {
  writeAtCursor(machine, form, key.code);
  stepRight(machine, form);
  showNote(machine, Ink::form, 1, key.message);
}

void dateFieldKey(Machine& machine, CurrentForm& form) {
  blankMessageRow(machine, Ink::header);
  constexpr Piece kPrompt[] = {
      {Ink::header, "Darstellung Datum : "}, {Ink::frame, "1"},
      {Ink::form, "= zB. 15.03.89  "},       {Ink::frame, "2"},
      {Ink::form, "= zB. 15. März 1989  "},  {Ink::header, "1 oder 2 eingeben !"},
  };
  dialog_kit::writePieces(machine, kMessageRow, 1, kPrompt);
  const auto key = machine.console.waitKey();
  dialog_kit::clearMessageLine(machine);
  if (key.extended || (key.code != '1' && key.code != '2')) return;

  const bool shortForm = key.code == '1';
  // Converted before its length is used: in UTF-8 a mark takes two bytes, in CP437 one, and here
  // one byte has to be one column. The short form is 11 characters, so from column 10 it fills
  // columns 10 to 20 and the cursor goes to 21.
  const std::string field = cp(shortForm ? "» TT.MM.JJ«" : "» Tag. Monat Jahr  «");
  auto& view = form.pageView;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const int column = view.cursorColumn + static_cast<int>(i);
    if (column > frame::kMaxColumns) break;  // cut at the end of the row
    form.pageBuffer.at(view.cursorRow, column) = field[i];
  }
  // On to the cell after the end mark, but never off the row.
  view.cursorColumn = std::min(view.cursorColumn + static_cast<int>(field.size()), columnsOf(form));
  // The field went into the buffer without being shown, so the rows are drawn here. The cursor's
  // row has not changed, and the row numbers can stay.
  drawPageRows(machine, form, form.pageBuffer);
  drawColumnRuler(machine, form.pageView);
}

// --- leaving ---------------------------------------------------------------

bool leaveConfirmed(Machine& machine, CurrentForm& form) {
  showNote(machine, Ink::header, 1, "wirklich abbrechen ? mit j/n bestätigen   (Entwurf wird automatisch gesichert)");
  const auto key = machine.console.waitKey();
  // An extended key carries a scan code, which could equal the letter's value by chance, so it is
  // ruled out first. Both j and J confirm.
  if (key.extended || frame::lowerCase(static_cast<char>(key.code)) != 'j') {
    dialog_kit::clearMessageLine(machine);
    return false;
  }
  dialog_kit::showMessage(machine, 12, {{Ink::form, "Formular wird gesichert, anschließend zum Startmenü !"}});
  // The page is stored before the macro keys. When either fails the user stays in the designer,
  // and since macroKeysEdited remains set, the next ESC tries both again.
  if (!savePageOrWarn(machine, form)) return false;
  if (form.designer.macroKeysEdited && !storage::writeMacroKeys(machine, form)) {
    dialog_kit::warnDataNotSaved(machine);
    dialog_kit::clearMessageLine(machine);
    return false;
  }
  return true;
}

const ControlCodeKey* controlCodeKeyOf(platform::Key key) {
  if (!key.extended) return nullptr;
  for (const auto& entry : kControlCodeKeys)
    if (entry.scanCode == key.code) return &entry;
  return nullptr;
}

// The column is taken as given, so callers have to keep it between 1 and the form's columns, as
// Tab does with its min.
void setColumn(Machine& machine, CurrentForm& form, int column) {
  form.pageView.cursorColumn = column;
  drawRowNumbers(machine, form.pageView);
  drawColumnRuler(machine, form.pageView);
}

// One key of the main loop; false when the user leaves. The dialog state
// is the macro-key dialog's.
bool handleKey(Machine& machine, CurrentForm& form, frame::DialogState& dialog, platform::Key key) {
  auto& view = form.pageView;
  // Has to run before the key is carried out: a page key may add to its counter and change the
  // page in the same press.
  resetPageEdgeCounters(form, key);
  if (!key.extended) {
    const auto code = key.code;
    if ((code >= 32 && code <= 254) || code == 21) {
      writeAtCursor(machine, form, static_cast<char>(code));
      stepRight(machine, form);
    } else if (code == keycode::backspace) {
      writeAtCursor(machine, form, ' ');
      stepLeft(machine, form);
    } else if (code == keycode::tab) {
      setColumn(machine, form, std::min(view.cursorColumn + kTabWidth, columnsOf(form)));
    } else if (code == keycode::enter) {
      stepDown(machine, form);
      // Set after the step, because on the last row of the form's last page goToNextPage leaves
      // the cursor in the last column.
      view.cursorColumn = 1;
      drawPageRows(machine, form, form.pageBuffer);
      drawColumnRuler(machine, view);  // the ruler follows the column
    } else if (code == keycode::escape) {
      return !leaveConfirmed(machine, form);
    }
    return true;
  }
  // Looked up before the switch, so a scan code in that table never reaches a case below.
  if (const auto* controlCode = controlCodeKeyOf(key)) {
    controlCodeKey(machine, form, *controlCode);
    return true;
  }
  switch (key.code) {
    case scan::f1:
      dialog_kit::showDesignHelp(machine);
      redrawAfterDialog(machine, form);
      break;
    case scan::f2: dateFieldKey(machine, form); break;
    case scan::f3:
      dialog_kit::editMacroKeys(machine, form.header, dialog);
      // Set whenever the dialog has been open, whether or not anything was changed in it; leaving
      // then writes the macro keys.
      form.designer.macroKeysEdited = true;
      redrawAfterDialog(machine, form);
      break;
    case scan::f4: printCurrentPage(machine, form); break;
    case scan::f5: markKey(machine, form, FieldStartMark); break;
    case scan::f6: markKey(machine, form, FieldEndMark); break;
    case scan::f7: markKey(machine, form, FormulaMark); break;
    case scan::f8: junctionSymbolKey(machine, form); break;
    case scan::f9: lineModeKey(machine, form.designer, kDoubleLineKey); break;
    case scan::f10: lineModeKey(machine, form.designer, kSingleLineKey); break;
    case scan::home: setColumn(machine, form, 1); break;
    case scan::end: setColumn(machine, form, columnsOf(form)); break;
    case scan::left:
    case scan::right:
    case scan::up:
    case scan::down: arrowKey(machine, form, key.code); break;
    case scan::pageUp: pageUp(machine, form); break;
    case scan::pageDown: pageDown(machine, form); break;
    case scan::ctrlPageUp: ctrlPageUp(machine, form); break;
    case scan::ctrlPageDown: ctrlPageDown(machine, form); break;
    case scan::del:
      writeAtCursor(machine, form, ' ');
      stepRight(machine, form);
      break;
    default: break;
  }
  return true;
}

}  // namespace

// The result starts as blanks of the row's full length and characters keep their index, so printed
// columns line up with the design. With fill O, the row "Name »AB  «x" gives six blanks, "ABOO"
// and two blanks. A second start mark inside a field is copied like text, and an end mark outside
// one is passed over.
std::string entryFieldsOnly(std::string_view row, char fill) {
  std::string printed(row.size(), ' ');
  std::size_t column = 0;
  while (column < row.size()) {
    if (row[column] != FieldStartMark) {
      ++column;
      continue;
    }
    for (++column; column < row.size() && row[column] != FieldEndMark; ++column)
      printed[column] = row[column] == ' ' ? fill : row[column];
    ++column;  // past the end mark
  }
  return printed;
}

void printCurrentPage(Machine& machine, const CurrentForm& form) {
  blankMessageRow(machine, Ink::header);
  constexpr Piece kPrompt[] = {
      {Ink::warning, "aktuelle"}, {Ink::header, " Seite wird "},
      {Ink::frame, "1"},          {Ink::header, "=ohne "},
      {Ink::frame, "2"},          {Ink::header, "=mit Spaltentext ausgedruckt"},
  };
  dialog_kit::writePieces(machine, kMessageRow, 1, kPrompt);
  std::optional<platform::Key> key;
  while (!key) {
    // The two hints take turns in columns 58 to 80 and are equally long, so each covers the other
    // completely. The key is polled only after both, so an answer may take up to 1.4 seconds to be
    // noticed.
    for (const char* hint : {"(evtl. zurückblättern) ", "(1 oder 2 eingeben)    "}) {
      dialog_kit::writePieces(machine, kMessageRow, 58, {{Ink::header, hint}});
      machine.console.pauseSeconds(kHintSeconds);
    }
    key = machine.console.pollKey();
  }
  dialog_kit::clearMessageLine(machine);
  if (key->extended || (key->code != '1' && key->code != '2')) return;

  const bool entriesOnly = key->code == '1';
  const char fill = machine.printerProfile.printerType == "UNI" ? 'O' : '\xB0';  // ░
  printing::announceForm(machine, form);
  printing::printerSetUp(machine, form.header);
  const int columns = columnsOf(form);
  for (int row = 1; row <= rowsOf(form); ++row) {
    // The rows come from the page buffer, so text typed since the last save is printed too. The
    // first row that cannot be sent ends the loop, but the job is still closed.
    const std::string_view design = form.pageBuffer.row(row, columns);
    if (!machine.printer.send((entriesOnly ? entryFieldsOnly(design, fill) : std::string(design)) + "\r\n")) break;
  }
  // The designer goes on either way; a run given up was told on row 25.
  (void)machine.printer.endJob();
}

void runDesigner(ProgramState& state) {
  // A reference to the state's own view, so the loop below sees each move that handleKey makes.
  auto& view = state.pageView;
  view.cursorRow = view.cursorColumn = view.viewRow = view.topRow = 1;
  state.designer.lineMode = LineMode::Off;
  state.designer.topBumps = state.designer.bottomBumps = 0;
  state.designer.macroKeysEdited = false;

  dialog_kit::selectNormal(state);
  state.screen.clear();
  drawPageRows(state, state, state.pageBuffer);
  drawDesignerScreen(state, state);
  for (;;) {
    dialog_kit::selectNormal(state);
    // The drawing functions hide the cursor while they work, so it is placed and shown again
    // before every wait. The one state object serves handleKey as machine, form and dialog state.
    state.screen.moveTo(FirstViewLine - 1 + view.viewRow, ColumnOffset + view.cursorColumn);
    state.screen.setCursorVisible(true);
    if (!handleKey(state, state, state, state.console.waitKey())) return;
  }
}

}  // namespace designer

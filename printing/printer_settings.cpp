/*
 * Runs the dialog for a form's printer settings. Each question is a constant record with its
 * place, text, hint and either a pair of letter functions or a number member with limits; ask
 * draws it, edits the proposal and repeats until accept has stored the answer in the header. The
 * order in askAll matters: the paper width decides whether the pitch is asked, the pitch gives a
 * new form its columns and proposed spacing, and the spacing gives its rows. printerSettings
 * repeats whole passes until the user confirms one.
 */
#include "printing/printer_settings.h"

#include <optional>
#include <string>

#include "dialog_kit/line_editor.h"
#include "dialog_kit/screen_frame.h"
#include "frame/page_geometry.h"
#include "frame/text.h"
#include "printing/control_codes.h"
#include "storage/form_header.h"

namespace printing {
namespace {

using frame::FormHeader;
using frame::DialogState;
using frame::Machine;

constexpr int kQuestionColumn = 11;
// From this width on the pitch is not asked: askAll skips the question and workOutGeometry sets
// pica. Both must use the same limit.
constexpr int kWidePaperMm = 170;

// The answer to a choice of the header: the letter its stored value shows
// as, and the taking of a typed letter, refused unless it names a value.
struct LetterAnswer {
  char (*shown)(const FormHeader&);
  bool (*take)(FormHeader&, char letter);
};

// A letter that names no value leaves the option as it was, so the stored choice survives a wrong
// entry.
template <class Known>
bool takeKnown(frame::HeaderOption<Known>& option, char letter) {
  const auto typed = storage::optionOfLetter<Known>(letter);
  if (!typed.known()) return false;
  option = typed;
  return true;
}

// A question has either letter or number. proposal and accept test letter first and otherwise use
// number without a check, so a question without letter must have number set.
struct Question {
  int row;
  std::string_view text;  // UTF-8, at column 11
  int column;
  // Not passed to the field editor; it takes effect through the padding that proposal puts before
  // a number.
  int width;
  std::string_view hint;  // UTF-8 on row 25; empty: the row is only cleared
  int hintColumn;
  std::optional<LetterAnswer> letter;
  int FormHeader::*number = nullptr;
  int low = 0;
  int high = 0;
};

// Answers of one letter stand at column 72.
template <auto option>
Question letterQuestion(int row, std::string_view text, std::string_view hint, int hintColumn) {
  // The header member is a template argument, so the lambdas capture nothing and convert to the
  // plain function pointers of LetterAnswer.
  const LetterAnswer answer{[](const FormHeader& header) { return storage::optionLetter(header.*option); },
                            [](FormHeader& header, char letter) { return takeKnown(header.*option, letter); }};
  return {row, text, 72, 1, hint, hintColumn, answer, nullptr, 0, 0};
}

// low and high are both allowed values. A low of 0 also lets a blank field pass, because numberOf
// reads blanks as 0.
Question numberQuestion(int row, std::string_view text, int column, int width, std::string_view hint, int hintColumn,
                        int FormHeader::*number, int low, int high) {
  return {row, text, column, width, hint, hintColumn, std::nullopt, number, low, high};
}

const Question kPaperHeight = numberQuestion(
    6, "Papierhöhe   (in mm) : ", 35, 3, "Mit Lineal messen, oder Einzelblatt DIN A4=297 DIN A5=210  Endlos DIN A4=305",
    1, &FormHeader::paperHeightMm, 80, 305);
const Question kPaperWidth =
    numberQuestion(7, "Papierbreite (in mm) : ", 35, 3, "Bitte mit Lineal messen, oder DIN A4=210   DIN A5=148", 14,
                   &FormHeader::paperWidthMm, 1, 210);
const Question kFeedMode = letterQuestion<&FormHeader::feedMode>(
    9, "Einzelblatt oder Traktor-Endlospapier  ? E oder T eingeben : ", "", 1);
const Question kInitPrinter = letterQuestion<&FormHeader::initPrinter>(
    10, "Vor Druckbeginn Drucker initialisieren ? J oder N eingeben : ",
    "Bei J wird Drucker vor Druckbeginn in Grundstellung zurückgesetzt", 8);
const Question kPaperEndSensor = letterQuestion<&FormHeader::paperEndSensorOff>(
    11, "Papierendefühler abschalten            ? J oder N eingeben : ",
    "Bei J  Ausdruck bis zur letzten Zeile auch bei Einzelblatt möglich", 8);
const Question kFormFeedAfter = letterQuestion<&FormHeader::formFeedAfter>(
    12, "Nach Ausdruck Blattvorschub ausführen  ? J oder N eingeben : ", "", 1);
const Question kPrintQuality = letterQuestion<&FormHeader::printQuality>(
    13, "Schriftart beim Ausdruck  (DRAFT/NLQ)  ? D oder N eingeben : ", "", 1);
const Question kPitch = letterQuestion<&FormHeader::pitch>(
    14, "Schriftgröße beim Ausdruck (PICA/ELITE)  P oder E eingeben : ", "", 1);
// The text starts at column 11 and leaves columns 38 to 40 blank before /72"; the two-digit field
// fills 39 and 40.
const Question kLineSpacing =
    numberQuestion(16, "Zeilenabstand (n/72\")     :   /72\"", 39, 2,
                   "Vorgegebener Wert entspricht Standarteinstellung, individueller Abstand möglich", 1,
                   &FormHeader::lineSpacing72, 1, 85);
const Question kReverseFeed =
    numberQuestion(21, "Papier zurücktransportieren                  Zeilenanzahl : ", 72, 1,
                   "Nur bei wenigen Druckern möglich. Druckkopf erreicht so auch erste Zeile.", 4,
                   &FormHeader::reverseFeedLines, 0, 9);

// The remark behind the spacing question names the normal spacing of a pitch.
constexpr int kRemarkColumn = 45;
// Blanks out columns 45 to 79, enough for the longer of the two remarks with its 32 characters.
constexpr int kRemarkWidth = 35;

// Leaves inverse selected, so whatever is drawn next has to choose its own ink, as drawQuestion
// does.
void drawFrame(Machine& machine, frame::InsertMode insertMode) {
  dialog_kit::selectNormal(machine);
  machine.screen.clear();
  dialog_kit::writeText(machine, 1, 71, std::string("INSERT:") + frame::insertModeText(insertMode));
  dialog_kit::selectInverse(machine);
  dialog_kit::writeText(machine, 1, 21, "D R U C K E R E I N S T E L L U N G E N");
  dialog_kit::writeText(machine, 3, 21, "Bitte  gewünschte  Werte  eingeben oder");
  dialog_kit::writeText(machine, 4, 21, "vorgegebene Werte mit ENTER übernehemen");
}

// The row is cleared even without a hint, or the hint of the previous question would stay beside
// the new one.
void showHint(frame::Machine& machine, const Question& question) {
  if (question.hint.empty())
    dialog_kit::clearMessage(machine);
  else
    dialog_kit::showMessage(machine, question.hintColumn, {{dialog_kit::Ink::inverse, question.hint}});
}

std::string proposal(const FormHeader& header, const Question& question) {
  const auto width = static_cast<std::size_t>(question.width);
  if (question.letter) return std::string(1, question.letter->shown(header));
  const std::string digits = std::to_string(header.*question.number);
  // Numbers stand at the right of their field: 9 in a width of 2 becomes " 9". A number longer
  // than the width is not cut.
  return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

// Digits with blanks around them; nothing but blanks counts as 0.
std::optional<int> numberOf(const std::string& answer) {
  const auto first = answer.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  const auto last = answer.find_last_not_of(' ');
  int value = 0;
  for (auto i = first; i <= last; ++i) {
    // A blank between digits is refused here: " 12 " gives 12, but "1 2" gives no number.
    if (answer[i] < '0' || answer[i] > '9') return std::nullopt;
    value = value * 10 + (answer[i] - '0');
  }
  return value;
}

// Stores the answer only if it is valid; on false the header is unchanged and the caller asks
// again.
bool accept(FormHeader& header, const Question& question, const std::string& answer) {
  if (question.letter) {
    char letter = answer.empty() ? ' ' : answer.front();
    // The letter is raised to a capital before it is looked up, so j and J are the same answer. An
    // empty answer is looked up as a blank.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return question.letter->take(header, letter);
  }
  const auto value = numberOf(answer);
  if (!value || *value < question.low || *value > question.high) return false;
  header.*question.number = *value;
  return true;
}

void drawQuestion(frame::Machine& machine, const Question& question) {
  dialog_kit::selectNormal(machine);
  dialog_kit::writeText(machine, question.row, kQuestionColumn, question.text);
  showHint(machine, question);
}

// Asks until the answer is valid; false on ESC.
bool ask(Machine& machine, FormHeader& header, DialogState& dialog, const Question& question) {
  drawQuestion(machine, question);
  // The proposal is taken once, before the loop, so after a refusal the user goes on editing the
  // typed text instead of getting the stored value back.
  std::string answer = proposal(header, question);
  do {
    if (!dialog_kit::editDialogField(machine, dialog, question.row, question.column, answer)) return false;
  } while (!accept(header, question, answer));
  return true;
}

// Stands in for ask on this one question because of the remark beside the field, which is drawn
// for a stored 12 or 9 and has to go when the entry no longer fits it.
bool askLineSpacing(Machine& machine, FormHeader& header, DialogState& dialog) {
  drawQuestion(machine, kLineSpacing);
  dialog_kit::selectNormal(machine);
  if (header.lineSpacing72 == 12)
    dialog_kit::writeText(machine, 16, kRemarkColumn, " =1/6\", Normalvorschub bei PICA");
  if (header.lineSpacing72 == 9)
    dialog_kit::writeText(machine, 16, kRemarkColumn, " =1/8\", Normalvorschub bei ELITE");
  std::string answer = proposal(header, kLineSpacing);
  for (;;) {
    if (!dialog_kit::editDialogField(machine, dialog, kLineSpacing.row, kLineSpacing.column, answer)) return false;
    const auto value = numberOf(answer);
    // An entry that is no number differs from both values as well, so it also clears the remark.
    // This comes before accept, so an accepted 10 does not leave a remark standing.
    if (value != 9 && value != 12) {
      dialog_kit::selectNormal(machine);
      machine.screen.writeAt(16, kRemarkColumn, std::string(kRemarkWidth, ' '));
    }
    if (accept(header, kLineSpacing, answer)) return true;
  }
}

// Between the pitch and the spacing question. A form being changed keeps
// its page grid: its layout file is laid out in it.
void workOutGeometry(FormHeader& header, bool designing) {
  // Done before the test for a new form, so a change on paper of 170 mm or more also ends up with
  // pica.
  if (header.paperWidthMm >= kWidePaperMm) header.pitch = frame::Pitch::pica;
  if (!designing) return;
  const bool elite = header.pitch == frame::Pitch::elite;
  header.columnsPerRow = frame::columnsForWidth(header.paperWidthMm, elite);
  // Elite gets 9/72 = 1/8 inch and pica 12/72 = 1/6 inch. This runs in each pass, so a repeated
  // pass for a new form proposes 9 or 12 again, not the spacing typed before. Without a dot-matrix
  // printer the spacing is not asked and this value stays.
  header.lineSpacing72 = elite ? 9 : 12;
}

// All questions of one pass; false when the user left with ESC.
bool askAll(Machine& machine, FormHeader& header, DialogState& dialog, bool designing) {
  // Other printers are not asked about the paper end sensor, print quality, pitch or spacing.
  const bool dotMatrix = isDotMatrix(machine.printerProfile);
  drawFrame(machine, dialog.editor.insertMode);
  // Each question returns at once on ESC, so the later ones are neither drawn nor computed.
  if (designing && !ask(machine, header, dialog, kPaperHeight)) return false;
  if (designing && !ask(machine, header, dialog, kPaperWidth)) return false;
  if (!ask(machine, header, dialog, kFeedMode) || !ask(machine, header, dialog, kInitPrinter)) return false;
  if (dotMatrix && !ask(machine, header, dialog, kPaperEndSensor)) return false;
  if (!ask(machine, header, dialog, kFormFeedAfter)) return false;
  if (dotMatrix && !ask(machine, header, dialog, kPrintQuality)) return false;
  if (dotMatrix && header.paperWidthMm < kWidePaperMm && designing && !ask(machine, header, dialog, kPitch))
    return false;
  workOutGeometry(header, designing);
  if (dotMatrix && !askLineSpacing(machine, header, dialog)) return false;
  // Must follow the spacing question, since the same paper height holds more rows at a smaller
  // spacing. A changed form keeps its row count even when its spacing was altered.
  if (designing) header.rowsPerPage = frame::rowsForHeight(header.paperHeightMm, header.lineSpacing72);
  return ask(machine, header, dialog, kReverseFeed);
}

}  // namespace

frame::DialogResult printerSettings(Machine& machine, FormHeader& header, DialogState& dialog,
                                    PrinterSettingsMode mode) {
  const bool designing = mode == PrinterSettingsMode::newForm;
  for (;;) {
    // ESC in any pass cancels the whole dialog, but answers accepted before it, also those of
    // earlier passes, remain in the header.
    if (!askAll(machine, header, dialog, designing)) return frame::DialogResult::cancelled;
    dialog_kit::showMessage(machine, 22, {{dialog_kit::Ink::inverse, "Alle Angaben richtig ?   j/n eingeben"}});
    const auto key = machine.console.waitKey();
    // Only n or N starts another pass; any other key confirms, ESC included.
    if (!key.isCharacter('n') && !key.isCharacter('N')) return frame::DialogResult::done;
  }
}

}  // namespace printing

#include "printing/printer_settings.h"

#include <optional>
#include <string>

#include "frame/line_editor.h"
#include "frame/screen_frame.h"
#include "frame/text.h"
#include "printing/control_codes.h"
#include "printing/page_geometry.h"

namespace printing {
namespace {

using frame::FormHeader;
using frame::ProgramState;

constexpr int kQuestionColumn = 11;
constexpr int kWidePaperMm = 170;

struct Question {
  int row;
  std::string_view text;  // UTF-8, at column 11
  int column;
  int width;
  std::string_view hint;  // UTF-8 on row 25; empty: the row is only cleared
  int hintColumn;
  std::string FormHeader::*letter = nullptr;
  std::string_view choices = "";
  int FormHeader::*number = nullptr;
  int low = 0;
  int high = 0;
};

const Question kPaperHeight{
    .row = 6, .text = "Papierhöhe   (in mm) : ", .column = 35, .width = 3,
    .hint = "Mit Lineal messen, oder Einzelblatt DIN A4=297 DIN A5=210  Endlos DIN A4=305", .hintColumn = 1,
    .number = &FormHeader::paperHeightMm, .low = 80, .high = 305};
const Question kPaperWidth{
    .row = 7, .text = "Papierbreite (in mm) : ", .column = 35, .width = 3,
    .hint = "Bitte mit Lineal messen, oder DIN A4=210   DIN A5=148", .hintColumn = 14,
    .number = &FormHeader::paperWidthMm, .low = 1, .high = 210};
const Question kFeedMode{
    .row = 9, .text = "Einzelblatt oder Traktor-Endlospapier  ? E oder T eingeben : ", .column = 72, .width = 1,
    .hint = "", .hintColumn = 1, .letter = &FormHeader::feedMode, .choices = "ET"};
const Question kInitPrinter{
    .row = 10, .text = "Vor Druckbeginn Drucker initialisieren ? J oder N eingeben : ", .column = 72, .width = 1,
    .hint = "Bei J wird Drucker vor Druckbeginn in Grundstellung zurückgesetzt", .hintColumn = 8,
    .letter = &FormHeader::initPrinter, .choices = "JN"};
const Question kPaperEndSensor{
    .row = 11, .text = "Papierendefühler abschalten            ? J oder N eingeben : ", .column = 72, .width = 1,
    .hint = "Bei J  Ausdruck bis zur letzten Zeile auch bei Einzelblatt möglich", .hintColumn = 8,
    .letter = &FormHeader::paperEndSensorOff, .choices = "JN"};
const Question kFormFeedAfter{
    .row = 12, .text = "Nach Ausdruck Blattvorschub ausführen  ? J oder N eingeben : ", .column = 72, .width = 1,
    .hint = "", .hintColumn = 1, .letter = &FormHeader::formFeedAfter, .choices = "JN"};
const Question kPrintQuality{
    .row = 13, .text = "Schriftart beim Ausdruck  (DRAFT/NLQ)  ? D oder N eingeben : ", .column = 72, .width = 1,
    .hint = "", .hintColumn = 1, .letter = &FormHeader::printQuality, .choices = "DN"};
const Question kPitch{
    .row = 14, .text = "Schriftgröße beim Ausdruck (PICA/ELITE)  P oder E eingeben : ", .column = 72, .width = 1,
    .hint = "", .hintColumn = 1, .letter = &FormHeader::pitch, .choices = "PE"};
const Question kLineSpacing{
    .row = 16, .text = "Zeilenabstand (n/72\")     :   /72\"", .column = 39, .width = 2,
    .hint = "Vorgegebener Wert entspricht Standarteinstellung, individueller Abstand möglich", .hintColumn = 1,
    .number = &FormHeader::lineSpacing72, .low = 1, .high = 85};
const Question kReverseFeed{
    .row = 21, .text = "Papier zurücktransportieren                  Zeilenanzahl : ", .column = 72, .width = 1,
    .hint = "Nur bei wenigen Druckern möglich. Druckkopf erreicht so auch erste Zeile.", .hintColumn = 4,
    .number = &FormHeader::reverseFeedLines, .low = 0, .high = 9};

// The remark behind the spacing question names the normal spacing of a pitch.
constexpr int kRemarkColumn = 45;
constexpr int kRemarkWidth = 35;

void drawFrame(ProgramState& state) {
  frame::selectNormal(state);
  state.screen.clear();
  frame::writeText(state, 1, 71, "INSERT:" + state.editor.insertMode);
  frame::selectInverse(state);
  frame::writeText(state, 1, 21, "D R U C K E R E I N S T E L L U N G E N");
  frame::writeText(state, 3, 21, "Bitte  gewünschte  Werte  eingeben oder");
  frame::writeText(state, 4, 21, "vorgegebene Werte mit ENTER übernehemen");
}

void showHint(ProgramState& state, const Question& question) {
  frame::clearRows(state, 25, 25);
  if (question.hint.empty()) return;
  frame::selectInverse(state);
  frame::writeText(state, 25, question.hintColumn, question.hint);
}

std::string proposal(const ProgramState& state, const Question& question) {
  const auto width = static_cast<std::size_t>(question.width);
  if (question.letter) return frame::padded(state.header.*question.letter, width);
  const std::string digits = std::to_string(state.header.*question.number);
  return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

// Digits with blanks around them; nothing but blanks counts as 0.
std::optional<int> numberOf(const std::string& answer) {
  const auto first = answer.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  const auto last = answer.find_last_not_of(' ');
  int value = 0;
  for (auto i = first; i <= last; ++i) {
    if (answer[i] < '0' || answer[i] > '9') return std::nullopt;
    value = value * 10 + (answer[i] - '0');
  }
  return value;
}

bool accept(ProgramState& state, const Question& question, const std::string& answer) {
  if (question.letter) {
    char letter = answer.empty() ? ' ' : answer.front();
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter == ' ' || question.choices.find(letter) == std::string_view::npos) return false;
    state.header.*question.letter = std::string(1, letter);
    return true;
  }
  const auto value = numberOf(answer);
  if (!value || *value < question.low || *value > question.high) return false;
  state.header.*question.number = *value;
  return true;
}

void drawQuestion(ProgramState& state, const Question& question) {
  frame::selectNormal(state);
  frame::writeText(state, question.row, kQuestionColumn, question.text);
  showHint(state, question);
}

// One edit of the answer; false on ESC.
bool editAnswer(ProgramState& state, const Question& question, std::string& answer) {
  state.screen.moveTo(question.row, question.column);
  frame::LineEditor(state, answer);
  if (state.editor.editEndKey == static_cast<char>(platform::keycode::escape)) {
    state.cancelFlag = 'j';
    return false;
  }
  return true;
}

// Asks until the answer is valid; false on ESC.
bool ask(ProgramState& state, const Question& question) {
  drawQuestion(state, question);
  std::string answer = proposal(state, question);
  do {
    if (!editAnswer(state, question, answer)) return false;
  } while (!accept(state, question, answer));
  return true;
}

bool askLineSpacing(ProgramState& state) {
  drawQuestion(state, kLineSpacing);
  frame::selectNormal(state);
  if (state.header.lineSpacing72 == 12) frame::writeText(state, 16, kRemarkColumn, " =1/6\", Normalvorschub bei PICA");
  if (state.header.lineSpacing72 == 9) frame::writeText(state, 16, kRemarkColumn, " =1/8\", Normalvorschub bei ELITE");
  std::string answer = proposal(state, kLineSpacing);
  for (;;) {
    if (!editAnswer(state, kLineSpacing, answer)) return false;
    const auto value = numberOf(answer);
    if (value != 9 && value != 12) {
      frame::selectNormal(state);
      state.screen.writeAt(16, kRemarkColumn, std::string(kRemarkWidth, ' '));
    }
    if (accept(state, kLineSpacing, answer)) return true;
  }
}

// Between the pitch and the spacing question. A form being changed keeps
// its page grid: its layout file is laid out in it.
void workOutGeometry(ProgramState& state, bool designing) {
  auto& header = state.header;
  if (header.paperWidthMm >= kWidePaperMm) header.pitch = "P";
  if (!designing) return;
  const bool elite = header.pitch == "E";
  header.columnsPerRow = columnsForWidth(header.paperWidthMm, elite);
  header.lineSpacing72 = elite ? 9 : 12;
}

// All questions of one pass; false when the user left with ESC.
bool askAll(ProgramState& state, bool designing) {
  auto& header = state.header;
  const bool dotMatrix = isDotMatrix(state.printerProfile);
  drawFrame(state);
  if (designing && !ask(state, kPaperHeight)) return false;
  if (designing && !ask(state, kPaperWidth)) return false;
  if (!ask(state, kFeedMode) || !ask(state, kInitPrinter)) return false;
  if (dotMatrix && !ask(state, kPaperEndSensor)) return false;
  if (!ask(state, kFormFeedAfter)) return false;
  if (dotMatrix && !ask(state, kPrintQuality)) return false;
  if (dotMatrix && header.paperWidthMm < kWidePaperMm && designing && !ask(state, kPitch)) return false;
  workOutGeometry(state, designing);
  if (dotMatrix && !askLineSpacing(state)) return false;
  if (designing) header.rowsPerPage = rowsForHeight(header.paperHeightMm, header.lineSpacing72);
  return ask(state, kReverseFeed);
}

}  // namespace

void printerSettings(ProgramState& state, std::string_view mode) {
  const bool designing = mode == "entwerfen";
  for (;;) {
    if (!askAll(state, designing)) return;
    frame::clearRows(state, 25, 25);
    frame::selectInverse(state);
    frame::writeText(state, 25, 22, "Alle Angaben richtig ?   j/n eingeben");
    const auto key = state.console.waitKey();
    if (!key.isCharacter('n') && !key.isCharacter('N')) return;
  }
}

}  // namespace printing

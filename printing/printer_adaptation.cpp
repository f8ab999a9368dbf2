/*
 * Leads the user through entering a printer's control codes in decimal: the kind of printer, one
 * screen of sequences, a second one unless it is a daisy wheel printer, and the question whether
 * to save. The tables kScreen1 and kScreen2 drive the screens, and editFields takes the input for
 * each of their lines. What is typed goes straight into machine.printerProfile, so it stands in
 * memory when the dialog ends, saved or not. The kind has to be chosen first, as it decides on the
 * second screen and on the unit of the free line spacing.
 */
#include "printing/printer_adaptation.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_kit/line_editor.h"
#include "dialog_kit/screen_frame.h"
#include "frame/configuration.h"
#include "frame/text.h"
#include "platform/keys.h"

namespace printing {
namespace {

using dialog_kit::Ink;
using frame::LineEditorState;
using frame::PrinterProfile;
using Sequence = frame::ControlSequence PrinterProfile::*;

constexpr int kLabelEnd = 25;
constexpr int kFirstFieldColumn = 26;
constexpr int kEpsonColumn = 44, kIbmColumn = 57, kDaisyWheelColumn = 70;

constexpr std::string_view kTitle = " D R U C K E R A N P A S S U N G ";
constexpr std::string_view kInputHint =
    " Bitte gewünschte Werte eingeben oder vorgegebene Werte mit ENTER übernehemen ! ";
constexpr std::string_view kDecimalOnly = "Nur DEZIMALEINGABEN !    Druckertyp ==>";

// epson, ibm and daisyWheel are texts shown beside the input for comparison; they are not copied
// into the profile.
struct SequenceLine {
  Sequence sequence;
  int row;
  std::string_view label;  // ends in column 25
  std::string_view epson, ibm, daisyWheel;
};

// The lines are edited in this order; row only places them on the screen.
const SequenceLine kScreen1[] = {
    {&PrinterProfile::boldOn, 7, "Fettschrift EIN : ", "27,69", "27,69", "27,87"},
    {&PrinterProfile::boldOff, 8, "Fettschrift AUS : ", "27,70", "27,70", "27,38"},
    {&PrinterProfile::underlineOn, 10, "unterstreichen EIN : ", "27,45,01", "27,45,01", "27,69"},
    {&PrinterProfile::underlineOff, 11, "unterstreichen AUS : ", "27,45,00", "27,45,00", "27,82"},
    {&PrinterProfile::formFeed, 13, "Seitenvorschub : ", "12", "12", "12"},
    {&PrinterProfile::printerReset, 15, "Druckerreset : ", "27,64", "27,64", "27,62"},
    {&PrinterProfile::reverseLineFeed, 17, "Zeilenrücktransport : ", "27,12", "27,12", "27,10"},
};

// User code k stands at index k - 1, and editScreen1 edits it on row 20 + k.
constexpr Sequence kUserCodes[] = {&PrinterProfile::userCode1, &PrinterProfile::userCode2, &PrinterProfile::userCode3};

// Row 16 names the unit of the free line spacing; see lineSpacingLabel().
const SequenceLine kScreen2[] = {
    {&PrinterProfile::pica, 3, "PICA : ", "27,80", "18", ""},
    {&PrinterProfile::elite, 4, "ELITE : ", "27,77", "27,58", ""},
    {&PrinterProfile::italicOn, 5, "Kursivschrift  EIN : ", "27,52", "28,52", ""},
    {&PrinterProfile::italicOff, 6, "Kursivschrift  AUS : ", "27,53", "28,53", ""},
    {&PrinterProfile::nlqOn, 7, "NLQ EIN : ", "27,120,1", "27,120,1", ""},
    {&PrinterProfile::draftOn, 8, "DRAFT EIN (NLQ AUS): ", "27,120,0", "27,120,0", ""},
    {&PrinterProfile::condensedOn, 9, "Schmalschrift EIN : ", "15", "15", ""},
    {&PrinterProfile::condensedOff, 10, "Schmalschrift AUS : ", "18", "18", ""},
    {&PrinterProfile::superscriptOn, 11, "hochgestellt  EIN : ", "27,83,00", "27,83,00", ""},
    {&PrinterProfile::superscriptOff, 12, "hochgestellt  AUS : ", "27,84", "27,84", ""},
    {&PrinterProfile::lineSpacing8, 14, "Zeilenanstand 1/8 Zoll : ", "27,48", "27,48", ""},
    {&PrinterProfile::lineSpacing6, 15, "Zeilenanstand 1/6 Zoll : ", "27,50", "27,50", ""},
    {&PrinterProfile::lineSpacingN, 16, "", "27,51,n", "27,51,n", ""},
    {&PrinterProfile::pageLength, 18, "Seitenlänge in Zoll : ", "27,67,0,12", "27,67,0,12", ""},
    {&PrinterProfile::leftMargin, 20, "linker Rand : ", "27,108,n", "27,88,n", ""},
    {&PrinterProfile::paperEndOn, 22, "Papierendefühler EIN : ", "27,57", "27,57", ""},
    {&PrinterProfile::paperEndOff, 23, "Papierendefühler AUS : ", "27,56", "27,56", ""},
};

// again repeats the inputs of the same screen; cancelled ends the whole adaptation without the
// question about saving.
enum class Check { accepted, again, cancelled };

const std::vector<int>& widthsOf(Sequence sequence) { return frame::fieldWidthsOf(sequence); }

// A profile loaded from no FORM.CON has no fields at all: each gets its
// width, so the editor has something to edit and the record its layout.
void giveFieldsTheirWidths(std::vector<std::string>& fields, const std::vector<int>& widths) {
  // Missing fields are added empty and surplus ones dropped, so that fields and widths can be
  // walked with one index afterwards. With widths 2 and 3 an empty profile gets two fields of
  // blanks, two and three long.
  fields.resize(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i)
    fields[i] = frame::padded(fields[i], static_cast<std::size_t>(widths[i]));
}

void titleBar(frame::Machine& machine) {
  dialog_kit::selectInverse(machine);
  // The blanks are written in inverse so that the whole row becomes a bar before the title goes
  // onto it.
  machine.screen.writeAt(1, 1, std::string(80, ' '));
  dialog_kit::writeText(machine, 1, 21, kTitle);
}

// Row 25 messages and questions wait without the editor's cursor.
void messageOnRow25(frame::Machine& machine, std::string_view text) {
  machine.screen.setCursorVisible(false);
  dialog_kit::inverseBar(machine, text);
}

void clearScreen(frame::Machine& machine) {
  dialog_kit::selectNormal(machine);
  machine.screen.clear();
}

// Built while the screen is edited, so it fits the kind just chosen. freeSpacingSteps counts in
// the same units: 1/180 inch for 024, 1/216 otherwise.
std::string lineSpacingLabel(const frame::Machine& machine) {
  const std::string unit = machine.printerProfile.printerType == "024" ? "180" : "216";
  return "Zeilenanstand n/" + unit + "\"   : ";
}

// Edits the fields of one sequence on its row, from column 26, a comma
// between two fields. A field left with ESC is blank (byte 0).
void editFields(frame::Machine& machine, LineEditorState& editor, Sequence sequence, int row) {
  // A reference into the profile: each edit changes machine.printerProfile at once, and no copy is
  // kept to go back to.
  auto& fields = (machine.printerProfile.*sequence).fields;
  const auto& widths = widthsOf(sequence);
  giveFieldsTheirWidths(fields, widths);
  // The whole sequence is shown first, its fields separated by commas.
  dialog_kit::selectNormal(machine);
  machine.screen.moveTo(row, kFirstFieldColumn);
  for (std::size_t i = 0; i < fields.size(); ++i) machine.screen.write((i > 0 ? "," : "") + fields[i]);
  int column = kFirstFieldColumn;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A value no byte holds is edited again.
    for (;;) {
      machine.screen.moveTo(row, column);
      (void)dialog_kit::editLine(machine, editor, fields[i]);  // ESC leaves a blank: byte 0
      // Padded again before the check, so that a shortened or blanked field still fills its
      // columns and keeps its length in the profile.
      fields[i] = frame::padded(fields[i], static_cast<std::size_t>(widths[i]));
      if (frame::isByteCode(fields[i])) break;
      machine.console.beep();
    }
    // The 1 stands for the comma: after a field 2 wide at column 26 the next one starts at 29.
    column += widths[i] + 1;
  }
}

void writeLabel(frame::Machine& machine, int row, std::string_view label) {
  dialog_kit::selectNormal(machine);
  const std::string text = frame::cp(label);
  // Right-aligned, so that the input follows directly. The PICA label is 7 long and starts at 26 -
  // 7 = 19; one of 25 starts in column 1, so a longer one does not fit. The length is taken after
  // frame::cp because that is the text written.
  machine.screen.writeAt(row, kLabelEnd + 1 - static_cast<int>(text.size()), text);
}

void writeReferences(frame::Machine& machine, const SequenceLine& line, bool withDaisyWheel) {
  dialog_kit::selectNormal(machine);
  dialog_kit::writeText(machine, line.row, kEpsonColumn, line.epson);
  dialog_kit::writeText(machine, line.row, kIbmColumn, line.ibm);
  // kScreen2 holds no daisy wheel values, as that screen is skipped for such a printer.
  if (withDaisyWheel) dialog_kit::writeText(machine, line.row, kDaisyWheelColumn, line.daisyWheel);
}

void writeColumnHeads(frame::Machine& machine, int row, bool withDaisyWheel) {
  dialog_kit::writePieces(machine, row, 1, {{Ink::header, kDecimalOnly}});
  dialog_kit::selectInk(machine, Ink::frame);
  dialog_kit::writeText(machine, row, kEpsonColumn, "EPSON:");
  dialog_kit::writeText(machine, row, kIbmColumn, "IBM:");
  if (withDaisyWheel) dialog_kit::writeText(machine, row, kDaisyWheelColumn, "TRD:");
}

// "Alle Angaben richtig ?" with the screen's own layout of the line.
Check askAllCorrect(frame::Machine& machine, std::string_view question) {
  messageOnRow25(machine, question);
  const auto key = machine.console.waitKey();
  // ESC and n or N are told apart; any other key, an extended one included, accepts the screen.
  if (key.isCharacter(platform::keycode::escape)) return Check::cancelled;
  // Extended keys are ruled out first, because their code is no character and could happen to
  // equal that of n.
  if (!key.extended && frame::lowerCase(static_cast<char>(key.code)) == 'n') {
    dialog_kit::clearMessage(machine);
    return Check::again;
  }
  return Check::accepted;
}

void choosePrinterKind(frame::Machine& machine) {
  clearScreen(machine);
  titleBar(machine);
  constexpr struct {
    const char* number;
    const char* text;
    const char* type;
  } kKinds[] = {
      {"1.", " 9 Nadel Drucker", "009"}, {"2.", " 24 Nadel Drucker", "024"}, {"3.", " Typenraddrucker (TRD)", "TRD"}};
  int row = 12;
  for (const auto& kind : kKinds) {
    dialog_kit::writePieces(machine, row, 10, {{Ink::inverse, kind.number}, {Ink::form, kind.text}});
    ++row;
  }
  messageOnRow25(machine, " Welche Druckerart betreiben Sie ?           Bitte wählen 1-3 ");
  // Waits until 1, 2 or 3 is pressed; ESC does not lead out of this question.
  for (;;) {
    const auto key = machine.console.waitKey();
    if (key.extended || key.code < '1' || key.code > '3') continue;
    // Key 2 gives index 1 and so 024. isDotMatrix and freeSpacingSteps compare these texts
    // exactly, so the spelling has to agree there.
    machine.printerProfile.printerType = kKinds[key.code - '1'].type;
    return;
  }
}

// Draws what stays the same through all rounds; labels, reference values and inputs come line by
// line from editScreen1.
void drawScreen1(frame::Machine& machine) {
  clearScreen(machine);
  titleBar(machine);
  dialog_kit::selectInverse(machine);
  dialog_kit::writeText(machine, 2, 1,
                        "Passende Steuerzeichen  (Dezimalangaben) bitte im Druckerhandbuch nachschlagen !");
  dialog_kit::selectNormal(machine);
  dialog_kit::writeText(machine, 3, 1, "TRD = Typenraddrucker (angegebenen Werte entsprechen TRIUMPH ADLER TRD 7020)");
  writeColumnHeads(machine, 5, true);
}

void editScreen1(frame::Machine& machine, LineEditorState& editor) {
  // Shown again in each round, because the check question has taken row 25.
  messageOnRow25(machine, kInputHint);
  for (const auto& line : kScreen1) {
    writeLabel(machine, line.row, line.label);
    writeReferences(machine, line, true);
    // The notice takes the place of the input hint while this sequence is edited. It is the last
    // line of kScreen1, so clearing row 25 afterwards takes the hint from no other line of the
    // table.
    const bool rareCommand = line.sequence == &PrinterProfile::reverseLineFeed;
    if (rareCommand) messageOnRow25(machine, "Nur wenige Drucker verfügen über diesen Befehl zB. STAR LC 10");
    editFields(machine, editor, line.sequence, line.row);
    if (rareCommand) dialog_kit::clearMessage(machine);
  }

  dialog_kit::selectInk(machine, Ink::frame);
  dialog_kit::writeText(machine, 20, 1,
                        "════════════════════════INDIVIDUELLE DRUCKERSTEUERZEICHEN═══════════════════════");
  dialog_kit::selectInk(machine, Ink::header);
  dialog_kit::writeText(machine, 21, 44, "Sie können hiermit nicht vorgesehene");
  dialog_kit::writeText(machine, 22, 44, "Steuerzeichen individuell festlegen.");
  for (int k = 1; k <= 3; ++k) {
    const std::string digit = std::to_string(k);
    // The designer shows user code k as the glyph of control character 3 + k.
    messageOnRow25(machine,
                   "Sie erreichen dieses Steuerzeichen später mit ALT " + digit + " │ Bildschirmdarstellung = ");
    // Continues the message just shown, so nothing may move the cursor in between. The character
    // written is the code that sendControlCode later turns into user sequence k.
    machine.screen.write(std::string(1, static_cast<char>(3 + k)));
    dialog_kit::selectNormal(machine);
    dialog_kit::writeText(machine, 20 + k, 5, "Individ. Zeichen " + digit + " : ");
    editFields(machine, editor, kUserCodes[k - 1], 20 + k);
  }
}

void drawScreen2(frame::Machine& machine) {
  clearScreen(machine);
  writeColumnHeads(machine, 1, false);
  messageOnRow25(machine, kInputHint);
}

void editScreen2(frame::Machine& machine, LineEditorState& editor) {
  for (const auto& line : kScreen2) {
    // These two lines are shown with an n behind their fields; for the line spacing it is the step
    // count that sendLineSpacing appends.
    const bool freeValue =
        line.sequence == &PrinterProfile::lineSpacingN || line.sequence == &PrinterProfile::leftMargin;
    // An empty label marks the line whose text depends on the printer kind.
    const std::string label = line.label.empty() ? lineSpacingLabel(machine) : std::string(line.label);
    writeLabel(machine, line.row, label);
    writeReferences(machine, line, false);
    if (freeValue) {
      // The value the form supplies follows the stored fields.
      dialog_kit::selectNormal(machine);
      // A sequence such as 27,108 fills columns 26 to 31, so its n follows from column 32.
      dialog_kit::writeText(machine, line.row, 32, ",n");
    }
    editFields(machine, editor, line.sequence, line.row);
  }
}

// Edits the inputs of a screen until its check is answered; false when the
// user left with ESC.
bool editUntilConfirmed(frame::Machine& machine, LineEditorState& editor,
                        void (*editInputs)(frame::Machine&, LineEditorState&), std::string_view question) {
  // The screen is not redrawn between rounds, and each new round starts from the values of the one
  // before, which editFields reads back from the profile.
  for (;;) {
    editInputs(machine, editor);
    switch (askAllCorrect(machine, question)) {
      case Check::accepted: return true;
      case Check::cancelled: return false;
      // Leaves the switch but not the loop, so the inputs are run through again.
      case Check::again: break;
    }
  }
}

bool adaptScreen1(frame::Machine& machine, LineEditorState& editor) {
  drawScreen1(machine);
  return editUntilConfirmed(machine, editor, editScreen1, "ESC=Abbruch                  Alle Angaben richtig ?   j/n");
}

bool adaptScreen2(frame::Machine& machine, LineEditorState& editor) {
  drawScreen2(machine);
  return editUntilConfirmed(machine, editor, editScreen2, "ESC=Abbruch               Alle Angaben richtig ?  j/n    ");
}

void offerSaving(frame::Machine& machine) {
  messageOnRow25(machine, "ESC=Abbruch            Druckereinstellungen sichern ?   j/n ");
  const auto key = machine.console.waitKey();
  // Only "j" saves; any other answer, "J" included, leaves FORM.CON alone.
  if (key.isCharacter('j')) {
    const bool saved = frame::writePrinterProfile(machine);
    messageOnRow25(machine, saved ? "Druckeranpassung gesichert !" : "Druckeranpassung NICHT gesichert !");
    // Leaves time to read the result, since adaptPrinter clears the screen right afterwards.
    machine.console.pauseSeconds(2);
  }
}

void runAdaptation(frame::Machine& machine, LineEditorState& editor) {
  choosePrinterKind(machine);
  // ESC at the check of either screen returns before offerSaving, so FORM.CON is not written.
  if (!adaptScreen1(machine, editor)) return;
  // The second screen is left out for a daisy wheel printer, in line with printerSetUp, which
  // sends such a printer no quality, pitch, line spacing or paper-end sequence.
  if (machine.printerProfile.printerType != "TRD" && !adaptScreen2(machine, editor)) return;
  offerSaving(machine);
}

}  // namespace

void adaptPrinter(frame::Machine& machine, LineEditorState& editor) {
  // The editor state belongs to the caller, so the two flags are raised just for this dialog.
  // Because the steps sit in runAdaptation, each of its early returns comes back here and the
  // flags are cleared. Both end as false, whatever they were before.
  editor.numericInput = true;
  editor.byteCodes = true;
  runAdaptation(machine, editor);
  editor.numericInput = false;
  editor.byteCodes = false;
  clearScreen(machine);
}

}  // namespace printing

/*
 * Asks the user for a form's basic data, either the drive alone with a single key or name, drive,
 * page count and kind in a full-screen dialog. formDialog runs the field editors one after the
 * other; each draws its question, repeats it until the input is acceptable and then stores the
 * value straight into the form. An editor returns false on ESC, which ends the whole dialog, and
 * values accepted before that stay in the form. If the user does not confirm at the end, the round
 * starts again with the values just entered as defaults.
 */
#include "form_dialogs/form_dialog.h"

#include <string>

#include "dialog_kit/line_editor.h"
#include "dialog_kit/screen_frame.h"
#include "frame/text.h"
#include "platform/keys.h"
#include "storage/form_header.h"

namespace form_dialogs {
namespace {

using dialog_kit::Ink;
using frame::CurrentForm;
using frame::DialogState;
using frame::Machine;

constexpr int kTextColumn = 18;

// Changes only a to z, so c becomes C while digits, blanks and umlauts come back as they are.
char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDriveLetter(char c) { return c >= 'A' && c <= 'F'; }

// A one-digit field; a blank shows for 0.
std::string digitField(int value) { return value >= 1 && value <= 9 ? std::to_string(value) : " "; }

// Clears the whole screen, so it has to run before the editors draw their questions in each round.
void drawTitle(Machine& machine, frame::InsertMode insertMode) {
  dialog_kit::selectNormal(machine);
  machine.screen.clear();
  machine.screen.writeAt(1, 71, std::string("INSERT:") + frame::insertModeText(insertMode));
  dialog_kit::selectInverse(machine);
  dialog_kit::writeText(machine, 4, 21, "Bitte  gewünschte  Werte  eingeben oder");
  dialog_kit::writeText(machine, 5, 21, "vorgegebene Werte mit ENTER übernehemen");
}

// Works on a copy, so header.formName changes only once a name is accepted. The cast to unsigned
// char matters: a CP437 umlaut such as ä is 132, which as a signed char would be negative and be
// refused as a control character.
bool editName(Machine& machine, frame::FormHeader& header, DialogState& dialog) {
  dialog_kit::selectNormal(machine);
  dialog_kit::writeText(machine, 8, kTextColumn, "Formularname : ");
  dialog_kit::inverseBar(machine, "ESC:Abbruch              max 16 Zeichen, Groß-/Kleinschrift und Umlaute möglich");
  std::string name = header.formName;
  // A name must start with a printable character: blanks and control
  // characters in front are sent back.
  do {
    if (!dialog_kit::editDialogField(machine, dialog, 8, 33, name)) return false;
  } while (static_cast<unsigned char>(name[0]) < 33);
  header.formName = name;
  return true;
}

// In change mode the drive is only displayed and no key is read, so this step cannot be cancelled
// there. Otherwise the field is asked again until its upper-case letter is A to F, and only then
// does form.dataDrive change.
bool editDrive(Machine& machine, CurrentForm& form, DialogState& dialog, FormDialogMode mode) {
  dialog_kit::selectNormal(machine);
  dialog_kit::writeText(machine, 10, kTextColumn, "Diskettenlaufwerk für Daten (A-F) : ");
  dialog_kit::inverseBar(machine, "Auf dem angegebenen Diskettenlaufwerk werden Ihre Formular-Entwürfe gesichert");
  if (mode == FormDialogMode::change) {
    // A form stays on the drive it was loaded from.
    dialog_kit::selectNormal(machine);
    machine.screen.writeAt(10, 55, std::string(1, form.dataDrive));
  } else {
    std::string drive(1, form.dataDrive);
    for (;;) {
      if (!dialog_kit::editDialogField(machine, dialog, 10, 55, drive)) return false;
      drive[0] = upperCase(drive[0]);
      machine.screen.writeAt(10, 55, drive);  // shown as it is taken
      if (isDriveLetter(drive[0])) break;
    }
    form.dataDrive = drive[0];
  }
  // The empty text takes the drive hint away before the next question.
  dialog_kit::inverseBar(machine, "");
  return true;
}

// The field starts with one character, a digit or a blank. Input whose leading number is below 1
// is asked again, so 0 never reaches the header.
bool editPageCount(Machine& machine, frame::FormHeader& header, DialogState& dialog) {
  dialog_kit::selectNormal(machine);
  dialog_kit::writeText(machine, 12, kTextColumn, "Seitenanzahl : ");
  std::string count = digitField(header.pageCount);
  do {
    if (!dialog_kit::editDialogField(machine, dialog, 12, 33, count)) return false;
  } while (frame::leadingNumber(count) < 1);
  header.pageCount = static_cast<int>(frame::leadingNumber(count));
  return true;
}

bool editKind(Machine& machine, frame::FormHeader& header, DialogState& dialog) {
  dialog_kit::selectNormal(machine);
  dialog_kit::writeText(machine, 14, kTextColumn, "--------------------------------------------");
  dialog_kit::writeText(machine, 16, kTextColumn, "1. Gedrucktes Formular, zB. Behördenvordruck");
  dialog_kit::writeText(machine, 19, kTextColumn, "2. Eigener Formular-Entwurf auf Leerblatt");
  for (const auto& [row, word] : {std::pair{17, "nicht"}, std::pair{20, "mit"}}) {
    dialog_kit::writePieces(
        machine, row, kTextColumn,
        {{Ink::form, "   (Formulartexte werden "}, {Ink::frame, word}, {Ink::form, " ausgedruckt)"}});
  }
  dialog_kit::writeText(machine, 22, 21, "1 oder 2 eingeben : ");
  // The kind shows as the digit it is stored as.
  std::string kind = digitField(storage::optionLetter(header.formKind) - '0');
  auto chosen = header.formKind;
  do {
    if (!dialog_kit::editDialogField(machine, dialog, 22, 41, kind)) return false;
    // Input that is not exactly one character is looked up as a blank; the loop goes on until the
    // result is a known kind, and the header is not touched before.
    chosen = storage::optionOfLetter<frame::FormKind>(kind.size() == 1 ? kind[0] : ' ');
  } while (!chosen.known());
  header.formKind = chosen;
  return true;
}

}  // namespace

// Takes a single key without Enter, in either case. Keys other than ESC and the six letters are
// ignored, and ESC leaves form.dataDrive as it was.
std::optional<char> askDataDrive(Machine& machine, CurrentForm& form) {
  dialog_kit::clearRows(machine, 13, 24);
  dialog_kit::showMessage(machine, 1,
                          {{Ink::inverse, "ESC=Abbruch"},
                           {Ink::form, "  "},
                           {Ink::inverse, "In welchem Disk-Laufwerk befinden sich die FORMULAR-Dateien (A-F) ?"}});
  for (;;) {
    const auto key = machine.console.waitKey();
    // The code of an extended key does not stand for a character, so it must not be compared with
    // the letters below.
    if (key.extended) continue;
    if (key.code == platform::keycode::escape) return std::nullopt;
    const char letter = upperCase(static_cast<char>(key.code));
    if (!isDriveLetter(letter)) continue;
    form.dataDrive = letter;
    dialog_kit::clearMessage(machine);
    dialog_kit::showWaitMessage(machine, 25, 0);
    return letter;
  }
}

frame::DialogResult formDialog(Machine& machine, CurrentForm& form, DialogState& dialog, FormDialogMode mode) {
  // The editor state belongs to the caller and may still be set to numbers from an earlier field;
  // the name needs letters.
  dialog.editor.numericInput = false;
  // The && chain fixes the order of the questions and stops at the first ESC. In change mode the
  // page count is skipped and counts as answered.
  const auto allEdited = [&] {
    return editName(machine, form.header, dialog) && editDrive(machine, form, dialog, mode) &&
           (mode != FormDialogMode::newForm || editPageCount(machine, form.header, dialog)) &&
           editKind(machine, form.header, dialog);
  };
  do {
    drawTitle(machine, dialog.editor.insertMode);
    if (!allEdited()) return frame::DialogResult::cancelled;
  } while (!dialog_kit::allEntriesConfirmed(machine));
  return frame::DialogResult::done;
}

}  // namespace form_dialogs

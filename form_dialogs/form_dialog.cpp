#include "form_dialogs/form_dialog.h"

#include <string>

#include "dialog_kit/line_editor.h"
#include "dialog_kit/screen_frame.h"
#include "frame/text.h"
#include "platform/keys.h"

namespace form_dialogs {
namespace {

using dialog_kit::Ink;
using frame::ProgramState;

constexpr int kTextColumn = 18;

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDriveLetter(char c) { return c >= 'A' && c <= 'F'; }

// A one-digit field; a blank shows for 0.
std::string digitField(int value) { return value >= 1 && value <= 9 ? std::to_string(value) : " "; }

void drawTitle(ProgramState& state) {
  dialog_kit::selectNormal(state);
  state.screen.clear();
  state.screen.writeAt(1, 71, std::string("INSERT:") + frame::insertModeText(state.editor.insertMode));
  dialog_kit::selectInverse(state);
  dialog_kit::writeText(state, 4, 21, "Bitte  gewünschte  Werte  eingeben oder");
  dialog_kit::writeText(state, 5, 21, "vorgegebene Werte mit ENTER übernehemen");
}

bool editName(ProgramState& state) {
  dialog_kit::selectNormal(state);
  dialog_kit::writeText(state, 8, kTextColumn, "Formularname : ");
  dialog_kit::inverseBar(state, "ESC:Abbruch              max 16 Zeichen, Groß-/Kleinschrift und Umlaute möglich");
  std::string name = state.header.formName;
  // A name must start with a printable character: blanks and control
  // characters in front are sent back.
  do {
    if (!dialog_kit::editDialogField(state, state, 8, 33, name)) return false;
  } while (static_cast<unsigned char>(name[0]) < 33);
  state.header.formName = name;
  return true;
}

bool editDrive(ProgramState& state, FormDialogMode mode) {
  dialog_kit::selectNormal(state);
  dialog_kit::writeText(state, 10, kTextColumn, "Diskettenlaufwerk für Daten (A-F) : ");
  dialog_kit::inverseBar(state, "Auf dem angegebenen Diskettenlaufwerk werden Ihre Formular-Entwürfe gesichert");
  if (mode == FormDialogMode::change) {
    // A form stays on the drive it was loaded from.
    dialog_kit::selectNormal(state);
    state.screen.writeAt(10, 55, std::string(1, state.dataDrive));
  } else {
    std::string drive(1, state.dataDrive);
    for (;;) {
      if (!dialog_kit::editDialogField(state, state, 10, 55, drive)) return false;
      drive[0] = upperCase(drive[0]);
      state.screen.writeAt(10, 55, drive);  // shown as it is taken
      if (isDriveLetter(drive[0])) break;
    }
    state.dataDrive = drive[0];
  }
  dialog_kit::inverseBar(state, "");
  return true;
}

bool editPageCount(ProgramState& state) {
  dialog_kit::selectNormal(state);
  dialog_kit::writeText(state, 12, kTextColumn, "Seitenanzahl : ");
  std::string count = digitField(state.header.pageCount);
  do {
    if (!dialog_kit::editDialogField(state, state, 12, 33, count)) return false;
  } while (frame::leadingNumber(count) < 1);
  state.header.pageCount = static_cast<int>(frame::leadingNumber(count));
  return true;
}

bool editKind(ProgramState& state) {
  dialog_kit::selectNormal(state);
  dialog_kit::writeText(state, 14, kTextColumn, "--------------------------------------------");
  dialog_kit::writeText(state, 16, kTextColumn, "1. Gedrucktes Formular, zB. Behördenvordruck");
  dialog_kit::writeText(state, 19, kTextColumn, "2. Eigener Formular-Entwurf auf Leerblatt");
  for (const auto& [row, word] : {std::pair{17, "nicht"}, std::pair{20, "mit"}}) {
    dialog_kit::writePieces(
        state, row, kTextColumn,
        {{Ink::form, "   (Formulartexte werden "}, {Ink::frame, word}, {Ink::form, " ausgedruckt)"}});
  }
  dialog_kit::writeText(state, 22, 21, "1 oder 2 eingeben : ");
  std::string kind = digitField(state.header.formKind);
  do {
    if (!dialog_kit::editDialogField(state, state, 22, 41, kind)) return false;
  } while (kind != "1" && kind != "2");
  state.header.formKind = kind[0] - '0';
  return true;
}

}  // namespace

std::optional<char> askDataDrive(ProgramState& state) {
  dialog_kit::clearRows(state, 13, 24);
  dialog_kit::showMessage(state, 1,
                          {{Ink::inverse, "ESC=Abbruch"},
                           {Ink::form, "  "},
                           {Ink::inverse, "In welchem Disk-Laufwerk befinden sich die FORMULAR-Dateien (A-F) ?"}});
  for (;;) {
    const auto key = state.console.waitKey();
    if (key.extended) continue;
    if (key.code == platform::keycode::escape) return std::nullopt;
    const char letter = upperCase(static_cast<char>(key.code));
    if (!isDriveLetter(letter)) continue;
    state.dataDrive = letter;
    dialog_kit::clearMessage(state);
    dialog_kit::showWaitMessage(state, 25, 0);
    return letter;
  }
}

frame::DialogResult formDialog(ProgramState& state, FormDialogMode mode) {
  state.editor.numericInput = false;
  const auto allEdited = [&] {
    return editName(state) && editDrive(state, mode) && (mode != FormDialogMode::newForm || editPageCount(state)) &&
           editKind(state);
  };
  do {
    drawTitle(state);
    if (!allEdited()) return frame::DialogResult::cancelled;
  } while (!dialog_kit::allEntriesConfirmed(state));
  return frame::DialogResult::done;
}

}  // namespace form_dialogs

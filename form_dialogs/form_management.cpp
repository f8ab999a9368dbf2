/*
 * Carries out the start menu's work on stored forms: loading one to fill it in, duplicating one
 * and deleting one. The storage functions do the file work, while the code here asks the
 * questions, passes on the choice and turns each outcome into a message. Filling in and
 * duplicating both go through loadForm, which makes the chosen form the current one; deleting only
 * picks a list entry and never loads it. ProgramState is passed several times in one call because
 * it serves as machine, current form and dialog state at once.
 */
#include "form_dialogs/form_management.h"

#include <string>
#include <string_view>

#include "dialog_kit/line_editor.h"
#include "dialog_kit/screen_frame.h"
#include "form_dialogs/form_choice.h"
#include "form_dialogs/form_dialog.h"
#include "frame/drive_lock.h"
#include "frame/state.h"
#include "frame/text.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_management.h"

namespace form_dialogs {
namespace {

// Row 25: the form is in another user's hands; after a key the caller
// goes back to the start menu.
void showFormInUse(frame::Machine& machine) {
  // warnAndWait holds the message until a key is pressed, so callers can return right after it.
  dialog_kit::warnAndWait(machine, "Formular wird gerade von einem anderen Benutzer bearbeitet !  Taste drücken !", 1);
}

using dialog_kit::Ink;
using frame::ProgramState;
using platform::LockKind;
using storage::AddedForm;
using storage::FormChoice;
using storage::LoadedForm;
using storage::NewForm;

// Row 25 cleared, then "Formular Nr. n " and what happens to it, inverse.
void announce(frame::Machine& machine, int listNumber, const char* what) {
  const std::string number = frame::formatNumber(listNumber);
  dialog_kit::showMessage(machine, 25, {{Ink::inverse, "Formular Nr."}, {Ink::inverse, number}, {Ink::inverse, what}});
  // Goes back to normal colours so that later output does not come out inverse.
  dialog_kit::selectNormal(machine);
}

void showConversionNotice(frame::Machine& machine) {
  dialog_kit::clearRows(machine, 24, 25);
  dialog_kit::writeText(machine, 24, 1, "Es wurde ein Formular einer älteren Programmversion konvertiert !");
  dialog_kit::writeText(machine, 25, 1, "Aufruf bitte Wiederholen !               Drücken Sie eine Taste !");
  machine.console.beep();
  // Without this wait the start menu could cover the notice before it is read.
  machine.console.waitKey();
}

// The duplicate's name, from 16 blanks; like every form name it must start
// with a printable character. False on ESC.
bool askDuplicateName(frame::Machine& machine, frame::FormHeader& header, frame::DialogState& dialog) {
  // The prompt is 61 characters long and starts in column 1, so the input field begins in column
  // 62. A longer text would run into it.
  dialog_kit::showMessage(machine, 1,
                          {{Ink::inverse, "Namen zum Abspeichern des duplizierten Formulares eingeben : "}});
  std::string name(storage::kFormNameWidth, ' ');
  do {
    if (!dialog_kit::editDialogField(machine, dialog, 25, 62, name)) return false;
  } while (static_cast<unsigned char>(name[0]) < 33);
  // The header is changed only after a name is accepted; ESC leaves the loaded form's own name in
  // place.
  header.formName = name;
  return true;
}

}  // namespace

bool askDriveBelowMenu(frame::Machine& machine, frame::CurrentForm& form) {
  dialog_kit::clearRows(machine, 16, 24);
  return askDataDrive(machine, form).has_value();
}

// Only reports; the caller decides what happens to the form that was not created.
void showDirectoryFull(frame::Machine& machine) {
  dialog_kit::warnAndWait(machine, "Formularverzeichnis voll, Formular nicht angelegt !  Bitte Taste drücken !", 1);
}

// Runs in three steps: choose from the list, announce, open. The caller gets a value only if the
// form is open; otherwise the reason, where there is one to tell, has already been shown and
// acknowledged, so callers just return.
std::optional<LoadedForm> loadForm(frame::Machine& machine, frame::CurrentForm& form, frame::DialogState& dialog,
                                   std::optional<LockKind> formLock) {
  const std::optional<FormChoice> choice =
      chooseForm(machine, form.dataDrive, dialog, "Nr. des zu ladenden Formulares eingeben ==>", 56).chosen;
  if (!choice) return std::nullopt;
  announce(machine, choice->listNumber, " wird geladen !");
  const storage::OpenedForm opened = storage::openChosenForm(machine, form, *choice, formLock);
  if (opened.form) return opened.form;
  using Problem = storage::OpenedForm::Problem;
  if (opened.problem == Problem::inUse) showFormInUse(machine);
  // A header that could not be read for a device the user gave up on is
  // not a damaged one: such a run opened nothing and found no problem.
  if (opened.problem == Problem::damaged)
    dialog_kit::warnAndWait(machine, "Formulardatei beschädigt - Formular nicht geladen !  Taste drücken !", 1);
  if (opened.problem == Problem::notSaved) dialog_kit::warnDataNotSaved(machine);
  return std::nullopt;
}

// Purely informative: it returns no answer, so the caller goes on whatever key is pressed. The
// screen is left empty and has to be drawn again.
void showRecordsWarning(frame::Machine& machine) {
  static constexpr struct {
    int row;
    const char* text;
  } kLines[] = {
      {2, "     Sie haben bereits zu diesem Formular einen Datensatz abgespeichert !"},
      {5, "  Veränderungen der Eintragsfelder können die Struktur der Datei und somit die"},
      {6, "  Zuordnung der  Datensätze zu den  entsprechenden Eintragsfeldern zerstören !"},
      {8, "  Trotzdem können Sie  Veränderungen am  Formular  vornehmen wenn Sie folgende"},
      {9, "  Punkte beachten :"},
      {11, "  1. Eintragsfelder nicht vertauschen"},
      {13, "  2. Anzahl der Eintragsfelder darf nicht verändert werden"},
      {15, "  3. Gesamtlänge aller Eintragsfelder darf nur um max. 10 % vergrößert werden"},
      {17, "  4. Eintragsfelder dürfen ohne Einschränkungen verkürzt werden"},
      {19, "  5. Eintragsfelder dürfen ohne Einschränkungen verschoben werden"},
      {21, "  6. Texte, Vorgabetexte, Feldangaben sowie Steuerzeichen dürfen ohne"},
      {22, "     Einschränkungen verändert werden"},
  };
  dialog_kit::selectNormal(machine);
  machine.screen.clear();
  for (const auto& line : kLines) dialog_kit::writeText(machine, line.row, 1, line.text);
  // The line character takes three bytes in UTF-8, so it is converted to its single CP437 byte
  // first, which can then be repeated. It runs from column 6 to 74, beneath the heading in row 2.
  machine.screen.writeAt(3, 1, std::string(5, ' ') + std::string(69, frame::cp("═")[0]));
  dialog_kit::waitOnContinueBar(machine);
  machine.screen.clear();
}

bool selectFormForFilling(ProgramState& state) {
  if (!askDriveBelowMenu(state, state)) return false;
  // Shared: others may fill it in too, nobody may design or delete it.
  const std::optional<LoadedForm> form = loadForm(state, state, state, LockKind::shared);
  if (!form) return false;
  if (form->converted) {
    showConversionNotice(state);
    return false;
  }
  return true;
}

// The source is loaded first, so its settings are in state.header when the new name is written
// over the old one. That header then serves the duplicate. ESC at any of the questions ends the
// work before a file is created.
void duplicateForm(ProgramState& state) {
  if (!askDriveBelowMenu(state, state)) return;
  if (!loadForm(state, state, state)) return;
  // A copy, not a reference: addNewForm works on the same state, and the callback must still name
  // the source whatever happens to formBaseName.
  const std::string sourceBaseName = state.formBaseName;
  if (!askDuplicateName(state, state.header, state)) return;

  // The duplicate has the same fields, so the e-invoice profile goes with it.
  const AddedForm duplicate = storage::addNewForm(state, state, [&](frame::Transaction& files, const NewForm& form) {
    // Not every form has an .ERE file. Without one the layout copy alone decides success; with
    // one, both copies must succeed for the callback to return true.
    const bool hasProfile = files.exists(storage::formFileName(state.dataDrive, sourceBaseName, ".ERE"));
    return storage::copyLayoutFile(files, state.dataDrive, sourceBaseName, form.baseName) &&
           (!hasProfile || storage::copyFormFile(files, state.dataDrive, sourceBaseName, form.baseName, ".ERE"));
  });
  // Released whatever the outcome, and before the messages below, which wait for a key; otherwise
  // other users would be kept out while one is being read.
  state.formLock.release();
  if (duplicate.outcome == AddedForm::Outcome::directoryFull) showDirectoryFull(state);
  if (duplicate.outcome == AddedForm::Outcome::notSaved) dialog_kit::warnDataNotSaved(state);
  // Also reached after a failure, so the next work on a form starts at page 1 either way.
  state.currentPage = 1;
}

void deleteForm(ProgramState& state) {
  if (!askDataDrive(state, state)) return;
  // The whole prompt is kept, not just the choice, because the typed characters are shown again in
  // the question below.
  const FormPrompt prompt =
      chooseForm(state, state.dataDrive, state, "Nr. des zu löschenden Formulares eingeben ==>", 58);
  if (!prompt.chosen) return;
  const FormChoice& choice = *prompt.chosen;
  dialog_kit::inverseBar(state, "Formular Nr.");
  // The typed characters are already in the screen's character set and go out unchanged, while the
  // literal after them is UTF-8 and needs cp().
  state.screen.write(prompt.typed);  // as typed, CP437
  state.screen.write(frame::cp(" löschen ? (j/n), auch Ihre Feldeingaben werden gelöscht !"));
  const auto answer = state.console.waitKey();
  // Only j or J deletes. Any other key, Enter and ESC included, counts as no, and the question is
  // not repeated.
  if (!answer.isCharacter('j') && !answer.isCharacter('J')) return;
  announce(state, choice.listNumber, " wird gelöscht !");

  const storage::FormRemoval removal = storage::deleteChosenForm(state, state, choice);
  // A form that is already gone needs no message, since what the user wanted is the case.
  if (removal.gone) return;
  // The lock is looked at before removed, so a form in use gets its own message instead of the
  // general one about unsaved data.
  if (removal.formLock == frame::FormLock::inUse)
    showFormInUse(state);
  else if (!removal.removed)
    dialog_kit::warnDataNotSaved(state);
}

}  // namespace form_dialogs

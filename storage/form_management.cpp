#include "storage/form_management.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "frame/drive_lock.h"
#include "frame/line_editor.h"
#include "frame/screen_frame.h"
#include "frame/text.h"
#include "platform/keys.h"
#include "storage/form_dialog.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/records.h"

namespace storage {
namespace {

using frame::ProgramState;
using frame::selectInverse;
using frame::selectNormal;
using frame::writeText;
using platform::LockKind;

// The older program version wrote the block only up to the last macro label.
constexpr std::size_t kOlderHeaderEnd = 416;
constexpr std::size_t kRecordLengthOffset = 489;
constexpr std::size_t kRecordLengthEnd = kHeaderBytes - 2;  // before the CR LF

constexpr std::string_view kFormExtensions[] = {".PCH", ".TXT", ".DAT"};

// Row 25 cleared, then "Formular Nr. n " and what happens to it, inverse.
void announce(frame::Machine& machine, int listNumber, const char* what) {
  frame::clearRows(machine, 25, 25);
  selectInverse(machine);
  writeText(machine, 25, 25, "Formular Nr." + frame::formatNumber(listNumber) + what);
  selectNormal(machine);
}

// A form without records gets the record length of its present layout. A
// header of the older version is completed to the full block on the way:
// what it has stays, the rest up to the record length becomes blanks.
// False when the layout could not be read or the write failed.
bool storeRecordLength(ProgramState& state, std::uint64_t headerLength) {
  const long stored = state.header.recordLength;
  if (!takeLayoutRecordLength(state)) return false;
  const std::string block = buildHeaderBlock(state.header);
  if (headerLength >= kHeaderBytes) {
    // Written only when it changed: a write-protected form can be filled.
    if (state.header.recordLength == stored) return true;
    return state.files
        .writeAt(headerFileName(state), kRecordLengthOffset,
                 std::string_view(block).substr(kRecordLengthOffset, kRecordLengthEnd - kRecordLengthOffset))
        .ok();
  }
  const auto from = static_cast<std::size_t>(std::min<std::uint64_t>(headerLength, kOlderHeaderEnd));
  const std::string tail = std::string(kOlderHeaderEnd - from, ' ') + block.substr(kOlderHeaderEnd);
  return state.files.writeAt(headerFileName(state), from, tail).ok();
}

void showConversionNotice(frame::Machine& machine) {
  frame::clearRows(machine, 24, 25);
  writeText(machine, 24, 1, "Es wurde ein Formular einer älteren Programmversion konvertiert !");
  writeText(machine, 25, 1, "Aufruf bitte Wiederholen !               Drücken Sie eine Taste !");
  machine.console.beep();
  machine.console.waitKey();
}

// The duplicate's name, from 16 blanks; like every form name it must start
// with a printable character. False on ESC.
bool askDuplicateName(ProgramState& state) {
  frame::clearRows(state, 25, 25);
  selectInverse(state);
  writeText(state, 25, 1, "Namen zum Abspeichern des duplizierten Formulares eingeben : ");
  std::string name(kFormNameWidth, ' ');
  do {
    if (!frame::editDialogField(state, 25, 62, name)) return false;
  } while (static_cast<unsigned char>(name[0]) < 33);
  state.header.formName = name;
  return true;
}

// The list number of the chosen form now: forms deleted by other users
// since the list was shown move it up. 0 when it is gone. A damaged entry
// without a form number keeps the number it was chosen by.
int listNumberNow(ProgramState& state, const FormChoice& choice) {
  return choice.formNumber < 1 ? choice.listNumber : currentListNumber(state, choice.formNumber);
}

}  // namespace

bool removeFormFiles(ProgramState& state, std::string_view baseName) {
  // A damaged entry without a base name names no file of the form.
  if (baseName.empty()) return true;
  // Missing files are passed over: a form without records has no record file.
  bool removed = true;
  for (const auto extension : kFormExtensions) {
    const std::string name = formFileName(state.dataDrive, baseName, extension);
    if (state.files.exists(name)) removed = state.files.remove(name).ok() && removed;
  }
  return removed;
}

bool storeNewForm(ProgramState& state, const NewForm& form, const std::function<bool()>& writeLayout) {
  if (!form.added()) return false;
  state.formBaseName = form.baseName;
  state.listNumber = form.listNumber;
  return removeFormFiles(state, form.baseName) && writeLayout() && writeHeaderBlock(state, /*hasRecords=*/false) &&
         listForm(state, form, state.header.formName);
}

AddedForm addNewForm(ProgramState& state, const std::function<bool(const NewForm&)>& writeLayout) {
  AddedForm added = frame::underDriveLock(state, LockKind::exclusive, [&] {
    AddedForm attempt{AddedForm::Outcome::directoryFull, planForm(state, state.header.formName)};
    if (!attempt.form.added()) return attempt;
    // A new number is nobody's; the lock keeps the form to its designer.
    if (frame::takeFormLock(state, attempt.form.formNumber, LockKind::exclusive) != frame::FormLock::taken ||
        !storeNewForm(state, attempt.form, [&] { return writeLayout(attempt.form); })) {
      state.formLock.release();
      attempt.outcome = AddedForm::Outcome::notSaved;
      return attempt;
    }
    attempt.outcome = AddedForm::Outcome::stored;
    return attempt;
  });
  // A directory the user gave up reading is not known to be full.
  if (added.outcome == AddedForm::Outcome::directoryFull && state.errorPolicy.gaveUp())
    added.outcome = AddedForm::Outcome::gaveUp;
  return added;
}

bool askDriveBelowMenu(ProgramState& state) {
  frame::clearRows(state, 16, 24);
  return askDataDrive(state) != ' ';
}

void showDirectoryFull(frame::Machine& machine) {
  frame::warnAndWait(machine, "Formularverzeichnis voll, Formular nicht angelegt !  Bitte Taste drücken !", 1);
}

LoadedForm loadForm(ProgramState& state) {
  const FormChoice choice = chooseForm(state, "Nr. des zu ladenden Formulares eingeben ==>", 56);
  if (choice.cancelled()) return {};
  announce(state, choice.listNumber, " wird geladen !");

  // Entry, header and the record length written into it belong together;
  // the lock is not held while a message waits for the user.
  enum class Problem { none, damaged, notSaved };
  // What this attempt found: one whose lock was not had found nothing.
  struct Loading {
    LoadedForm form;
    Problem problem = Problem::none;
  };
  const Loading loading = frame::underDriveLock(state, LockKind::exclusive, [&] {
    Loading attempt;
    const int listNumber = listNumberNow(state, choice);
    if (listNumber == 0) return attempt;
    const DirectoryEntry entry = readEntry(state, listNumber);
    state.listNumber = listNumber;
    state.formBaseName = entry.baseName;
    completeFormFiles(state, entry);
    if (!finishRecordSwitch(state)) return attempt;  // the error policy has told the user
    if (!headerFileUsable(state)) {
      attempt.problem = Problem::damaged;
      return attempt;
    }
    const std::uint64_t headerLength = readFormHeader(state);  // the name comes from the entry
    LoadedForm& form = attempt.form;
    form.formNumber = entry.formNumber;
    form.hasRecords = headerLength > kHeaderBytes;
    // A form whose header could not take its record length is not opened:
    // records saved with the wrong length would overlap.
    if (!form.hasRecords && !storeRecordLength(state, headerLength)) {
      attempt.problem = Problem::notSaved;
      return attempt;
    }
    form.converted = !form.hasRecords && headerLength < kHeaderBytes;
    form.loaded = true;
    return attempt;
  });
  if (loading.form.loaded) return loading.form;
  // A header that could not be read for a device the user gave up on is
  // not a damaged one.
  if (loading.problem == Problem::damaged && !state.errorPolicy.gaveUp())
    frame::warnAndWait(state, "Formulardatei beschädigt - Formular nicht geladen !  Taste drücken !", 1);
  if (loading.problem == Problem::notSaved) frame::warnDataNotSaved(state);
  state.cancelFlag = 'j';
  return {};
}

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
  selectNormal(machine);
  machine.screen.clear();
  for (const auto& line : kLines) writeText(machine, line.row, 1, line.text);
  machine.screen.writeAt(3, 1, std::string(5, ' ') + std::string(69, frame::cp("═")[0]));
  inverseBar(machine, "  W E I T E R = eine Taste drücken !");
  machine.console.waitKey();
  selectNormal(machine);
  machine.screen.clear();
}

bool selectFormForFilling(ProgramState& state) {
  if (!askDriveBelowMenu(state)) return false;
  const LoadedForm form = loadForm(state);
  if (!form.loaded) return false;
  if (form.converted) {
    showConversionNotice(state);
    return false;
  }
  return frame::holdForm(state, form.formNumber, LockKind::shared);
}

void duplicateForm(ProgramState& state) {
  if (!askDriveBelowMenu(state)) return;
  if (!loadForm(state).loaded) return;
  const std::string sourceBaseName = state.formBaseName;
  if (!askDuplicateName(state)) return;

  const AddedForm duplicate =
      addNewForm(state, [&](const NewForm& form) { return copyLayoutFile(state, sourceBaseName, form.baseName); });
  state.formLock.release();
  if (duplicate.outcome == AddedForm::Outcome::directoryFull) showDirectoryFull(state);
  if (duplicate.outcome == AddedForm::Outcome::notSaved) frame::warnDataNotSaved(state);
  state.currentPage = 1;
}

void deleteForm(ProgramState& state) {
  if (askDataDrive(state) == ' ') return;
  const FormChoice choice = chooseForm(state, "Nr. des zu löschenden Formulares eingeben ==>", 58);
  if (choice.cancelled()) return;
  inverseBar(state, "Formular Nr.");
  state.screen.write(choice.typed);  // as typed, CP437
  state.screen.write(frame::cp(" löschen ? (j/n), auch Ihre Feldeingaben werden gelöscht !"));
  const auto answer = state.console.waitKey();
  if (!answer.isCharacter('j') && !answer.isCharacter('J')) return;
  announce(state, choice.listNumber, " wird gelöscht !");

  struct Removal {
    bool gone = false;  // another user deleted it already
    frame::FormLock formLock = frame::FormLock::failed;
    bool removed = false;
    std::string baseName;
  };
  const Removal removal = frame::underDriveLock(state, LockKind::exclusive, [&] {
    Removal attempt;
    const int listNumber = listNumberNow(state, choice);
    attempt.gone = listNumber == 0;
    if (attempt.gone) return attempt;
    // Nobody may be designing or filling in the form that goes.
    attempt.formLock = frame::takeFormLock(state, choice.formNumber, LockKind::exclusive);
    if (attempt.formLock == frame::FormLock::taken) {
      // The entry goes first: a stop after it leaves only unlisted files,
      // never a listed form without its files.
      const DirectoryEntry entry = readEntry(state, listNumber);
      attempt.baseName = entry.baseName;
      // An entry that could not be read names none of the files; taking it
      // out would leave them behind for good.
      attempt.removed = entry.formNumber == choice.formNumber && removeEntry(state, listNumber);
    }
    state.formLock.release();
    return attempt;
  });
  if (removal.gone) return;
  // Unlisted now, so nobody else opens them: their removal is an operation
  // of its own, tried again on its own.
  if (removal.removed)
    frame::underDriveLock(state, LockKind::exclusive, [&] { return removeFormFiles(state, removal.baseName); });
  if (removal.formLock == frame::FormLock::inUse)
    frame::showFormInUse(state);
  else if (!removal.removed)
    frame::warnDataNotSaved(state);
}

}  // namespace storage

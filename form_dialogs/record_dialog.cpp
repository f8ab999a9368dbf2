#include "form_dialogs/record_dialog.h"

#include <algorithm>
#include <string>

#include "dialog_kit/line_editor.h"
#include "dialog_kit/screen_frame.h"
#include "frame/text.h"
#include "storage/form_files.h"
#include "storage/records.h"

namespace form_dialogs {
namespace {

using dialog_kit::Ink;
using dialog_kit::Piece;
using frame::CurrentForm;
using frame::Machine;
using frame::RecordNameEntry;
using storage::kRecordNameWidth;

constexpr int kMessageRow = 23;
constexpr int kNameColumn = 63;

// The name field of row 23 in inverse colours: 16 blanks, then the name.
void showNameField(frame::Machine& machine, std::string_view name) {
  dialog_kit::selectInverse(machine);
  machine.screen.writeAt(kMessageRow, kNameColumn, std::string(kRecordNameWidth, ' '));
  machine.screen.writeAt(kMessageRow, kNameColumn, name);
  dialog_kit::selectNormal(machine);
}

// False when the user left the name with ESC.
bool askForName(Machine& machine, frame::LineEditorState& editor, std::string& name) {
  dialog_kit::clearRows(machine, 23, 25);
  dialog_kit::writePieces(machine, 23, 1, {{Ink::header, "Bitte Namen des Eintrages (Datensatz) eingeben : "}});
  dialog_kit::writePieces(
      machine, 24, 1,
      {{Ink::frame, "(max. 16 Zeichen auch Umlaute möglich, keine Laufwerks- oder Pfadangaben machen)"}});
  machine.screen.moveTo(23, 63);
  return !dialog_kit::editLine(machine, editor, name).isCharacter(platform::keycode::escape);
}

void showChoices(frame::Machine& machine) {
  constexpr Piece kChoices[] = {
      {Ink::header, "ESC:"},   {Ink::frame, "Abbruch     "},
      {Ink::header, "ENTER:"}, {Ink::frame, "Datensatz laden     "},
      {Ink::header, "s:"},     {Ink::frame, "weitersuchen     "},
      {Ink::header, "l:"},     {Ink::frame, "Datensatz löschen"},
  };
  dialog_kit::writePieces(machine, 24, 1, kChoices);
  dialog_kit::selectNormal(machine);
  dialog_kit::writeText(machine, 25, 1, "Bitte ESC, ENTER, s oder l drücken !");
}

void waitText(frame::Machine& machine, const char* utf8Text) {
  dialog_kit::showMessage(machine, 1, {{Ink::form, utf8Text}});
}

// The end of every way but ESC and loading.
void awaitKeyToEnd(frame::Machine& machine) {
  dialog_kit::clearRows(machine, 24, 25);
  dialog_kit::writeText(machine, 25, 1, "Bitte drücken Sie eine Taste !");
  machine.console.waitKey();
}

// What the user does with a found entry; true when it was loaded.
bool actOnFound(Machine& machine, CurrentForm& form, const std::string& name) {
  showChoices(machine);
  for (;;) {
    const auto key = machine.console.waitKey();
    if (key.extended) continue;
    if (key.code == platform::keycode::escape) return false;
    if (key.code == platform::keycode::enter) {
      waitText(machine, "Eintrag (Datensatz wird geladen) !        Bitte warten !");
      // What the user typed on this page is in Feld.tmp too, so a field the
      // record does not fill keeps what the screen showed.
      if (!storage::saveEntryPage(machine.files, form)) {
        dialog_kit::warnDataNotSaved(machine);
        return false;
      }
      // A load whose reads were given up, or of a record deleted or
      // replaced by another user meanwhile, changed nothing. One whose
      // writes failed half way has changed some pages: page 1 is then
      // shown as the entry file holds it, as after a whole load.
      const storage::RecordLoad load = storage::loadRecord(machine, form, *form.records.found);
      if (load.gone) {
        dialog_kit::clearRows(machine, kMessageRow, kMessageRow);
        dialog_kit::writePieces(machine, kMessageRow, 1, {{Ink::header, "Datensatz wurde inzwischen gelöscht !"}});
        awaitKeyToEnd(machine);
        return false;
      }
      return load.written;
    }
    switch (frame::lowerCase(static_cast<char>(key.code))) {
      case 's':
        if (findAndShowRecord(machine, form, name, /*continueSearch=*/true)) continue;
        awaitKeyToEnd(machine);
        return false;
      case 'l':
        waitText(machine, "Eintrag (Datensatz wird gelöscht) !        Bitte warten !");
        deleteAndShowRecord(machine, form, *form.records.found);  // it tells on row 23 whether it worked
        awaitKeyToEnd(machine);
        return false;
      default: break;  // other keys are not choices
    }
  }
}

}  // namespace

std::optional<RecordNameEntry> findAndShowRecord(Machine& machine, CurrentForm& form, std::string_view text,
                                                 bool continueSearch) {
  auto found = storage::findRecord(machine, form, text, continueSearch);
  if (found) {
    dialog_kit::clearRows(machine, kMessageRow, kMessageRow);
    dialog_kit::writePieces(machine, kMessageRow, 40, {{Ink::header, "gefundener Datensatz : "}});
    showNameField(machine, found->name);
  } else {
    dialog_kit::clearMessage(machine);
    dialog_kit::clearRows(machine, kMessageRow, kMessageRow);
    dialog_kit::writeText(machine, kMessageRow, kNameColumn, "Suche erfolglos !");
  }
  return found;
}

bool deleteAndShowRecord(Machine& machine, CurrentForm& form, const RecordNameEntry& entry) {
  const bool deleted = storage::deleteRecord(machine, form, entry);
  dialog_kit::clearRows(machine, kMessageRow, kMessageRow);
  // The longer answer ends where the confirmation ends, before the name
  // field, which still shows the record that was not deleted.
  if (deleted)
    dialog_kit::writePieces(machine, kMessageRow, 41, {{Ink::header, "Datensatz gelöscht !"}});
  else
    dialog_kit::writePieces(machine, kMessageRow, 35, {{Ink::header, "Datensatz NICHT gelöscht !"}});
  showNameField(machine, deleted ? std::string_view() : std::string_view(entry.name));
  return deleted;
}

void warnWhenDiskSpaceLow(Machine& machine, char dataDrive, std::uint64_t neededBytes) {
  if (storage::freeDiskSpace(machine, dataDrive) >= neededBytes) return;
  dialog_kit::warnAndWait(machine, "Diskettenspeicherplatz zu gering ! Fehler beseitigen und Taste drücken !", 3);
}

storage::RecordSave saveRecordWithSpaceWarning(Machine& machine, CurrentForm& form, storage::SaveMode mode,
                                               std::string_view name) {
  warnWhenDiskSpaceLow(machine, form.dataDrive, static_cast<std::uint64_t>(std::max(form.header.recordLength, 0L)));
  return storage::saveRecord(machine, form, mode, name);
}

bool recordDialog(Machine& machine, CurrentForm& form, frame::DialogState& dialog) {
  std::string name(kRecordNameWidth, ' ');
  if (!askForName(machine, dialog.editor, name)) {
    dialog_kit::clearRows(machine, 23, 25);
    return false;
  }

  const bool found = findAndShowRecord(machine, form, name, /*continueSearch=*/false).has_value();
  dialog_kit::clearRows(machine, 24, 25);
  bool loaded = false;
  if (found)
    loaded = actOnFound(machine, form, name);
  else
    awaitKeyToEnd(machine);

  dialog_kit::clearRows(machine, 23, 25);
  return loaded;
}

}  // namespace form_dialogs

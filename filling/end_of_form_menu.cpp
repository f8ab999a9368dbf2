#include "filling/end_of_form_menu.h"

#include <string>
#include <string_view>

#include "designer/page_view.h"
#include "dialog_kit/line_editor.h"
#include "dialog_kit/screen_frame.h"
#include "filling/field_kinds.h"
#include "filling/fill_in.h"
#include "form_dialogs/record_dialog.h"
#include "frame/current_form.h"
#include "frame/machine.h"
#include "frame/text.h"
#include "printing/form_print.h"
#include "storage/form_files.h"
#include "storage/records.h"

namespace filling {

namespace {

using dialog_kit::Ink;
using dialog_kit::kHere;
using dialog_kit::Piece;
using dialog_kit::writePieces;

void drawMenu(frame::Machine& machine, const frame::CurrentForm& form) {
  dialog_kit::clearRows(machine, 23, 25);
  constexpr Piece kChoices[] = {
      {Ink::header, "SPACE:"}, {Ink::frame, "Einträge löschen + neuer Durchlauf    "},
      {Ink::header, "ENTER:"}, {Ink::frame, "Einträge ändern    "},
      {Ink::header, "ESC:"},   {Ink::frame, "Abbruch"},
  };
  writePieces(machine, 23, 1, kChoices);
  const std::string recordName = storage::currentRecordName(form);
  if (!recordName.empty()) {
    writePieces(machine, 24, 1, {{Ink::header, "1:"}, {Ink::frame, "Datensatz"}, {Ink::form, "("}});
    machine.screen.write(recordName);
    writePieces(machine, 24, 29, {{Ink::form, ")"}, {Ink::frame, "überschreiben"}});
  }
  writePieces(machine, 24, 56, {{Ink::header, "2:"}, {Ink::frame, "neuen Datensatz anlegen"}});
  writePieces(machine, 25, 21, {{Ink::header, "P:"}, {Ink::frame, "Formular ausdrucken"}});
}

// The name of a new record, edited at row 23, column 63 until it does not
// begin with the mark of a deleted entry. False when left with ESC.
bool askRecordName(frame::Machine& machine, frame::LineEditorState& editor, std::string& name) {
  for (;;) {
    machine.screen.moveTo(23, 63);
    if (dialog_kit::editLine(machine, editor, name).isCharacter(platform::keycode::escape)) return false;
    if (name[0] != storage::kDeletedMark) return true;
    // Such a record would count as deleted: search would never find it and
    // the next new record would take its place.
    machine.console.beep();
    dialog_kit::showMessage(machine, 1, {{Ink::header, "Name darf nicht mit ? beginnen !"}});
  }
}

void saveAsNewRecord(frame::Machine& machine, frame::CurrentForm& form, frame::LineEditorState& editor) {
  dialog_kit::clearRows(machine, 23, 25);
  writePieces(machine, 23, 1, {{Ink::header, "Unter welchem Namen sollen diese Einträge gesichert werden ? "}});
  writePieces(machine, 24, 1,
              {{Ink::frame, "(max. 16 Zeichen auch Umlaute möglich, keine Laufwerks- oder Pfadangaben machen)"}});
  std::string name(storage::kRecordNameWidth, ' ');
  if (!askRecordName(machine, editor, name)) return;  // nothing written, the current record stays
  dialog_kit::clearMessage(machine);
  // A new record is never the current one.
  const storage::RecordSave save =
      form_dialogs::saveRecordWithSpaceWarning(machine, form, storage::SaveMode::newRecord, name);
  form.records.current.reset();
  // The confirmation tells only what was written.
  if (!save.saved) {
    writePieces(machine, 25, 1, {{Ink::frame, "Datensatz NICHT gespeichert !"}});
  } else if (!save.complete) {
    writePieces(machine, 25, 1, {{Ink::frame, "Datensatz unvollständig gespeichert !"}});
  } else {
    writePieces(machine, 25, 1, {{Ink::frame, "Datensatz wird in Datei "}});
    dialog_kit::selectInk(machine, Ink::header);
    machine.screen.write(form.formBaseName);
    writePieces(machine, 25, kHere, {{Ink::frame, ".PCH  gespeichert"}});
  }
  machine.console.pauseSeconds(1);
}

void overwriteCurrentRecord(frame::Machine& machine, frame::CurrentForm& form) {
  const storage::RecordSave save = form_dialogs::saveRecordWithSpaceWarning(machine, form, storage::SaveMode::overwrite);
  if (!save.saved) {
    dialog_kit::warnDataNotSaved(machine);
    return;
  }
  const char* told = !save.complete ? "Datensatz unvollständig gespeichert !"
                     : save.asNew   ? "Datensatz als neuer Datensatz gespeichert !"
                                    : "Datensatz überschrieben !";
  dialog_kit::showMessage(machine, 1, {{Ink::header, told}});
  machine.console.pauseSeconds(1);
}

// Blank entries on every page and no values handed on: a new pass.
void startNewPass(frame::Machine& machine, frame::CurrentForm& form) {
  clearFieldValues(form);
  if (!storage::clearEntries(machine.files, form)) dialog_kit::warnDataNotSaved(machine);
  (void)loadFillPage(machine.files, form, form.currentPage);  // or the page held stays
  writePieces(machine, 2, 8, {{Ink::header, " 1"}});
}

void leaveForNextPass(frame::Machine& machine, frame::CurrentForm& form, frame::InsertMode insertMode) {
  dialog_kit::clearRows(machine, 23, 25);
  dialog_kit::drawKeyBar(machine, form.header);
  (void)loadFillPage(machine.files, form, 1);  // or the page held stays, with its number
  designer::drawPageRows(machine, form, form.entryPage);
  dialog_kit::drawFillHeader(machine, form, insertMode);
}

}  // namespace

frame::DialogResult endOfFormMenu(frame::Machine& machine, frame::CurrentForm& form,
                                  frame::LineEditorState& editor) {
  for (;;) {
    drawMenu(machine, form);
    const auto key = machine.console.waitKey();
    const char choice = key.extended ? '\0' : frame::lowerCase(static_cast<char>(key.code));
    dialog_kit::clearMessage(machine);
    if (key.isCharacter(platform::keycode::escape)) {
      dialog_kit::clearRows(machine, 23, 25);
      dialog_kit::drawKeyBar(machine, form.header);
      return frame::DialogResult::cancelled;
    }
    if (choice == 'p') {
      // Printing walks every page; the menu stays on the page it was on.
      const int page = form.currentPage;
      printing::printForm(machine, form);
      form.currentPage = page;
      continue;
    }
    if (choice == '2') {
      saveAsNewRecord(machine, form, editor);
      continue;
    }
    if (choice == '1') {
      if (!storage::currentRecordName(form).empty()) overwriteCurrentRecord(machine, form);
      continue;
    }
    if (choice == ' ') startNewPass(machine, form);
    leaveForNextPass(machine, form, editor.insertMode);
    return frame::DialogResult::done;
  }
}

}  // namespace filling

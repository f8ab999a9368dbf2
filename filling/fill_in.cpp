#include "filling/fill_in.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "designer/page_view.h"
#include "dialog_kit/help_screens.h"
#include "dialog_kit/line_editor.h"
#include "dialog_kit/macro_keys.h"
#include "dialog_kit/screen_frame.h"
#include "filling/end_of_form_menu.h"
#include "filling/field_kinds.h"
#include "filling/numbers.h"
#include "filling/totals.h"
#include "form_dialogs/record_dialog.h"
#include "frame/state.h"
#include "frame/text.h"
#include "storage/field_scan.h"
#include "storage/form_files.h"
#include "storage/records.h"

namespace filling {

namespace {

using dialog_kit::Ink;
using dialog_kit::Piece;
using dialog_kit::writePieces;

// Entries that could not be stored in the work file: row 25 says so, then
// the message line is blank again.
void warnEntriesNotStored(frame::Machine& machine) {
  dialog_kit::warnDataNotSaved(machine);
  dialog_kit::clearMessageLine(machine);
}

using platform::keycode::escape;
namespace scan = platform::scancode;

int rowsOf(const frame::CurrentForm& form) { return storage::pageGridOf(form.header).rows; }
int columnsOf(const frame::CurrentForm& form) { return storage::pageGridOf(form.header).columns; }
int pagesOf(const frame::CurrentForm& form) { return storage::pageCountOf(form.header); }

// Leaving a page: its entries go into the entry file and every formula of
// the form follows them. False, after the message, when that failed: the
// page then stays as it is, for another try.
bool storePageAndTotals(frame::Machine& machine, frame::CurrentForm& form) {
  if (!storage::saveEntryPage(machine.files, form)) {
    warnEntriesNotStored(machine);
    return false;
  }
  const RecomputeResult result = recomputeFormulas(machine.files, form);
  if (result == RecomputeResult::notWritten) warnEntriesNotStored(machine);
  return result == RecomputeResult::done;
}

// Leaving the fill-in is asked on the message row; true for "j" or "J".
bool confirmLeaving(frame::Machine& machine) {
  dialog_kit::clearMessageLine(machine);
  writePieces(machine, dialog_kit::kMessageRow, 1, {{Ink::header, "wirklich abbrechen ? mit j/n bestätigen "}});
  dialog_kit::selectNormal(machine);
  const auto key = machine.console.waitKey();
  return key.isCharacter('j') || key.isCharacter('J');
}

void drawFillScreen(frame::Machine& machine, const frame::CurrentForm& form, frame::InsertMode insertMode) {
  designer::drawFrame(machine, storage::pageGridOf(form.header));
  dialog_kit::clearMessageLine(machine);
  dialog_kit::drawFillHeader(machine, form, insertMode);  // and the key bar
}

// The field at a start mark: its extent on the row, its entry and template.
EntryField fieldAt(const frame::CurrentForm& form, int row, int startColumn) {
  const int columns = columnsOf(form);
  // Without an end mark the field stops before the row's last column, as
  // the field scan stores it and the print sends it.
  int endColumn = std::max(columns, startColumn + 1);
  for (int column = startColumn + 1; column < columns; ++column) {
    if (form.entryPage.at(row, column) == storage::kFieldEndMark) {
      endColumn = column;
      break;
    }
  }
  EntryField field;
  field.fieldStartColumn = startColumn;
  field.fieldLength = endColumn - startColumn - 1;
  const auto first = static_cast<std::size_t>(startColumn);
  const auto length = static_cast<std::size_t>(field.fieldLength);
  field.fieldText = std::string(form.entryPage.row(row, columns).substr(first, length));
  field.fieldTemplate = std::string(form.pageBuffer.row(row, columns).substr(first, length));
  return field;
}

// Copies text over the field's characters of the entry page; a shorter text
// leaves the rest of the field as it was.
void writeIntoField(frame::CurrentForm& form, const EntryField& field, std::string_view text) {
  const int row = form.pageView.cursorRow;
  const auto count = std::min(text.size(), static_cast<std::size_t>(field.fieldLength));
  for (std::size_t i = 0; i < count; ++i)
    form.entryPage.at(row, field.fieldStartColumn + 1 + static_cast<int>(i)) = text[i];
}

// The field's whole text as the entry page holds it.
std::string writtenText(const frame::CurrentForm& form, const EntryField& field) {
  const std::string_view entries = form.entryPage.row(form.pageView.cursorRow, columnsOf(form));
  return std::string(
      entries.substr(static_cast<std::size_t>(field.fieldStartColumn), static_cast<std::size_t>(field.fieldLength)));
}

void showFieldOnScreen(frame::Machine& machine, const frame::CurrentForm& form, const EntryField& field) {
  dialog_kit::selectNormal(machine);
  machine.screen.writeAt(designer::FirstViewLine - 1 + form.pageView.viewRow,
                         designer::ColumnOffset + 1 + field.fieldStartColumn, writtenText(form, field));
}

// The field's row as near the middle of the view as the page allows.
void placeViewWindow(frame::CurrentForm& form) {
  auto& view = form.pageView;
  const int rows = rowsOf(form);
  view.topRow = rows <= designer::ViewRows ? 1 : std::clamp(view.cursorRow - 9, 1, rows - 17);
  view.viewRow = view.cursorRow - view.topRow + 1;
}

// F2: the short or the long form of today's date, for a field of that width.
std::string dateDialog(frame::Machine& machine, std::size_t fieldWidth) {
  const DateTexts dates = makeDateTexts(machine);
  dialog_kit::clearMessageLine(machine);
  constexpr Piece kPrompt[] = {
      {Ink::header, "Darstellung Datum :  zB. "},
      {Ink::frame, "1."},
      {Ink::form, " 15.03.89 / "},
      {Ink::frame, "2."},
      {Ink::form, " 15. März 1989  "},
      {Ink::warning, "1 oder 2 eingeben !"},
  };
  writePieces(machine, dialog_kit::kMessageRow, 1, kPrompt);
  std::string_view date;
  while (date.empty()) {
    const auto key = machine.console.waitKey();
    if (key.isCharacter('1')) date = dates.shortDateText;
    if (key.isCharacter('2')) date = dates.longDateText;
  }
  dialog_kit::clearMessageLine(machine);
  // Padded to the field, so that no template text is left behind.
  return frame::padded(date, fieldWidth);
}

class FillIn {
 public:
  FillIn(frame::Machine& machine, frame::CurrentForm& form, frame::DialogState& dialog)
      : machine_(machine), form_(form), dialog_(dialog) {}

  void run() {
    // Without its first page there is nothing to fill in.
    if (!start()) return;
    for (;;) {
      const int row = form_.pageView.cursorRow;
      const int columns = columnsOf(form_);
      int column = std::max(scanColumn_, 1);
      while (column <= columns && form_.entryPage.at(row, column) != storage::kFieldStartMark) ++column;
      if (column <= columns) {
        if (!visitField(column)) return;
        continue;
      }
      // The row is done.
      scanColumn_ = 1;
      if (++form_.pageView.cursorRow > rowsOf(form_) && !endOfPage()) return;
      dialog_kit::clearMessageLine(machine_);
    }
  }

 private:
  bool start() {
    clearFieldValues(form_);
    dialog_kit::clearRows(machine_, 1, 25);
    designer::drawFrame(machine_, storage::pageGridOf(form_.header));
    if (!storage::startWorkFiles(machine_, form_)) warnEntriesNotStored(machine_);
    if (!loadFillPage(machine_.files, form_, form_.currentPage)) return false;
    designer::drawPageRows(machine_, form_, form_.pageBuffer);
    designer::drawRowNumbers(machine_, form_.pageView);
    drawFillScreen(machine_, form_, dialog_.editor.insertMode);
    scanColumn_ = form_.pageView.cursorColumn;
    return true;
  }

  void resumeAt(ScanPosition position) {
    form_.pageView.cursorRow = position.row;
    scanColumn_ = position.column;
  }

  // False when the user leaves the fill-in.
  bool visitField(int startColumn) {
    auto& view = form_.pageView;
    placeViewWindow(form_);
    designer::drawPageRows(machine_, form_, form_.entryPage);

    EntryField field = fieldAt(form_, view.cursorRow, startColumn);
    // The scan goes on after the end mark (or with the next row).
    resumeAt({view.cursorRow, startColumn + field.fieldLength + 2});
    const FieldVisit fieldVisit{machine_, dialog_.editor, form_.fieldValues, view};
    prepareField(fieldVisit, field);
    const bool numeric = dialog_.editor.numericInput;
    const std::string prepared = field.fieldText;
    const bool keepsHint = field.templateChar(1) == '^' || field.templateChar(1) == '#' || field.templateChar(3) == '^';
    if (!keepsHint) dialog_kit::clearMessageLine(machine_);

    designer::drawRowNumbers(machine_, form_.pageView);
    // A number refused is edited again, a date or macro text refused in a
    // numeric field too.
    std::optional<std::string> replacement;
    // A field without room for a character is left as with Enter.
    platform::Key endKey = platform::Key::character(platform::keycode::enter);
    do {
      dialog_kit::selectNormal(machine_);
      machine_.screen.moveTo(designer::FirstViewLine - 1 + view.viewRow, designer::ColumnOffset + startColumn + 1);
      machine_.screen.setCursorVisible(true);
      if (field.fieldLength > 0) endKey = dialog_kit::editLine(machine_, dialog_.editor, field.fieldText);
      replacement = replacementText(field, endKey);
    } while (!finishEdit(fieldVisit, field, prepared, endKey, numeric ? replacement : std::nullopt));
    return actOnEndKey(field, endKey, numeric, replacement);
  }

  // The date (F2) or macro text (F5 to F10) that replaces the edit.
  std::optional<std::string> replacementText(const EntryField& field, platform::Key endKey) {
    if (!endKey.extended) return std::nullopt;
    if (endKey.code >= scan::f5 && endKey.code <= scan::f10) return form_.header.macroText[endKey.code - scan::f5];
    if (endKey.code == scan::f2) return dateDialog(machine_, static_cast<std::size_t>(field.fieldLength));
    return std::nullopt;
  }

  bool actOnEndKey(EntryField& field, platform::Key endKey, bool numeric,
                   const std::optional<std::string>& replacement) {
    if (endKey.isCharacter(escape)) {
      if (confirmLeaving(machine_)) return false;
      // The edit is dropped: the field keeps what it held.
    } else if (replacement && !numeric) {
      // Any other field takes the text as far as it goes.
      writeIntoField(form_, field, *replacement);
    } else {
      // A numeric field holds the replacement already aligned.
      writeIntoField(form_, field, field.fieldText);
    }
    showFieldOnScreen(machine_, form_, field);
    // Repeat and transfer values are what the field shows, however the edit ended.
    finishField(form_, field, writtenText(form_, field));
    if (!keepsEdit(endKey) || !endKey.extended) return true;
    switch (endKey.code) {
      case scan::up: resumeAt(previousField(machine_, form_, field.fieldStartColumn)); break;
      case scan::pageUp:
        form_.pageView.cursorRow = 0;
        resumeAt(previousField(machine_, form_, field.fieldStartColumn));
        break;
      case scan::ctrlPageUp: changePage(1, 1); break;
      case scan::ctrlPageDown:
        changePage(pagesOf(form_), rowsOf(form_));
        designer::drawPageRows(machine_, form_, form_.entryPage);
        break;
      case scan::pageDown: changePage(std::min(form_.currentPage + 1, pagesOf(form_)), 1); break;
      case scan::f1:
        dialog_kit::showFillHelp(machine_);
        redrawAfterDialog();
        break;
      case scan::f3:
        dialog_kit::selectNormal(machine_);
        dialog_kit::editMacroKeys(machine_, form_.header, dialog_);
        // ESC there leaves only that dialog.
        dialog_kit::clearRows(machine_, 1, 25);
        redrawAfterDialog();
        break;
      case scan::f4: recordDialog(); break;
      default: break;
    }
    return true;
  }

  void changePage(int page, int row) {
    // The entries of a page that could not be stored stay on the screen.
    if (!storePageAndTotals(machine_, form_)) return;
    // A page that could not be read: this one stays, the walk goes on in it.
    if (!loadFillPage(machine_.files, form_, page)) return;
    showPageNumber(machine_, form_.currentPage);
    resumeAt({row, 1});
  }

  // The screen after a full-screen dialog, the page rows included.
  void redrawAfterDialog() {
    drawFillScreen(machine_, form_, dialog_.editor.insertMode);
    designer::drawPageRows(machine_, form_, form_.entryPage);
    designer::drawRowNumbers(machine_, form_.pageView);
  }

  void recordDialog() {
    runRecordDialog(machine_, form_, dialog_);
    dialog_kit::clearRows(machine_, 23, 25);
    designer::drawPageRows(machine_, form_, form_.entryPage);
    dialog_kit::drawKeyBar(machine_, form_.header);
    showPageNumber(machine_, form_.currentPage);
    resumeAt({1, 1});
  }

  // False when the user leaves the fill-in from the end-of-form menu.
  bool endOfPage() {
    resumeAt({1, 1});
    // The page and its entries stay as they are, for another try.
    if (!storePageAndTotals(machine_, form_)) return true;
    int next = form_.currentPage + 1;
    if (form_.currentPage >= pagesOf(form_)) {
      // The menu prints and saves what the screen shows; a page that could
      // not be read again is walked again.
      if (!loadFillPage(machine_.files, form_, form_.currentPage)) return true;
      designer::drawPageRows(machine_, form_, form_.entryPage);
      if (endOfFormMenu(machine_, form_, dialog_.editor) == frame::DialogResult::cancelled && confirmLeaving(machine_)) return false;
      next = 1;
    }
    dialog_kit::clearMessageLine(machine_);
    // A page that could not be read: the walk starts this one again.
    (void)loadFillPage(machine_.files, form_, next);
    showPageNumber(machine_, form_.currentPage);
    return true;
  }

  frame::Machine& machine_;
  frame::CurrentForm& form_;
  frame::DialogState& dialog_;
  int scanColumn_ = 1;
};

}  // namespace

void runRecordDialog(frame::Machine& machine, frame::CurrentForm& form, frame::DialogState& dialog) {
  // A loaded record has replaced the pages of the entry file and put its
  // page 1 in memory; its values are handed on as if they had just been
  // typed, and its totals follow, page 1 in memory with them.
  if (form_dialogs::recordDialog(machine, form, dialog)) {
    if (recomputeFormulas(machine.files, form) == RecomputeResult::notWritten) warnEntriesNotStored(machine);
    return;
  }
  storePageAndTotals(machine, form);  // a failure is told on row 25; page 1 is shown either way
  (void)loadFillPage(machine.files, form, 1);  // or the page held stays
}

bool loadFillPage(frame::FileAccess& files, frame::CurrentForm& form, int page) {
  const frame::EntryPage entries = form.entryPage;
  const frame::PageBuffer design = form.pageBuffer;
  const int held = form.currentPage;
  const int lastFieldRow = form.lastFieldRow;
  form.currentPage = page;
  if (storage::loadEntryPage(files, form) && storage::loadTemplatePage(files, form)) return true;
  form.entryPage = entries;
  form.pageBuffer = design;
  form.currentPage = held;
  form.lastFieldRow = lastFieldRow;
  return false;
}

void showPageNumber(frame::Machine& machine, int page) {
  writePieces(machine, 2, 8, {{Ink::header, frame::formatNumber(page)}});
  dialog_kit::selectNormal(machine);
}

ScanPosition previousField(frame::Machine& machine, frame::CurrentForm& form, int fieldStartColumn) {
  auto& row = form.pageView.cursorRow;
  const int columns = columnsOf(form);
  dialog_kit::clearMessageLine(machine);
  int column = fieldStartColumn - 1;
  for (;;) {
    if (--column < 1) {
      --row;
      column = columns;
    }
    if (row < 1) {
      if (form.currentPage <= 1) {
        row = 1;
        dialog_kit::clearMessageLine(machine);
        return {1, 1};
      }
      // The page stays when it could not be stored or the one before read.
      if (!storePageAndTotals(machine, form) || !loadFillPage(machine.files, form, form.currentPage - 1)) {
        row = 1;
        return {1, 1};
      }
      showPageNumber(machine, form.currentPage);
      row = rowsOf(form);
      column = columns;
    }
    if (form.entryPage.at(row, column) == storage::kFieldStartMark) return {row, column};
  }
}

void fillForm(frame::ProgramState& state) {
  if (pagesOf(state) < 1) return;
  FillIn(state, state, state).run();
}

}  // namespace filling

#include "printing/form_print.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dialog_kit/screen_frame.h"
#include "frame/text.h"
#include "printing/control_codes.h"
#include "storage/field_scan.h"
#include "storage/form_files.h"

namespace printing {
namespace {

using dialog_kit::Ink;
using frame::PrinterProfile;
using frame::ProgramState;

constexpr int kPrePrintedForm = 1;
constexpr std::uint8_t kBlank = ' ';

bool isControlCode(std::uint8_t c) { return c >= 1 && c <= 6; }

// The sequence behind an in-text control code; the switches keep the
// column of their code, the user codes take none.
void sendControlCode(frame::Machine& machine, std::uint8_t code) {
  switch (code) {
    case 1: toggleBold(machine); break;
    case 2: toggleUnderline(machine); break;
    case 3: toggleItalic(machine); break;
    default: sendUserCode(machine, code - 3); break;
  }
}

// A character inside a field: its control code, or itself.
void sendFieldCharacter(frame::Machine& machine, std::uint8_t c) {
  if (isControlCode(c))
    sendControlCode(machine, c);
  else if (c > 6)
    machine.printer.sendByte(c);
}

// The field marks print as blanks; a field that runs to the last column
// ends there, with a blank in that column.
int sendField(frame::Machine& machine, const frame::Page& entries, int row, int startColumn, int columns) {
  machine.printer.sendByte(kBlank);
  for (int column = startColumn + 1; column <= columns; ++column) {
    const auto c = static_cast<std::uint8_t>(entries.at(row, column));
    if (column == columns || c == static_cast<std::uint8_t>(storage::kFieldEndMark)) {
      machine.printer.sendByte(kBlank);
      return column;
    }
    sendFieldCharacter(machine, c);
  }
  return columns;
}

void sendRow(ProgramState& state, const frame::Page& entries, int row, int columns) {
  const bool prePrinted = state.header.formKind == kPrePrintedForm;
  for (int column = 1; column <= columns; ++column) {
    const auto c = static_cast<std::uint8_t>(entries.at(row, column));
    if (isControlCode(c))
      sendControlCode(state, c);
    else if (c == static_cast<std::uint8_t>(storage::kFieldStartMark))
      column = sendField(state, entries, row, column, columns);
    else if (c > 6)
      state.printer.sendByte(prePrinted ? kBlank : c);
  }
}

// The row after which the page ends without a line end: the row of the
// last field end mark, on an own design the last row with anything on it
// if that lies lower. 0 for a page without fields, which goes out whole.
int lastRowToSend(const frame::CurrentForm& form, const frame::Page& entries, int lastFieldRow,
                  storage::PageGrid grid) {
  if (lastFieldRow == 0) return 0;
  if (form.header.formKind == kPrePrintedForm) return lastFieldRow;
  int lastWritten = 0;
  for (int row = 1; row <= grid.rows; ++row)
    if (entries.row(row, grid.columns).find_first_not_of(' ') != std::string_view::npos) lastWritten = row;
  return std::max(lastFieldRow, lastWritten);
}

void sendPage(ProgramState& state, const frame::Page& entries, int lastFieldRow) {
  const auto grid = storage::pageGridOf(state.header);
  const int lastRow = lastRowToSend(state, entries, lastFieldRow, grid);
  for (int row = 1; row <= grid.rows; ++row) {
    sendRow(state, entries, row, grid.columns);
    if (row == lastRow) break;
    state.printer.send("\r\n");
  }
  sendSequence(state, &PrinterProfile::formFeed);
  // The page goes out whole at its end; a failure here is told and
  // answered like one of any byte before it.
  (void)state.printer.flush();
}

// False when the user stops the print with ESC.
bool askForSheet(ProgramState& state) {
  dialog_kit::clearRows(state, 23, 24);
  dialog_kit::showMessage(
      state, 1,
      {{Ink::frame, frame::formatNumber(state.currentPage)},
       {Ink::header, ". Formularseite einlegen, Druckerbereitschaft prüfen und eine Taste drücken"}});
  // Nothing of the sheets before may wait in the sink while the user does.
  if (!state.printer.flush()) return false;
  const auto key = state.console.waitKey();
  dialog_kit::clearMessage(state);
  return !key.isCharacter(platform::keycode::escape);
}

}  // namespace

namespace {

platform::PrintJobInfo jobInfoOf(const frame::CurrentForm& form) {
  return {form.header.formName, form.header.paperWidthMm, form.header.paperHeightMm, form.formBaseName, form.dataDrive};
}

}  // namespace

void announceForm(ProgramState& state) { state.printer.beginJob(jobInfoOf(state)); }

void announceFilledForm(ProgramState& state, bool moreSheetsFollow) {
  auto info = jobInfoOf(state);
  info.filledForm = true;
  info.moreSheetsFollow = moreSheetsFollow;
  state.printer.beginJob(info);
}

bool printForm(ProgramState& state) {
  // The print reads every page from Feld.tmp: without this page in it the
  // paper would not show what the screen shows.
  if (!storage::saveEntryPage(state.files, state)) {
    dialog_kit::warnDataNotSaved(state);
    return false;
  }
  const bool singleSheets = state.header.feedMode == "E";
  const int pages = storage::pageCountOf(state.header);
  const auto grid = storage::pageGridOf(state.header);
  // Every page is read before a byte is sent, into pages of its own: one
  // whose read was given up is never printed as another page, and the
  // print then sends nothing. The pages in memory stay as they are.
  std::vector<frame::Page> entries(static_cast<std::size_t>(pages));
  std::vector<frame::Page> templates(static_cast<std::size_t>(pages));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (!storage::readPage(state.files, grid, storage::kEntryFile, number, entries[i]) ||
        !storage::readPage(state.files, grid, storage::kTemplateFile, number, templates[i]))
      return false;
  }
  beginPrintRun(state);
  for (state.currentPage = 1; state.currentPage <= pages; ++state.currentPage) {
    const auto page = static_cast<std::size_t>(state.currentPage - 1);
    if (singleSheets && !askForSheet(state)) {
      // The sheets already printed began with a reset: it ends this print too.
      if (state.currentPage > 1) {
        if (state.header.initPrinter == "J") resetPrinter(state);
        endPrintRun(state);
        // The print ends here as the user asked, whether or not these bytes arrive.
        (void)state.printer.endJob();
      }
      state.currentPage = pages + 1;
      return false;
    }
    if (singleSheets || state.currentPage == 1) announceFilledForm(state, singleSheets && state.currentPage < pages);
    printerSetUp(state);
    sendPage(state, entries[page], storage::lastFieldRowOf(templates[page], grid));
    if (state.currentPage == pages) endPrintRun(state);
    // Each sheet goes out before the next one is asked for; a run the user
    // gave up ends the whole print.
    if ((singleSheets || state.printer.runGivenUp()) && !state.printer.endJob()) {
      state.currentPage = pages + 1;
      return false;
    }
  }
  return singleSheets || state.printer.endJob();
}

bool printFilledPages(ProgramState& state, std::span<const frame::Page> templatePages,
                      std::span<const frame::Page> entryPages) {
  const auto grid = storage::pageGridOf(state.header);
  const std::size_t pages = std::min(templatePages.size(), entryPages.size());
  beginPrintRun(state);
  for (std::size_t page = 0; page < pages; ++page) {
    printerSetUp(state);
    sendPage(state, entryPages[page], storage::lastFieldRowOf(templatePages[page], grid));
    if (page + 1 == pages) endPrintRun(state);
    if (state.printer.runGivenUp()) return false;
  }
  return true;
}

}  // namespace printing

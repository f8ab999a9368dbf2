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
using frame::FormHeader;
using frame::PrinterProfile;

constexpr std::uint8_t kBlank = ' ';

bool isControlCode(std::uint8_t c) { return c >= 1 && c <= 6; }

// The sequence behind an in-text control code; the switches keep the
// column of their code, the user codes take none.
void sendControlCode(frame::DeviceAccess& machine, std::uint8_t code) {
  switch (code) {
    case 1: toggleBold(machine); break;
    case 2: toggleUnderline(machine); break;
    case 3: toggleItalic(machine); break;
    default: sendUserCode(machine, code - 3); break;
  }
}

// A character inside a field: its control code, or itself.
void sendFieldCharacter(frame::DeviceAccess& machine, std::uint8_t c) {
  if (isControlCode(c))
    sendControlCode(machine, c);
  else if (c > 6)
    machine.printer.sendByte(c);
}

// The field marks print as blanks; a field that runs to the last column
// ends there, with a blank in that column.
int sendField(frame::DeviceAccess& machine, const frame::Page& entries, int row, int startColumn, int columns) {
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

void sendRow(frame::DeviceAccess& machine, const FormHeader& header, const frame::Page& entries, int row, int columns) {
  const bool prePrinted = header.formKind == frame::FormKind::prePrinted;
  for (int column = 1; column <= columns; ++column) {
    const auto c = static_cast<std::uint8_t>(entries.at(row, column));
    if (isControlCode(c))
      sendControlCode(machine, c);
    else if (c == static_cast<std::uint8_t>(storage::kFieldStartMark))
      column = sendField(machine, entries, row, column, columns);
    else if (c > 6)
      machine.printer.sendByte(prePrinted ? kBlank : c);
  }
}

// The row after which the page ends without a line end: the row of the
// last field end mark, on an own design the last row with anything on it
// if that lies lower. 0 for a page without fields, which goes out whole.
int lastRowToSend(const FormHeader& header, const frame::Page& entries, int lastFieldRow, storage::PageGrid grid) {
  if (lastFieldRow == 0) return 0;
  if (header.formKind == frame::FormKind::prePrinted) return lastFieldRow;
  int lastWritten = 0;
  for (int row = 1; row <= grid.rows; ++row)
    if (entries.row(row, grid.columns).find_first_not_of(' ') != std::string_view::npos) lastWritten = row;
  return std::max(lastFieldRow, lastWritten);
}

void sendPage(frame::DeviceAccess& machine, const FormHeader& header, const frame::Page& entries, int lastFieldRow) {
  const auto grid = storage::pageGridOf(header);
  const int lastRow = lastRowToSend(header, entries, lastFieldRow, grid);
  for (int row = 1; row <= grid.rows; ++row) {
    sendRow(machine, header, entries, row, grid.columns);
    if (row == lastRow) break;
    machine.printer.send("\r\n");
  }
  sendSequence(machine, &PrinterProfile::formFeed);
  // The page goes out whole at its end; a failure here is told and
  // answered like one of any byte before it.
  (void)machine.printer.flush();
}

// False when the user stops the print with ESC.
bool askForSheet(frame::Machine& machine, int page) {
  dialog_kit::clearRows(machine, 23, 24);
  dialog_kit::showMessage(
      machine, 1,
      {{Ink::frame, frame::formatNumber(page)},
       {Ink::header, ". Formularseite einlegen, Druckerbereitschaft prüfen und eine Taste drücken"}});
  // Nothing of the sheets before may wait in the sink while the user does.
  if (!machine.printer.flush()) return false;
  const auto key = machine.console.waitKey();
  dialog_kit::clearMessage(machine);
  return !key.isCharacter(platform::keycode::escape);
}

}  // namespace

namespace {

platform::PrintJobInfo jobInfoOf(const frame::CurrentForm& form) {
  return {form.header.formName, form.header.paperWidthMm, form.header.paperHeightMm, form.formBaseName, form.dataDrive};
}

}  // namespace

void announceForm(frame::DeviceAccess& machine, const frame::CurrentForm& form) {
  machine.printer.beginJob(jobInfoOf(form));
}

void announceFilledForm(frame::DeviceAccess& machine, const frame::CurrentForm& form, bool moreSheetsFollow) {
  auto info = jobInfoOf(form);
  info.filledForm = true;
  info.moreSheetsFollow = moreSheetsFollow;
  machine.printer.beginJob(info);
}

bool printForm(frame::Machine& machine, frame::CurrentForm& form) {
  // The print reads every page from Feld.tmp: without this page in it the
  // paper would not show what the screen shows.
  if (!storage::saveEntryPage(machine.files, form)) {
    dialog_kit::warnDataNotSaved(machine);
    return false;
  }
  const bool singleSheets = form.header.feedMode == frame::FeedMode::singleSheets;
  const int pages = storage::pageCountOf(form.header);
  const auto grid = storage::pageGridOf(form.header);
  // Every page is read before a byte is sent, into pages of its own: one
  // whose read was given up is never printed as another page, and the
  // print then sends nothing. The pages in memory stay as they are.
  std::vector<frame::Page> entries(static_cast<std::size_t>(pages));
  std::vector<frame::Page> templates(static_cast<std::size_t>(pages));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (!storage::readPage(machine.files, grid, storage::kEntryFile, number, entries[i]) ||
        !storage::readPage(machine.files, grid, storage::kTemplateFile, number, templates[i]))
      return false;
  }
  beginPrintRun(machine);
  for (form.currentPage = 1; form.currentPage <= pages; ++form.currentPage) {
    const auto page = static_cast<std::size_t>(form.currentPage - 1);
    if (singleSheets && !askForSheet(machine, form.currentPage)) {
      // The sheets already printed began with a reset: it ends this print too.
      if (form.currentPage > 1) {
        if (form.header.initPrinter == frame::YesNo::yes) resetPrinter(machine);
        endPrintRun(machine);
        // The print ends here as the user asked, whether or not these bytes arrive.
        (void)machine.printer.endJob();
      }
      form.currentPage = pages + 1;
      return false;
    }
    if (singleSheets || form.currentPage == 1)
      announceFilledForm(machine, form, singleSheets && form.currentPage < pages);
    printerSetUp(machine, form.header);
    sendPage(machine, form.header, entries[page], storage::lastFieldRowOf(templates[page], grid));
    if (form.currentPage == pages) endPrintRun(machine);
    // Each sheet goes out before the next one is asked for; a run the user
    // gave up ends the whole print.
    if ((singleSheets || machine.printer.runGivenUp()) && !machine.printer.endJob()) {
      form.currentPage = pages + 1;
      return false;
    }
  }
  return singleSheets || machine.printer.endJob();
}

bool printFilledPages(frame::DeviceAccess& machine, const FormHeader& header, std::span<const frame::Page> templatePages,
                      std::span<const frame::Page> entryPages) {
  const auto grid = storage::pageGridOf(header);
  const std::size_t pages = std::min(templatePages.size(), entryPages.size());
  beginPrintRun(machine);
  for (std::size_t page = 0; page < pages; ++page) {
    printerSetUp(machine, header);
    sendPage(machine, header, entryPages[page], storage::lastFieldRowOf(templatePages[page], grid));
    if (page + 1 == pages) endPrintRun(machine);
    if (machine.printer.runGivenUp()) return false;
  }
  return true;
}

}  // namespace printing

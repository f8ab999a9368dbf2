#include "printing/form_print.h"

#include <cstdint>

#include "frame/screen_frame.h"
#include "frame/text.h"
#include "printing/control_codes.h"
#include "storage/field_scan.h"
#include "storage/form_files.h"

namespace printing {
namespace {

using frame::PrinterProfile;
using frame::ProgramState;

constexpr int kPrePrintedForm = 1;
constexpr std::uint8_t kBlank = ' ';

bool isControlCode(std::uint8_t c) { return c >= 1 && c <= 6; }

// The sequence behind an in-text control code; the switches keep the
// column of their code, the user codes take none.
void sendControlCode(ProgramState& state, std::uint8_t code) {
  switch (code) {
    case 1: toggleBold(state); break;
    case 2: toggleUnderline(state); break;
    case 3: toggleItalic(state); break;
    default: sendUserCode(state, code - 3); break;
  }
}

// A character inside a field: its control code, or itself.
void sendFieldCharacter(ProgramState& state, std::uint8_t c) {
  if (isControlCode(c))
    sendControlCode(state, c);
  else if (c > 6)
    state.printer.sendByte(c);
}

// The field marks print as blanks; a field that runs to the last column
// ends there, with a blank in that column.
int sendField(ProgramState& state, const frame::Page& entries, int row, int startColumn, int columns) {
  state.printer.sendByte(kBlank);
  for (int column = startColumn + 1; column <= columns; ++column) {
    const auto c = static_cast<std::uint8_t>(entries.at(row, column));
    if (column == columns || c == static_cast<std::uint8_t>(storage::kFieldEndMark)) {
      state.printer.sendByte(kBlank);
      return column;
    }
    sendFieldCharacter(state, c);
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

// Printing stops after the row of the last field end mark; a page without
// fields goes out whole.
void sendPage(ProgramState& state, const frame::Page& entries, int lastFieldRow) {
  const auto grid = storage::pageGridOf(state.header);
  for (int row = 1; row <= grid.rows; ++row) {
    sendRow(state, entries, row, grid.columns);
    if (row == lastFieldRow) break;
    state.printer.send("\r\n");
  }
  sendSequence(state, &PrinterProfile::formFeed);
}

void askForSheet(ProgramState& state) {
  const auto& colours = state.colours;
  frame::clearRows(state, 23, 24);
  frame::clearRows(state, 25, 25);
  state.screen.setColours(colours.frameColour, colours.background);
  state.screen.writeAt(25, 1, frame::formatNumber(state.currentPage));
  state.screen.setColours(colours.headerText, colours.background);
  state.screen.write(frame::cp(". Formularseite einlegen, Druckerbereitschaft prüfen und eine Taste drücken"));
  state.console.waitKey();
  frame::clearRows(state, 25, 25);
}

}  // namespace

void printForm(ProgramState& state) {
  storage::saveEntryPage(state);
  const bool singleSheets = state.header.feedMode == "E";
  const int pages = storage::pageCountOf(state.header);
  for (state.currentPage = 1; state.currentPage <= pages; ++state.currentPage) {
    storage::loadEntryPage(state);
    storage::loadTemplatePage(state);
    if (singleSheets) askForSheet(state);
    printerSetUp(state);
    sendPage(state, state.entryPage, state.lastFieldRow);
    // Each sheet goes out before the next one is asked for.
    if (singleSheets) state.printer.endJob();
  }
  if (!singleSheets) state.printer.endJob();
}

void printFilledPages(ProgramState& state, std::span<const frame::Page> templatePages,
                      std::span<const frame::Page> entryPages) {
  const auto grid = storage::pageGridOf(state.header);
  for (std::size_t page = 0; page < entryPages.size() && page < templatePages.size(); ++page) {
    printerSetUp(state);
    sendPage(state, entryPages[page], storage::lastFieldRowOf(templatePages[page], grid));
  }
}

}  // namespace printing

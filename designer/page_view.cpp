/*
 * Draws the design screen from the form and its pageView, without changing either: row numbers on
 * the left, a two-line ruler on top, the page text, the frame and the key bar. drawDesignerScreen
 * puts up everything except the page text, which drawPageRows adds; cursor movements call the
 * single parts to refresh only what changed. The parts hide the cursor, and the three used for
 * moves leave it hidden, so the caller has to show it again.
 */
#include "designer/page_view.h"

#include <algorithm>
#include <string>

#include "dialog_kit/screen_frame.h"
#include "frame/current_form.h"
#include "frame/machine.h"
#include "frame/text.h"
#include "storage/form_files.h"

namespace designer {
namespace {

using dialog_kit::Ink;
using frame::cp;

// The two characters from position 2n (counted from 1) are n right-aligned.
const std::string& rowNumberTable() {
  static const std::string table = [] {
    std::string text = " ";
    // Each number must take exactly two characters, so this holds for kMaxRows up to 99.
    for (int n = 1; n <= frame::kMaxRows; ++n) text += (n < 10 ? " " : "") + std::to_string(n);
    return text;
  }();
  return table;
}

std::string rowNumber(int row) {
  // Row 12 gives position 24, and the two characters from index 23 are "12". The clamp keeps rows
  // outside the table from reading past it.
  const auto position = static_cast<std::size_t>(std::clamp(row, 1, frame::kMaxRows)) * 2;
  return rowNumberTable().substr(position - 1, 2);
}

constexpr std::string_view kUnitsRuler =
    "12345678901234567890123456789012345678901234567890"
    "123456789012345678901234567";

// Each digit k stands at column 10k + 5 and each half block at a column ending in 9. The parts add
// up to 77 characters, as many as the units ruler below it has.
std::string tensRuler() {
  std::string text = "    0   " + cp("▐");
  for (char k = '1'; k <= '6'; ++k) text += std::string("     ") + k + "   " + cp("▐");
  return text + "     7  ";
}

struct Label {
  int row, column;
  const char* text;
};

constexpr Label kDesignerKeyBar[] = {
    {23, 1, "F1=HILFE"},       {23, 10, "F3=MAKRO"},      {23, 19, "F5=Feld-Anfang(»)"},
    {23, 37, "F7=Formelf(°)"}, {23, 51, "F9 =Grafik ═║"}, {23, 65, "PGUP/DN=blättern"},
    {24, 1, "F2=DATUM"},       {24, 10, "F4=PRINT"},      {24, 19, "F6=Feld-Ende  («)"},
    {24, 37, "F8=Grafik ╣╫╒"}, {24, 51, "F10=Grafik ─│"}, {24, 65, "ESC=zumStartmenü"},
};

std::string repeated(std::string_view utf8Glyph, int times) {
  // A negative count would turn into a huge size, so it is raised to 0.
  return std::string(static_cast<std::size_t>(std::max(times, 0)), cp(utf8Glyph)[0]);
}

}  // namespace

void drawRowNumbers(frame::Machine& machine, const frame::PageView& view) {
  machine.screen.setCursorVisible(false);
  dialog_kit::selectNormal(machine);
  // All view lines get a number, even those below the end of a short page.
  for (int line = 1; line <= ViewRows; ++line)
    machine.screen.writeAt(FirstViewLine - 1 + line, 1, rowNumber(view.topRow + line - 1));
  dialog_kit::selectInverse(machine);
  // Written over the plain number of the same line, so the inverse one has to come second.
  machine.screen.writeAt(FirstViewLine - 1 + std::clamp(view.viewRow, 1, ViewRows), 1, rowNumber(view.cursorRow));
  dialog_kit::selectNormal(machine);
}

void drawColumnRuler(frame::Machine& machine, const frame::PageView& view) {
  const int column = std::clamp(view.cursorColumn, 1, frame::kMaxColumns);
  machine.screen.setCursorVisible(false);
  dialog_kit::selectNormal(machine);
  machine.screen.writeAt(2, ColumnOffset + 1, kUnitsRuler);
  dialog_kit::selectInverse(machine);
  machine.screen.writeAt(2, ColumnOffset + column, kUnitsRuler.substr(static_cast<std::size_t>(column - 1), 1));
  dialog_kit::selectNormal(machine);
}

void drawPageRows(frame::Machine& machine, const frame::CurrentForm& form, const frame::Page& rows) {
  const auto grid = storage::pageGridOf(form.header);
  machine.screen.setCursorVisible(false);
  dialog_kit::selectNormal(machine);
  for (int line = 1; line <= std::min(ViewRows, grid.rows); ++line) {
    const int row = form.pageView.topRow + line - 1;
    // Skips rows the page buffer cannot hold, should topRow ever point outside it.
    if (row < 1 || row > frame::kMaxRows) continue;
    machine.screen.writeAt(FirstViewLine - 1 + line, ColumnOffset + 1, rows.row(row, grid.columns));
  }
}

void drawFrame(frame::Machine& machine, storage::PageGrid grid) {
  // The first column right of the page. A page of full width leaves no room for an edge, so the
  // right border is drawn only for narrower ones.
  const int edgeColumn = ColumnOffset + 1 + grid.columns;
  const int lastPageLine = FirstViewLine - 1 + std::min(ViewRows, grid.rows);
  auto& screen = machine.screen;
  screen.setCursorVisible(false);
  dialog_kit::selectInk(machine, Ink::frame);
  screen.writeAt(3, 1, cp("══╦") + repeated("═", frame::kMaxColumns));
  for (int row = FirstViewLine; row < FirstViewLine + ViewRows; ++row) dialog_kit::writeText(machine, row, 3, "║");
  screen.writeAt(FirstViewLine + ViewRows, 1, cp("══╩") + repeated("═", frame::kMaxColumns));
  if (grid.columns < frame::kMaxColumns) {
    dialog_kit::writeText(machine, 3, edgeColumn, "╤");
    for (int row = FirstViewLine; row <= lastPageLine; ++row) dialog_kit::writeText(machine, row, edgeColumn, "│");
    if (grid.rows >= ViewRows) dialog_kit::writeText(machine, FirstViewLine + ViewRows, edgeColumn, "╧");
  }
  // A page shorter than the view gets its own closing line right under its last row. The ╟
  // replaces the ║ already drawn in column 3, so this has to follow the loop above.
  if (grid.rows < ViewRows) {
    screen.writeAt(lastPageLine + 1, 3, cp("╟") + repeated("─", grid.columns));
    if (grid.columns < frame::kMaxColumns) dialog_kit::writeText(machine, lastPageLine + 1, edgeColumn, "┘");
  }
  dialog_kit::selectNormal(machine);
}

void drawDesignerScreen(frame::Machine& machine, const frame::CurrentForm& form) {
  auto& screen = machine.screen;
  drawFrame(machine, storage::pageGridOf(form.header));
  screen.setCursorVisible(false);
  dialog_kit::selectInk(machine, Ink::header);
  screen.writeAt(1, 1, "S.");
  dialog_kit::selectInk(machine, Ink::frame);
  dialog_kit::writeText(machine, 1, 3, "║");
  dialog_kit::writeText(machine, 2, 3, "║");
  screen.writeAt(2, 1, std::string(1, static_cast<char>('0' + std::clamp(form.currentPage, 0, 9))));
  // Replaces the ╦ from drawFrame, because here the upright line goes on through rows 1 and 2.
  dialog_kit::writeText(machine, 3, 3, "╬");
  dialog_kit::selectInverse(machine);
  screen.writeAt(1, ColumnOffset + 1, tensRuler());
  drawColumnRuler(machine, form.pageView);
  drawRowNumbers(machine, form.pageView);
  dialog_kit::clearMessageLine(machine);
  dialog_kit::selectInk(machine, Ink::keyBar);
  for (const auto& label : kDesignerKeyBar) dialog_kit::writeText(machine, label.row, label.column, label.text);
  dialog_kit::selectNormal(machine);
  screen.setCursorVisible(true);
}

}  // namespace designer

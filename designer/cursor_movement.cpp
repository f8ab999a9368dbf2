#include "designer/cursor_movement.h"

#include <algorithm>
#include <string>

#include "designer/page_view.h"
#include "dialog_kit/screen_frame.h"
#include "storage/form_files.h"

namespace designer {
namespace {

using frame::ProgramState;
namespace scan = platform::scancode;

constexpr int kPageKeyRows = 17;

int rowsOf(const frame::CurrentForm& form) { return storage::pageGridOf(form.header).rows; }
int columnsOf(const frame::CurrentForm& form) { return storage::pageGridOf(form.header).columns; }
int lastViewLine(const frame::CurrentForm& form) { return std::min(ViewRows, rowsOf(form)); }
int lastTopRow(const frame::CurrentForm& form) { return std::max(1, rowsOf(form) - (ViewRows - 1)); }

void drawView(ProgramState& state) {
  drawPageRows(state, state.pageBuffer);
  drawRowNumbers(state);
  drawColumnRuler(state);
}

void showPageDigit(ProgramState& state) {
  dialog_kit::selectNormal(state);
  state.screen.writeAt(2, 1, std::string(1, static_cast<char>('0' + std::clamp(state.currentPage, 0, 9))));
}

// The form has no page beyond this one: a second's message on row 25.
void showFormEdge(frame::Machine& machine, std::string_view message) {
  dialog_kit::clearRows(machine, 25, 25);
  dialog_kit::writeText(machine, 25, 24, message);
  machine.console.beep();
  machine.console.pauseSeconds(1.0);
  dialog_kit::clearMessageLine(machine);
}

}  // namespace

void resetPageEdgeCounters(frame::CurrentForm& form, platform::Key key) {
  if (!key.extended) return;
  auto& designer = form.designer;
  switch (key.code) {
    case scan::left:
    case scan::right: designer.topBumps = designer.bottomBumps = 0; break;
    case scan::up:
    case scan::pageUp:
    case scan::ctrlPageUp: designer.bottomBumps = 0; break;
    case scan::down:
    case scan::pageDown:
    case scan::ctrlPageDown: designer.topBumps = 0; break;
    default: break;
  }
}

// Only a key that pushes against the page edge changes the page: a step or
// typing at once, whatever a page key left in the counters (so that no mix
// of keys holds the cursor on a page), a page key on its second push. A page
// change resets both counters, so a step needs none.
bool pageKeyPushChangesPage(int& bumps) { return ++bumps >= 2; }

void stepRight(ProgramState& state) {
  auto& view = state.pageView;
  const bool onLastCell = view.cursorColumn >= columnsOf(state) && view.cursorRow >= rowsOf(state);
  if (onLastCell) {
    view.cursorColumn = 1;
    goToNextPage(state);
    return;
  }
  if (++view.cursorColumn > columnsOf(state)) {
    if (view.viewRow == ViewRows)
      ++view.topRow;
    else
      ++view.viewRow;
    ++view.cursorRow;
    view.cursorColumn = 1;
    drawRowNumbers(state);
  }
  drawColumnRuler(state);
  drawPageRows(state, state.pageBuffer);
}

void stepLeft(ProgramState& state) {
  auto& view = state.pageView;
  --view.cursorColumn;
  if (view.cursorColumn == 0 && view.cursorRow > 1) {
    if (view.viewRow == 1)
      --view.topRow;
    else
      --view.viewRow;
    --view.cursorRow;
    view.cursorColumn = columnsOf(state);
    drawRowNumbers(state);
  }
  drawPageRows(state, state.pageBuffer);
  if (view.cursorColumn == 0 && view.viewRow == 1) {
    if (state.currentPage > 1) view.cursorColumn = columnsOf(state);
    goToPreviousPage(state);
  }
  view.cursorColumn = std::max(view.cursorColumn, 1);
  drawColumnRuler(state);
}

void stepUp(ProgramState& state) {
  auto& view = state.pageView;
  --view.cursorRow;
  if (view.viewRow == 1 && view.topRow > 1) {
    --view.topRow;
    drawPageRows(state, state.pageBuffer);
  }
  if (view.viewRow > 1) --view.viewRow;
  if (view.cursorRow < 1) {
    view.cursorRow = 1;
    goToPreviousPage(state);
  }
  drawRowNumbers(state);
}

void stepDown(ProgramState& state) {
  auto& view = state.pageView;
  const int rows = rowsOf(state);
  const int lastLine = lastViewLine(state);
  ++view.cursorRow;
  if (view.viewRow == lastLine && view.topRow < rows - lastLine + 1) {
    ++view.topRow;
    drawPageRows(state, state.pageBuffer);
  }
  if (view.viewRow < lastLine) ++view.viewRow;
  if (view.cursorRow > rows) {
    view.cursorRow = rows;
    goToNextPage(state);
  }
  drawRowNumbers(state);
}

void pageUp(ProgramState& state) {
  auto& view = state.pageView;
  view.cursorRow -= kPageKeyRows;
  const bool pushes = view.cursorRow < 1;
  if (pushes) view.cursorRow = 1;
  view.topRow = view.cursorRow;
  view.viewRow = 1;
  if (pushes && pageKeyPushChangesPage(state.designer.topBumps)) goToPreviousPage(state);
  drawView(state);
}

void pageDown(ProgramState& state) {
  auto& view = state.pageView;
  view.cursorRow += kPageKeyRows;
  const bool pushes = view.cursorRow > rowsOf(state);
  if (pushes) view.cursorRow = rowsOf(state);
  view.topRow = std::max(1, view.cursorRow - kPageKeyRows);
  view.viewRow = lastViewLine(state);
  drawView(state);
  if (pushes && pageKeyPushChangesPage(state.designer.bottomBumps)) goToNextPage(state);
}

void ctrlPageUp(ProgramState& state) {
  auto& view = state.pageView;
  view = frame::PageView{};
  if (pageKeyPushChangesPage(state.designer.topBumps)) goToPreviousPage(state);
  drawView(state);
}

void ctrlPageDown(ProgramState& state) {
  auto& view = state.pageView;
  view.cursorRow = rowsOf(state);
  view.topRow = lastTopRow(state);
  view.viewRow = lastViewLine(state);
  drawView(state);
  if (pageKeyPushChangesPage(state.designer.bottomBumps)) goToNextPage(state);
}

bool savePageOrWarn(ProgramState& state) {
  if (storage::saveDesignPage(state, state)) return true;
  // The page stays in memory and on screen, so nothing typed is lost.
  dialog_kit::warnDataNotSaved(state);
  dialog_kit::clearMessageLine(state);
  return false;
}

// Page `page` into the page buffer; when its read was given up the page
// shown stays, with its number, so that leaving never stores it as another.
bool loadPageOrStay(ProgramState& state, int page) {
  const int held = state.currentPage;
  state.currentPage = page;
  if (storage::loadDesignPage(state, state)) return true;
  state.currentPage = held;
  return false;
}

void goToNextPage(ProgramState& state) {
  auto& view = state.pageView;
  state.designer.topBumps = state.designer.bottomBumps = 0;
  if (state.currentPage < storage::pageCountOf(state.header)) {
    if (!savePageOrWarn(state)) return;
    if (!loadPageOrStay(state, state.currentPage + 1)) return;
    showPageDigit(state);
    view.cursorRow = view.topRow = view.viewRow = 1;
    drawView(state);
    return;
  }
  showFormEdge(state, "Ende des Formulares erreicht !");
  view.cursorColumn = columnsOf(state);
  drawRowNumbers(state);
  drawColumnRuler(state);  // the ruler follows the column
}

void goToPreviousPage(ProgramState& state) {
  auto& view = state.pageView;
  state.designer.topBumps = state.designer.bottomBumps = 0;
  if (state.currentPage > 1) {
    if (!savePageOrWarn(state)) return;
    if (!loadPageOrStay(state, state.currentPage - 1)) return;
    showPageDigit(state);
    view.cursorRow = rowsOf(state);
    view.viewRow = lastViewLine(state);
    view.topRow = lastTopRow(state);
    drawView(state);
    return;
  }
  showFormEdge(state, "Anfang des Formulares erreicht !");
}

}  // namespace designer

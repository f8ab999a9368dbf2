/*
 * Moves the cursor over the page and keeps three numbers in step: cursorRow on the page, topRow as
 * the page row on the first view line, and viewRow as the cursor's line in the view, so that
 * cursorRow = topRow + viewRow - 1. Each movement changes pageView and redraws what that affects.
 * At a page edge it hands over to goToNextPage or goToPreviousPage, which save, load and then
 * enter the new page at its first or last row. The caller runs resetPageEdgeCounters before the
 * movement, because the page keys add to those counters.
 */
#include "designer/cursor_movement.h"

#include <algorithm>
#include <string>

#include "designer/page_view.h"
#include "dialog_kit/screen_frame.h"
#include "frame/current_form.h"
#include "frame/machine.h"
#include "storage/form_files.h"

namespace designer {
namespace {

using frame::CurrentForm;
using frame::Machine;
namespace scan = platform::scancode;

constexpr int kPageKeyRows = 17;

int rowsOf(const frame::CurrentForm& form) { return storage::pageGridOf(form.header).rows; }
int columnsOf(const frame::CurrentForm& form) { return storage::pageGridOf(form.header).columns; }
int lastViewLine(const frame::CurrentForm& form) { return std::min(ViewRows, rowsOf(form)); }
// With this top row the page's last row falls on the last view line. A page shorter than the view
// would give 0 or less, hence the floor of 1.
int lastTopRow(const frame::CurrentForm& form) { return std::max(1, rowsOf(form) - (ViewRows - 1)); }

void drawView(Machine& machine, const CurrentForm& form) {
  drawPageRows(machine, form, form.pageBuffer);
  drawRowNumbers(machine, form.pageView);
  drawColumnRuler(machine, form.pageView);
}

// The number has a single cell, so page 12 shows as 9.
void showPageDigit(Machine& machine, int page) {
  dialog_kit::selectNormal(machine);
  machine.screen.writeAt(2, 1, std::string(1, static_cast<char>('0' + std::clamp(page, 0, 9))));
}

// The form has no page beyond this one: a second's message on row 25.
void showFormEdge(frame::Machine& machine, std::string_view message) {
  dialog_kit::showMessage(machine, 24, {{dialog_kit::Ink::form, message}});
  machine.console.beep();
  machine.console.pauseSeconds(1.0);
  dialog_kit::clearMessageLine(machine);
}

// Only a key that pushes against the page edge changes the page: a step or
// typing at once, whatever a page key left in the counters (so that no mix
// of keys holds the cursor on a page), a page key on its second push. A page
// change resets both counters, so a step needs none.
bool pageKeyPushChangesPage(int& bumps) { return ++bumps >= 2; }

// Page `page` into the page buffer; when its read was given up the page
// shown stays, with its number, so that leaving never stores it as another.
bool loadPageOrStay(Machine& machine, CurrentForm& form, int page) {
  const int held = form.currentPage;
  form.currentPage = page;
  if (storage::loadDesignPage(machine, form)) return true;
  form.currentPage = held;
  return false;
}

}  // namespace

void resetPageEdgeCounters(frame::CurrentForm& form, platform::Key key) {
  // PgDn against the page's end makes bottomBumps 1; a PgUp in between clears it, so the next push
  // down counts as a first one again. Typed characters return here and leave both counters alone.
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

void stepRight(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  const bool onLastCell = view.cursorColumn >= columnsOf(form) && view.cursorRow >= rowsOf(form);
  if (onLastCell) {
    // Set before the page change, which keeps the column when it succeeds: the cursor then lands
    // on the first cell of the next page. On the form's last page goToNextPage puts it back into
    // the last column.
    view.cursorColumn = 1;
    goToNextPage(machine, form);
    return;
  }
  if (++view.cursorColumn > columnsOf(form)) {
    // On the lowest view line the text scrolls; above it only the cursor's line moves. Exactly one
    // of the two may change, as cursorRow grows by one.
    if (view.viewRow == ViewRows)
      ++view.topRow;
    else
      ++view.viewRow;
    ++view.cursorRow;
    view.cursorColumn = 1;
    drawRowNumbers(machine, form.pageView);
  }
  drawColumnRuler(machine, form.pageView);
  drawPageRows(machine, form, form.pageBuffer);
}

void stepLeft(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  --view.cursorColumn;
  if (view.cursorColumn == 0 && view.cursorRow > 1) {
    if (view.viewRow == 1)
      --view.topRow;
    else
      --view.viewRow;
    --view.cursorRow;
    view.cursorColumn = columnsOf(form);
    drawRowNumbers(machine, form.pageView);
  }
  drawPageRows(machine, form, form.pageBuffer);
  // Column 0 is left only on row 1, since the wrap above has dealt with the other rows. A previous
  // page is entered in its last column; on page 1 the column stays 0 until the max below lifts it
  // to 1.
  if (view.cursorColumn == 0 && view.viewRow == 1) {
    if (form.currentPage > 1) view.cursorColumn = columnsOf(form);
    goToPreviousPage(machine, form);
  }
  view.cursorColumn = std::max(view.cursorColumn, 1);
  drawColumnRuler(machine, form.pageView);
}

void stepUp(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  --view.cursorRow;
  if (view.viewRow == 1 && view.topRow > 1) {
    --view.topRow;
    drawPageRows(machine, form, form.pageBuffer);
  }
  if (view.viewRow > 1) --view.viewRow;
  if (view.cursorRow < 1) {
    view.cursorRow = 1;
    goToPreviousPage(machine, form);
  }
  drawRowNumbers(machine, form.pageView);
}

void stepDown(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  const int rows = rowsOf(form);
  const int lastLine = lastViewLine(form);
  ++view.cursorRow;
  // On the page's last row topRow already is rows - lastLine + 1, so nothing scrolls; cursorRow
  // becomes rows + 1, which the test below takes as the push into the next page.
  if (view.viewRow == lastLine && view.topRow < rows - lastLine + 1) {
    ++view.topRow;
    drawPageRows(machine, form, form.pageBuffer);
  }
  if (view.viewRow < lastLine) ++view.viewRow;
  if (view.cursorRow > rows) {
    view.cursorRow = rows;
    goToNextPage(machine, form);
  }
  drawRowNumbers(machine, form.pageView);
}

void pageUp(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  view.cursorRow -= kPageKeyRows;
  // From row 18 the key lands on row 1 without a push. From row 10 it would reach -7, so the
  // cursor stops on row 1 and the push is counted.
  const bool pushes = view.cursorRow < 1;
  if (pushes) view.cursorRow = 1;
  view.topRow = view.cursorRow;
  view.viewRow = 1;
  if (pushes && pageKeyPushChangesPage(form.designer.topBumps)) goToPreviousPage(machine, form);
  drawView(machine, form);
}

void pageDown(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  view.cursorRow += kPageKeyRows;
  const bool pushes = view.cursorRow > rowsOf(form);
  if (pushes) view.cursorRow = rowsOf(form);
  view.topRow = std::max(1, view.cursorRow - kPageKeyRows);
  view.viewRow = lastViewLine(form);
  // Drawn before the push is judged, so the page's end is on screen while a page change or the
  // end-of-form message follows.
  drawView(machine, form);
  if (pushes && pageKeyPushChangesPage(form.designer.bottomBumps)) goToNextPage(machine, form);
}

void ctrlPageUp(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  // The whole view is replaced, the column included, whereas Ctrl+PgDn keeps the column. Both keys
  // count every press, even one that still moved the cursor, and share their counters with PgUp
  // and PgDn.
  view = frame::PageView{};
  if (pageKeyPushChangesPage(form.designer.topBumps)) goToPreviousPage(machine, form);
  drawView(machine, form);
}

void ctrlPageDown(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  view.cursorRow = rowsOf(form);
  view.topRow = lastTopRow(form);
  view.viewRow = lastViewLine(form);
  drawView(machine, form);
  if (pageKeyPushChangesPage(form.designer.bottomBumps)) goToNextPage(machine, form);
}

bool savePageOrWarn(Machine& machine, CurrentForm& form) {
  if (storage::saveDesignPage(machine, form)) return true;
  // The page stays in memory and on screen, so nothing typed is lost.
  dialog_kit::warnDataNotSaved(machine);
  dialog_kit::clearMessageLine(machine);
  return false;
}

void goToNextPage(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  form.designer.topBumps = form.designer.bottomBumps = 0;
  if (form.currentPage < storage::pageCountOf(form.header)) {
    // Saving has to come first, because loading replaces the text in the page buffer. If either
    // step fails, the cursor and the page number stay with the old page.
    if (!savePageOrWarn(machine, form)) return;
    if (!loadPageOrStay(machine, form, form.currentPage + 1)) return;
    showPageDigit(machine, form.currentPage);
    view.cursorRow = view.topRow = view.viewRow = 1;
    drawView(machine, form);
    return;
  }
  showFormEdge(machine, "Ende des Formulares erreicht !");
  view.cursorColumn = columnsOf(form);
  drawRowNumbers(machine, form.pageView);
  drawColumnRuler(machine, form.pageView);  // the ruler follows the column
}

void goToPreviousPage(Machine& machine, CurrentForm& form) {
  auto& view = form.pageView;
  form.designer.topBumps = form.designer.bottomBumps = 0;
  if (form.currentPage > 1) {
    if (!savePageOrWarn(machine, form)) return;
    if (!loadPageOrStay(machine, form, form.currentPage - 1)) return;
    showPageDigit(machine, form.currentPage);
    // Entered from below, so the cursor goes to the last row; the column is the caller's, and
    // stepLeft has already set it to the last one.
    view.cursorRow = rowsOf(form);
    view.viewRow = lastViewLine(form);
    view.topRow = lastTopRow(form);
    drawView(machine, form);
    return;
  }
  showFormEdge(machine, "Anfang des Formulares erreicht !");
}

}  // namespace designer

#pragma once
// The page view: one page of a form inside a frame, 18 form rows at a time,
// with row numbers at the left and, in the designer, column rulers above and
// a function-key bar below. Shared by the designer and the fill-in; it draws
// from the form's page view and page grid and handles no input.
#include "frame/state_parts.h"
#include "storage/form_files.h"

namespace designer {

constexpr int ViewRows = 18;      // form rows topRow .. topRow + 17 on screen rows 4..21
constexpr int FirstViewLine = 4;  // screen row of view line 1
constexpr int ColumnOffset = 3;   // form column c is screen column c + 3

// Every operation switches the text cursor off while it draws and leaves
// the colours at form text on background.

// Row numbers of the 18 view lines; the cursor row's number inverse.
void drawRowNumbers(frame::Machine& machine, const frame::PageView& view);
// The units ruler on row 2; the cursor column's digit inverse.
void drawColumnRuler(frame::Machine& machine, const frame::PageView& view);
// The visible rows of one of the form's row sets (its page buffer or entry
// page).
void drawPageRows(frame::Machine& machine, const frame::CurrentForm& form, const frame::Page& rows);
// Frame lines, and the right and bottom edges of a page smaller than the view.
void drawFrame(frame::Machine& machine, storage::PageGrid grid);
// The whole designer screen except the form rows, with the current page's
// number; the text cursor is on afterwards.
void drawDesignerScreen(frame::Machine& machine, const frame::CurrentForm& form);

}  // namespace designer

#pragma once
// The page view: one page of a form inside a frame, 18 form rows at a time,
// with row numbers at the left and, in the designer, column rulers above and
// a function-key bar below. Shared by the designer and the fill-in; it draws
// from state.pageView and the form's page grid and handles no input.
#include "frame/state.h"

namespace designer {

constexpr int ViewRows = 18;      // form rows topRow .. topRow + 17 on screen rows 4..21
constexpr int FirstViewLine = 4;  // screen row of view line 1
constexpr int ColumnOffset = 3;   // form column c is screen column c + 3

// Every operation switches the text cursor off while it draws and leaves
// the colours at form text on background.

// Row numbers of the 18 view lines; the cursor row's number inverse.
void drawRowNumbers(frame::ProgramState& state);
// The units ruler on row 2; the cursor column's digit inverse.
void drawColumnRuler(frame::ProgramState& state);
// The visible rows of a row set (the page buffer or the entry page).
void drawPageRows(frame::ProgramState& state, const frame::Page& rows);
// Frame lines, and the right and bottom edges of a page smaller than the view.
void drawFrame(frame::ProgramState& state);
// The whole designer screen except the form rows; the text cursor is on
// afterwards.
void drawDesignerScreen(frame::ProgramState& state);
// 80 blanks on row 25 in frame colour on background.
void clearMessageLine(frame::ProgramState& state);

}  // namespace designer

#pragma once
// The fill-in: the form's pages in the page view, walked row by row from
// entry field to entry field; each field is edited in place, and the key
// that ends the edit decides where the walk goes next. After the last row
// of the last page the end-of-form menu follows.
#include "frame/state_parts.h"

namespace filling {

// Runs until the user leaves with ESC and confirms with "j". The start menu
// has loaded the form and put page, cursor and view on 1.
void fillForm(frame::ProgramState& state);

// Page `page` of both work files into entryPage and pageBuffer, and it
// becomes currentPage. False when a read was given up: the page held stays
// whole, entries, template and number, so it is never stored as another.
[[nodiscard]] bool loadFillPage(frame::FileAccess& files, frame::CurrentForm& form, int page);

// F4: the record dialog, then the page it leaves current: page 1 of a
// loaded record with its totals, or else page 1 after the page held is
// stored (the page held stays when page 1 could not be read). entryPage
// and pageBuffer hold that page as the work files do; nothing is drawn.
void runRecordDialog(frame::Machine& machine, frame::CurrentForm& form, frame::DialogState& dialog);

// The page number at row 2, column 8 in header colour, with a blank either
// side.
void showPageNumber(frame::Machine& machine, int page);

// Where the walk resumes: a row of currentPage and the column to scan from.
struct ScanPosition {
  int row = 1;
  int column = 1;
};

// The field start mark before the one at fieldStartColumn of cursorRow,
// going back over pages, each stored with its totals as it is left; on page
// 1 without one, row 1 column 1. Leaves cursorRow on the row found.
ScanPosition previousField(frame::Machine& machine, frame::CurrentForm& form, int fieldStartColumn);

}  // namespace filling

#pragma once
// The designer of a form's pages. For now a page view: it shows the design
// page in the page buffer, scrolls it, and returns to the caller on ESC.
#include "frame/state.h"

namespace designer {

// Shows page currentPage from state.pageBuffer with row numbers and a
// column ruler; Up and Down scroll the view, ESC leaves.
void designForm(frame::ProgramState& state);

}  // namespace designer

#pragma once
// Printing the form being filled: on a pre-printed form only the entries,
// each in the columns of its field; on blank paper the whole design with
// the entries.
#include <span>

#include "frame/pages.h"
#include "frame/state.h"

namespace printing {

// Every page from the work files, each after the printer set-up and ended
// by a form feed; with single sheets the user puts each sheet in first.
// Leaves currentPage past the last page; the caller loads page 1 again.
void printForm(frame::ProgramState& state);

// One filled form from pages in memory (page 1 first), each page after the
// printer set-up and ended by a form feed, as printForm sends it; no sheet
// is asked for and the run is not ended, so a caller can put many forms
// into one run. The work files are not touched.
void printFilledPages(frame::ProgramState& state, std::span<const frame::Page> templatePages,
                      std::span<const frame::Page> entryPages);

}  // namespace printing

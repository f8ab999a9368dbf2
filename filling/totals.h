#pragma once
// Totals follow their items: every formula field of the form computed from
// the current entries, as a walk through all fields with Enter would leave
// them, so that what is printed and saved never holds a stale total.
#include "frame/state_parts.h"

namespace filling {

enum class RecomputeResult {
  done,         // the entry file holds the computed fields
  notRead,      // a page's read was given up: nothing was written
  notWritten,   // a page could not be written back
};

// Over the entry and template work files, pages 1 to pageCount in field
// order: the repeat and transfer values are built anew as the walk builds
// them (the first field of a number or letter keeps its entry, later ones
// take its value), every formula field gets its result, and "#" fields
// without number or letter are blanked. Date fields are left alone.
// Changed pages are written back, and entryPage with its page when that
// is written: a caller stores the page in memory first, so that it stays
// what the entry file holds.
[[nodiscard]] RecomputeResult recomputeFormulas(frame::FileAccess& files, frame::CurrentForm& form);

}  // namespace filling

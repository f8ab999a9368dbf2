#pragma once
// Printing the form being filled: on a pre-printed form only the entries,
// each in the columns of its field; on blank paper the whole design with
// the entries.
#include <span>

#include "frame/current_form.h"
#include "frame/machine.h"
#include "frame/pages.h"

namespace printing {

// Every page from the work files, each after the printer set-up and ended
// by a form feed; with single sheets the user puts each sheet in first.
// Leaves currentPage past the last page; the caller loads page 1 again.
// False when the user stopped the print (ESC at the sheet prompt, or at
// "not ready", which drops the rest of the run): later pages are not printed.
bool printForm(frame::Machine& machine, frame::CurrentForm& form);

// Tells the printer which form the coming run prints (its design, a raster).
void announceForm(frame::DeviceAccess& machine, const frame::CurrentForm& form);
// The same for a run of the filled form being printed: the printer may make
// an e-invoice of it. moreSheetsFollow for a single sheet before the last.
void announceFilledForm(frame::DeviceAccess& machine, const frame::CurrentForm& form, bool moreSheetsFollow);

// One filled form from pages in memory (page 1 first), each page after the
// printer set-up and ended by a form feed as printForm sends it, the
// switches off before and after it. No sheet is asked for, and neither
// the run is announced nor ended: a caller puts many forms into one run.
// The work files are not touched. False when the run was given up.
bool printFilledPages(frame::DeviceAccess& machine, const frame::FormHeader& header,
                      std::span<const frame::Page> templatePages, std::span<const frame::Page> entryPages);

}  // namespace printing

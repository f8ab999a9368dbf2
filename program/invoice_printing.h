#pragma once
// What the program's e-invoice printer targets ask of the program: the
// invoice of the form being filled, and its archivable PDF.
#include <ctime>
#include <functional>
#include <string>

#include "frame/state.h"
#include "printer_emulation/virtual_printer.h"

namespace program {

// The invoice of the current form from its layout and the entries of the
// fill-in's work file (saved before every print), and the PDF/A-3 that
// carries it, dated by clock and naming producer.
printer_emulation::InvoiceMaker invoiceMakerOf(frame::ProgramState& state, std::function<std::time_t()> clock,
                                               std::string producer);

}  // namespace program

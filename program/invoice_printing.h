#pragma once
// What the program's e-invoice printer targets ask of the program: the
// invoice of the form being filled, and its archivable PDF.
#include <ctime>
#include <functional>
#include <string>

#include "frame/current_form.h"
#include "frame/device_access.h"
#include "printer_emulation/virtual_printer.h"

namespace program {

// The invoice of form, read when a print asks for it, from its layout and
// the entries of the fill-in's work file (saved before every print), and
// the PDF/A-3 that carries it, dated by clock and naming producer. The
// maker holds devices and form by reference: both must outlive it.
printer_emulation::InvoiceMaker invoiceMakerOf(frame::DeviceAccess& devices, const frame::CurrentForm& form,
                                               std::function<std::time_t()> clock, std::string producer);

}  // namespace program

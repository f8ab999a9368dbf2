#pragma once
// The FORM.CON shipped with the program: Epson-compatible codes for a 9-pin
// printer, and readable colours for both kinds of display.
#include "frame/colour_scheme.h"
#include "frame/printer_profile.h"

namespace frame {

struct Machine;

PrinterProfile defaultPrinterProfile();
// The colours of the record for this display kind.
ColourScheme defaultColours(int displayKind);
// Writes the profile and both colour records through the program's own
// writers; the state ends with the colours of its display kind.
[[nodiscard]] bool writeDefaultConfiguration(frame::Machine& machine);

}  // namespace frame

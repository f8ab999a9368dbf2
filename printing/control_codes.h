#pragma once
// Bytes to the printer: the control sequences of the printer profile, the
// set-up of a form's printer settings, and the bold, underline and italic
// switches behind the in-text control codes.
#include "frame/device_access.h"
#include "frame/form_header.h"
#include "frame/printer_profile.h"

namespace printing {

using SequenceField = frame::ControlSequence frame::PrinterProfile::*;

// Every code field of the sequence as one byte (blank 0). The profile is
// read at each call, so a changed adaptation counts from the next byte.
void sendSequence(frame::DeviceAccess& machine, SequenceField sequence);

// The pitch of the form: pica or elite; nothing for a pitch not known.
void sendPitch(frame::DeviceAccess& machine, const frame::FormHeader& header);
// The line spacing of the form: 1/8 inch for 9/72, 1/6 inch for 12/72,
// otherwise the free spacing with its step count appended.
void sendLineSpacing(frame::DeviceAccess& machine, const frame::FormHeader& header);

// Reset, page length, reverse feed, start codes and sheet feeder; on a
// dot-matrix printer also paper-end sensor, quality, pitch, line spacing
// and the start line feeds.
void printerSetUp(frame::DeviceAccess& machine, const frame::FormHeader& header);

// Sends the printer reset; the printer's switches are all off after it.
void resetPrinter(frame::DeviceAccess& machine);
// A print starts with the switches off, as the printer has them after the
// end of the print before.
void beginPrintRun(frame::DeviceAccess& machine);
// Switches off bold, underline and italic where they are still on, so
// that the next print meets the printer as this one did.
void endPrintRun(frame::DeviceAccess& machine);

// The switches take the column of their control character: each sends a
// blank besides its sequence, and underlining never covers that blank.
void toggleBold(frame::DeviceAccess& machine);
void toggleUnderline(frame::DeviceAccess& machine);
void toggleItalic(frame::DeviceAccess& machine);
// User sequence 1, 2 or 3; takes no column.
void sendUserCode(frame::DeviceAccess& machine, int k);

void lineFeedReturn(frame::DeviceAccess& machine);
void backspaces(frame::DeviceAccess& machine, int n);

bool isDotMatrix(const frame::PrinterProfile& profile);

}  // namespace printing

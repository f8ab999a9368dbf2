#pragma once
// The printer adaptation as the virtual printer reads it: the printer kind
// and the sequences the program sends, as a command table.
#include <string>
#include <vector>

#include "frame/printer_profile.h"
#include "platform/file_system.h"
#include "printer_emulation/interpreter.h"

namespace printing {

// "009", "024", "TRD"; anything else is the 9-pin printer.
printer_emulation::PrinterKind printerKindOf(const std::string& printerType);

// The adaptation's sequences as printing sends them. A sequence whose fixed
// bytes are all 0 (never adapted) switches nothing and is left out.
std::vector<printer_emulation::Command> adaptedCommands(const frame::PrinterProfile& profile);

// The printer kind of the adaptation with its sequences.
printer_emulation::PrinterCommands printerCommands(const frame::PrinterProfile& profile);

// The profile of the FORM.CON among files (in their home), else the 9-pin
// reference values.
frame::PrinterProfile configuredProfile(const platform::FileSystem& files);

}  // namespace printing

#pragma once
// What a virtual printer reads a run with, as the programs hand it over:
// the printer adaptation and the scan of the form printed.
#include "frame/printer_profile.h"
#include "platform/file_system.h"
#include "printer_emulation/virtual_printer.h"

namespace printing {

// NAME.png beside the files of the form a run prints.
printer_emulation::ScanSource scansBeside(const platform::FileSystem& files);

// Runs read with the program's live printer adaptation, and the form's scan
// found beside its files.
void connectToProgram(printer_emulation::VirtualPrinter& printer, const frame::PrinterProfile& profile,
                      const platform::FileSystem& files);

// Runs read with the printer kind and codes of the FORM.CON among files
// (the launcher's directory, a tool's home), and the form's scan found
// beside its files.
void connectToFormFiles(printer_emulation::VirtualPrinter& printer, const platform::FileSystem& files);

}  // namespace printing

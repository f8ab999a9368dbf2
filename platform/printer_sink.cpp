/*
 * Turns the printer setting of the environment into a sink; a changed setting counts from the next
 * call.
 */
#include "platform/printer_sink.h"

#include <cstdlib>

#include "platform/printer_port.h"

namespace platform {

std::unique_ptr<PrinterSink> makePrinterSink(const std::string& target) { return std::make_unique<PrinterPort>(target); }

std::string printerTargetFromEnvironment() {
  const char* value = std::getenv("BELEGIX_PRINTER");
  // Set but empty counts as unset.
  return value && *value ? value : "LPT1.PRN";
}

std::unique_ptr<PrinterSink> printerFromEnvironment() { return makePrinterSink(printerTargetFromEnvironment()); }

}  // namespace platform

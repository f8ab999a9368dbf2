/*
 * Gives a virtual printer its two callbacks, one for the command table and one for the scan. They
 * hold references to the profile and file system, which must live as long as the printer may call
 * them.
 */
#include "printing/virtual_printer_sources.h"

#include "platform/output_files.h"
#include "printing/printer_commands.h"

namespace printing {

printer_emulation::ScanSource scansBeside(const platform::FileSystem& files) {
  return [&files](const platform::PrintJobInfo& job) -> std::optional<std::vector<std::uint8_t>> {
    // Trailing blanks are cut off: drive A with "BRIEF   " looks for A:BRIEF.png. A blank name
    // means no scan.
    const auto end = job.baseName.find_last_not_of(' ');
    if (end == std::string::npos) return std::nullopt;
    const std::string drive = job.drive == ' ' ? "" : std::string(1, job.drive) + ":";
    auto file = platform::readWholeFile(files.resolve(drive + job.baseName.substr(0, end + 1) + ".png").string());
    if (file.error || file.bytes.empty()) return std::nullopt;
    return std::move(file.bytes);
  };
}

void connectToProgram(printer_emulation::VirtualPrinter& printer, const frame::PrinterProfile& profile,
                      const platform::FileSystem& files) {
  printer.setCommandSource([&profile] { return printerCommands(profile); });
  printer.setScanSource(scansBeside(files));
}

void connectToFormFiles(printer_emulation::VirtualPrinter& printer, const platform::FileSystem& files) {
  // The configuration file is read again at each call, so a changed one takes effect without
  // reconnecting.
  printer.setCommandSource([&files] { return printerCommands(configuredProfile(files)); });
  printer.setScanSource(scansBeside(files));
}

}  // namespace printing

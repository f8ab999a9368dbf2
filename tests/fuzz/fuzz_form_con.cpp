// Fuzzes the FORM.CON readers: whatever the file holds, loading must give
// colours 0..15, fields of their stored widths and code values 0..255, and
// writing the profile back must reproduce every field byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/configuration.h"
#include "frame/state.h"
#include "platform/headless_console.h"
#include "platform/memory_file_system.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkProfile(const frame::PrinterProfile& profile, std::string_view record) {
  const std::string written = frame::profileRecord(profile);
  check(written.size() == static_cast<std::size_t>(frame::kProfileRecordLength));
  for (const auto& entry : frame::profileLayout()) {
    const auto& fields = (profile.*entry.sequence).fields;
    if (fields.empty()) continue;  // not in the record
    check(fields.size() == entry.widths.size());
    auto offset = static_cast<std::size_t>(entry.offset);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const auto width = static_cast<std::size_t>(entry.widths[i]);
      check(fields[i].size() == width);
      check(fields[i] == record.substr(offset, width));
      check(written.compare(offset, width, fields[i]) == 0);
      const int value = frame::codeValue(fields[i]);
      check(value >= 0 && value <= 255);
      offset += width;
    }
  }
  if (record.size() >= static_cast<std::size_t>(frame::kPrinterTypeOffset + 3)) {
    check(profile.printerType == record.substr(frame::kPrinterTypeOffset, 3));
    check(written.compare(frame::kPrinterTypeOffset, 3, profile.printerType) == 0);
  } else {
    check(profile.printerType.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::MemoryFileSystem dos;
  dos.put(dos.home() / "FORM.CON", bytes);
  for (const int displayKind : {2, 3}) {
    platform::HeadlessConsole console(displayKind);
    platform::CapturingPrinter printer;
    frame::ProgramState state(console, dos, printer);
    state.displayKind = displayKind;
    frame::loadColourScheme(state);
    frame::loadPrinterProfile(state);
    const auto& c = state.colours;
    for (int colour : {c.background, c.frameColour, c.headerText, c.formText, c.keyBarBackground, c.keyBarText}) {
      check(colour >= 0 && colour <= 15);
    }
    check(frame::colourRecord(c).size() == static_cast<std::size_t>(frame::kColourRecordLength));
    checkProfile(state.printerProfile, bytes);
  }
  // The record splitter on its own, with the input as a record of any length.
  frame::PrinterProfile profile;
  frame::applyProfileRecord(profile, bytes);
  checkProfile(profile, bytes);
  return 0;
}

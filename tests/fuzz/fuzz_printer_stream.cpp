// Fuzzes the printer-stream interpreter with raw printer files as a user
// hands them to the converter. The first byte picks the printer kind and
// whether the shipped printer adaptation is known. Whatever the bytes, every
// printed cell lies on its page with a positive size, and feeding the
// stream in one piece gives the same pages as feeding it byte by byte.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "frame/default_configuration.h"
#include "printer_emulation/interpreter.h"
#include "printing/printer_commands.h"

namespace {

using printer_emulation::Interpreter;
using printer_emulation::PrinterKind;

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr int kPageLength = 297 * printer_emulation::kUnitsPerInch * 10 / 254;
// The longest page length a stream can set: 255 inches.
constexpr int kLongestPage = 255 * printer_emulation::kUnitsPerInch;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const auto shipped = printing::adaptedCommands(frame::defaultPrinterProfile());
  const PrinterKind kinds[] = {PrinterKind::ninePin, PrinterKind::twentyFourPin, PrinterKind::daisyWheel};
  const PrinterKind kind = kinds[data[0] % 3];
  const printer_emulation::PrinterCommands commands{kind, (data[0] & 4) ? shipped : std::vector<printer_emulation::Command>{}};
  const std::span stream(data + 1, size - 1);

  Interpreter whole(commands, kPageLength), single(commands, kPageLength);
  whole.feed(stream);
  for (const auto byte : stream) single.feed(byte);
  whole.finish();
  single.finish();
  const auto a = whole.takePages(), b = single.takePages();
  check(a.size() == b.size());
  for (std::size_t p = 0; p < a.size(); ++p) {
    check(a[p].cells.size() == b[p].cells.size());
    for (std::size_t c = 0; c < a[p].cells.size(); ++c) {
      const auto& cell = a[p].cells[c];
      const auto& other = b[p].cells[c];
      check(cell.x == other.x && cell.y == other.y && cell.code == other.code && cell.style == other.style);
      check(cell.x >= 0 && cell.y >= 0 && cell.y < kLongestPage);
      check(cell.width > 0 && cell.height >= 0);
      // Only text takes a cell: no control code but the section sign (21).
      check((cell.code >= 32 && cell.code != 127) || cell.code == 21);
    }
  }
  return 0;
}

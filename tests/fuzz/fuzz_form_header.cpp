// Any bytes as the start of a header file: the header read from them and
// written again keeps every text and choice byte as it was stored, so a
// form of an older version or a damaged one is saved back unchanged in
// them; and the written block reads back as the same header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "fuzz_machine.h"
#include "storage/form_header.h"

using fuzzing::check;

namespace {

// Offset and width of the fields written back as they were read: the
// texts, the codes and the one-character choices (numbers are written as
// the value read from their digits).
constexpr std::pair<std::size_t, std::size_t> kKeptAsStored[] = {
    {0, 16},  {16, 2}, {18, 3}, {21, 1},  // name, print start codes
    {26, 1},  {28, 1}, {37, 1},           // feed mode, print quality, pitch
    {45, 3},                              // init printer, paper-end sensor, form feed after
    {49, 1},  {50, 366},                  // sheet feeder code, function-key texts and labels
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const frame::FormHeader header = storage::parseHeaderBlock(input);
  const std::string block = storage::buildHeaderBlock(header);
  check(block.size() == storage::kHeaderBytes, "a header block has 500 bytes");
  check(block.substr(498) == "\r\n", "a header block ends with CR LF");

  std::string stored = input.substr(0, storage::kHeaderBytes);
  stored.resize(storage::kHeaderBytes, ' ');  // missing bytes read as blanks
  for (const auto& [offset, width] : kKeptAsStored)
    check(block.compare(offset, width, stored, offset, width) == 0, "texts and choices are written back as stored");
  check(storage::parseHeaderBlock(block) == header, "a written header reads back as itself");
  return 0;
}

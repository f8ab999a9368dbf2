// Terminal input is outside input too: any byte stream, fed one character at
// a time and then flushed as a quiet terminal would, must leave the decoder
// empty and give only keys the program knows, never more keys than
// characters, and the same keys whether they are taken as they come or all
// at the end.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "platform/cp437.h"
#include "platform/keys.h"

using fuzzing::check;
using platform::Key;

namespace {

// Every scan code an escape sequence or an Alt key can give.
const std::set<std::uint8_t>& knownScanCodes() {
  static const std::set<std::uint8_t> codes = [] {
    namespace s = platform::scancode;
    std::set<std::uint8_t> all = {s::home,     s::up,       s::pageUp,     s::left,      s::right,
                                  s::end,      s::down,     s::pageDown,   s::insert,    s::del,
                                  s::ctrlLeft, s::ctrlRight, s::ctrlEnd,   s::ctrlPageDown, s::ctrlHome,
                                  s::ctrlPageUp};
    for (std::uint8_t f = s::f1; f <= s::f10; ++f) all.insert(f);
    for (char32_t c = 0; c < 128; ++c)
      if (auto alt = platform::altScanCode(c)) all.insert(*alt);
    return all;
  }();
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u32string input;
  for (std::size_t i = 0; i < size; ++i) input += static_cast<char32_t>(data[i]);

  platform::KeyDecoder decoder;
  std::vector<Key> asTheyCome;
  for (char32_t ch : input) {
    decoder.feed(ch);
    while (auto key = decoder.next()) asTheyCome.push_back(*key);
  }
  decoder.flush();
  check(!decoder.pending(), "a flush leaves nothing pending");
  while (auto key = decoder.next()) asTheyCome.push_back(*key);
  check(!decoder.next(), "a taken key is gone");

  check(asTheyCome.size() <= input.size(), "never more keys than characters");
  check(asTheyCome == platform::decodeAll(input), "the same keys taken at once or at the end");
  bool anyEscape = false;
  std::size_t plainCharacters = 0;
  for (char32_t ch : input) {
    anyEscape = anyEscape || ch == platform::keycode::escape;
    if (ch < 128 || platform::unicodeToCp437(ch)) ++plainCharacters;
  }
  for (const Key& key : asTheyCome) {
    if (key.extended) {
      check(knownScanCodes().count(key.code) == 1, "only scan codes of known keys");
      check(anyEscape, "extended keys only come from escape sequences");
    } else {
      check(key.code != '\n' && key.code != 127, "line feed and delete arrive as Enter and Backspace");
    }
  }
  if (!anyEscape) check(asTheyCome.size() == plainCharacters, "without ESC every character with a code is one key");
  return 0;
}

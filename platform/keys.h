#pragma once
// A key as the program sees it: a CP437 character, or an extended key
// identified by its PC scan code.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Key {
  bool extended = false;
  std::uint8_t code = 0;

  static constexpr Key character(std::uint8_t c) { return Key{false, c}; }
  static constexpr Key scan(std::uint8_t s) { return Key{true, s}; }
  constexpr bool isCharacter(std::uint8_t c) const { return !extended && code == c; }
  constexpr bool isScan(std::uint8_t s) const { return extended && code == s; }
  friend constexpr bool operator==(Key, Key) = default;
};

namespace keycode {
constexpr std::uint8_t backspace = 8, tab = 9, enter = 13, ctrlY = 25, escape = 27;
}

namespace scancode {
constexpr std::uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66, f9 = 67, f10 = 68;
constexpr std::uint8_t home = 71, up = 72, pageUp = 73, left = 75, right = 77, end = 79, down = 80, pageDown = 81,
                       insert = 82, del = 83;
constexpr std::uint8_t ctrlLeft = 115, ctrlRight = 116, ctrlEnd = 117, ctrlPageDown = 118, ctrlHome = 119,
                       ctrlPageUp = 132;
constexpr std::uint8_t alt1 = 120;  // Alt+1 .. Alt+9, Alt+0, Alt+-, Alt+= are 120..131
constexpr std::uint8_t altF = 33, altB = 48, altU = 22, altK = 37, altI = 23;
}  // namespace scancode

// Scan code of Alt+ch for letters, digits, '-' and '='.
std::optional<std::uint8_t> altScanCode(char32_t ch);

// Turns the character stream of a terminal into keys. Escape sequences are
// looked up in a table of the usual xterm, VT220, rxvt and Linux-console
// forms; a lone ESC is only known once the input goes quiet, which the
// caller reports with flush().
class KeyDecoder {
 public:
  // One Unicode character read from the terminal.
  void feed(char32_t ch);
  // The input has been quiet for the ESC timeout.
  void flush();
  bool pending() const { return !sequence_.empty(); }
  std::optional<Key> next();

 private:
  void finishSequence();
  void emitPlain(char32_t ch);
  std::u32string sequence_;  // bytes after ESC, ESC included
  std::deque<Key> ready_;
};

// Decodes a whole input text (for tests and tools): every ESC sequence is
// complete, and a trailing lone ESC counts as ESC.
std::vector<Key> decodeAll(const std::u32string& input);

}  // namespace platform

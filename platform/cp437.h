#pragma once
// Code page 437 <-> Unicode. Every byte of the screen and of stored texts is a
// CP437 code; source literals are UTF-8 and go through toCp437 once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Glyph of a CP437 code (0 maps to U+0000 and is drawn as a blank).
char32_t cp437ToUnicode(std::uint8_t code);
// CP437 code of a Unicode character, if it has one.
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

// UTF-8 text to CP437 bytes; characters without a code are dropped.
std::string toCp437(std::string_view utf8);
// CP437 bytes to UTF-8 glyphs.
std::string fromCp437(std::string_view cp437);
// One code point as UTF-8.
std::string utf8(char32_t ch);

}  // namespace platform

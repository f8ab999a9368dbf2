/*
 * Checks the code page conversion in both directions, for single characters over all 256 codes and
 * for UTF-8 text.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {

TEST(Cp437, EveryCodeSurvivesTheRoundTripThroughUnicode) {
  std::set<char32_t> glyphs;
  // The counter is an int because an 8-bit one would wrap to 0 before reaching 256.
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
    glyphs.insert(glyph);
    auto back = unicodeToCp437(glyph);
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
    EXPECT_EQ(toCp437(utf8(glyph)), std::string(1, static_cast<char>(code))) << code;
  }
  // A set keeps equal characters once, so a smaller size means a duplicate.
  EXPECT_EQ(glyphs.size(), 256u) << "two codes share a glyph";
}

TEST(Cp437, GermanTextAndMarksConvertBothWays) {
  const std::string bytes = toCp437("äöüÄÖÜß§»«°☺═");
  const std::string expected{'\x84', '\x94', '\x81', '\x8E', '\x99', '\x9A', '\xE1',
                             '\x15', '\xAF', '\xAE', '\xF8', '\x01', '\xCD'};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(fromCp437(bytes), "äöüÄÖÜß§»«°☺═");
}

// The euro sign vanishes without a substitute, so the result can be shorter.
TEST(Cp437, CharactersWithoutACodeAreDropped) { EXPECT_EQ(toCp437("a€b"), "ab"); }

}  // namespace platform

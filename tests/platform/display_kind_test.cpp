/*
 * Checks how the display kind is chosen from a forced setting, a wish for no colour and the number
 * of colours the terminal offers, and which spellings of the setting count.
 */
#include <gtest/gtest.h>

#include "platform/start_checks.h"
#include "platform/terminal_console.h"

namespace platform {

TEST(DisplayKind, ColourTerminalsAreKindTwoUnlessNoColourOrForced) {
  struct Case {
    const char* forced;
    bool noColour;
    int colours;
    int kind;
  };
  // A valid forced value wins over everything, so "colour" gives 2 even with 0 colours. Otherwise
  // no colour gives 3, and then the count decides. An empty setting acts as an unset one.
  const Case cases[] = {
      {nullptr, false, 256, 2}, {nullptr, false, 8, 2},  {nullptr, false, 0, 3}, {nullptr, true, 256, 3},
      {"mono", false, 256, 3},  {"colour", true, 0, 2}, {"COLOR", true, 256, 2}, {"Mono", false, 8, 3},
      {"", false, 256, 2},      {"", true, 256, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chooseDisplayKind(forcedDisplayKind(c.forced), c.noColour, c.colours), c.kind)
        << (c.forced ? c.forced : "-") << " " << c.noColour << " " << c.colours;
}

TEST(DisplayKind, OnlyColourColorAndMonoInAnyCaseAreAccepted) {
  for (const char* value : {"colour", "Colour", "COLOR", "color", "mono", "MONO", "mOnO"})
    EXPECT_GT(forcedDisplayKind(value), 0) << value;
  // The whole value must match: no part words and no trimming of blanks.
  for (const char* value : {"colours", "mon", "2", "farbe", " mono", "mono "})
    EXPECT_EQ(forcedDisplayKind(value), -1) << value;
  EXPECT_FALSE(noColourRequested(nullptr));
  EXPECT_FALSE(noColourRequested(""));
  EXPECT_TRUE(noColourRequested("1"));
}

}  // namespace platform

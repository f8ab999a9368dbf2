#include <gtest/gtest.h>

#include "platform/terminal_console.h"

namespace platform {

TEST(DisplayKind, ColourTerminalsAreKindTwoUnlessNoColourOrForced) {
  struct Case {
    const char* forced;
    bool noColour;
    int colours;
    int kind;
  };
  const Case cases[] = {
      {nullptr, false, 256, 2}, {nullptr, false, 8, 2}, {nullptr, false, 0, 3},   {nullptr, true, 256, 3},
      {"mono", false, 256, 3},  {"colour", true, 0, 2}, {"other", false, 256, 2}, {"other", false, 2, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chooseDisplayKind(c.forced, c.noColour, c.colours), c.kind)
        << (c.forced ? c.forced : "-") << " " << c.noColour << " " << c.colours;
}

}  // namespace platform

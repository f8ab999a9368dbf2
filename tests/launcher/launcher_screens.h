#pragma once
// The launcher's screens as goldens: their rows of text and a colour map in
// the colour pairs the launcher uses.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/screen_picture.h"

namespace launcher_testing {

// w: white on black, g: light grey on black, i: black on light grey,
// b: black on white, h: light blue on black, u: white on blue, m: the
// blinking light green of messages.
inline const testing_support::ColourKey kColours = {{'w', {15, 0}}, {'g', {7, 0}},  {'i', {0, 7}}, {'b', {0, 15}},
                                                    {'h', {9, 0}},  {'u', {15, 1}}, {'m', {26, 0}}};

// Rows not given are blank; every cell has the colour letter everywhere
// but for the runs.
struct Picture {
  std::map<int, std::string> rows;
  char everywhere;
  std::vector<testing_support::ColourRun> runs;
};

inline void expectScreen(const platform::Screen& screen, const Picture& picture) {
  EXPECT_EQ(testing_support::screenText(screen), testing_support::textOf(picture.rows));
  EXPECT_EQ(testing_support::colourMap(screen, kColours), testing_support::mapOf(picture.everywhere, picture.runs));
}

}  // namespace launcher_testing

#include "designer/designer.h"

#include <gtest/gtest.h>

#include "frame/text.h"
#include "support/test_machine.h"

namespace designer {
namespace {

using frame::cp;
using testing_support::TestMachine;
namespace scan = platform::scancode;

// CP437 bytes of a screen row from column 1.
std::string rowBytes(const platform::Screen& screen, int row, int length = 80) { return screen.bytes(row, 1, length); }

TEST(DesignerView, ShowsThePageRowsAndScrollsUntilEsc) {
  TestMachine machine;
  auto& state = *machine.state;
  state.header.rowsPerPage = 20;
  state.header.columnsPerRow = 60;
  state.currentPage = 2;
  for (int row = 1; row <= 20; ++row) state.pageBuffer.setRow(row, cp("Zeile ") + std::to_string(row) + cp("»x«"));
  state.pageBuffer.at(1, 61) = '#';  // beyond the page's columns: not shown
  machine.console.pressScan(scan::down).pressScan(scan::down).pressScan(scan::down);
  machine.console.pressScan(scan::up).pressChar(27);
  designForm(state);

  const auto& waits = machine.console.screensAtKeyWaits();
  ASSERT_EQ(waits.size(), 5u);
  const auto& first = waits[0];
  EXPECT_EQ(rowBytes(first, 1, 3), cp("S.║"));
  EXPECT_EQ(rowBytes(first, 2, 13), cp("2 ║1234567890"));
  EXPECT_EQ(rowBytes(first, 3), cp("══╬") + std::string(77, cp("═")[0]));
  EXPECT_EQ(rowBytes(first, 4), cp(" 1║Zeile 1»x«") + std::string(67, ' '));
  EXPECT_EQ(rowBytes(first, 21), cp("18║Zeile 18»x«") + std::string(66, ' '));
  EXPECT_EQ(rowBytes(first, 22), cp("══╩") + std::string(77, cp("═")[0]));
  EXPECT_EQ(first.bytes(24, 65, 16), cp("ESC=zumStartmenü"));
  // Two rows further down is as far as a 20-row page goes.
  EXPECT_EQ(rowBytes(waits[3], 4, 10), cp(" 3║Zeile 3"));
  EXPECT_EQ(rowBytes(waits[3], 21, 11), cp("20║Zeile 20"));
  EXPECT_EQ(rowBytes(waits[4], 4, 10), cp(" 2║Zeile 2"));
  EXPECT_EQ(machine.console.keysLeft(), 0u);
  EXPECT_EQ(machine.row(4), std::string(80, ' ')) << "the screen is cleared on the way out";
}

TEST(DesignerView, RowsBelowAShortPageShowNumbersAndBlanks) {
  TestMachine machine;
  auto& state = *machine.state;
  state.header.rowsPerPage = 2;
  state.pageBuffer.setRow(3, "not part of the page");
  machine.console.pressScan(scan::down).pressChar(27);
  designForm(state);
  const auto& waits = machine.console.screensAtKeyWaits();
  EXPECT_EQ(rowBytes(waits[1], 4, 3), cp(" 1║"));
  EXPECT_EQ(rowBytes(waits[1], 6), cp(" 3║") + std::string(77, ' '));
}

}  // namespace
}  // namespace designer

#include "designer/designer.h"

#include <gtest/gtest.h>

#include "frame/text.h"
#include "support/test_machine.h"

namespace designer {
namespace {

using testing_support::TestMachine;
namespace scan = platform::scancode;

TEST(DesignerView, ShowsThePageRowsAndScrollsUntilEsc) {
  TestMachine machine;
  auto& state = *machine.state;
  state.header.rowsPerPage = 20;
  state.header.columnsPerRow = 60;
  state.currentPage = 2;
  for (int row = 1; row <= 20; ++row) state.pageBuffer.setRow(row, frame::cp("Zeile ") + std::to_string(row) + "»x«");
  state.pageBuffer.at(1, 61) = '#';  // beyond the page's columns: not shown
  machine.console.pressScan(scan::down).pressScan(scan::down).pressScan(scan::down);
  machine.console.pressScan(scan::up).pressChar(27);
  designForm(state);

  const auto& waits = machine.console.screensAtKeyWaits();
  ASSERT_EQ(waits.size(), 5u);
  const auto& first = waits[0];
  EXPECT_EQ(first.rowText(1).substr(0, 3), "S.║");
  EXPECT_EQ(first.rowText(2).substr(0, 13), "2║1234567890");
  EXPECT_EQ(first.rowText(3), "══╬" + [] {
    std::string line;
    for (int i = 0; i < 77; ++i) line += "═";
    return line;
  }());
  EXPECT_EQ(first.rowText(4), " 1║" + std::string("Zeile 1»x«") + std::string(67, ' '));
  EXPECT_EQ(first.rowText(21), "18║Zeile 18»x«" + std::string(66, ' '));
  EXPECT_EQ(first.rowText(22).substr(0, 4), "══╩═");
  EXPECT_EQ(first.rowText(24).substr(64), "ESC=zumStartmenü");
  // Two rows further down is as far as a 20-row page goes.
  EXPECT_EQ(waits[3].rowText(4).substr(0, 10), " 3║Zeile 3");
  EXPECT_EQ(waits[3].rowText(21).substr(0, 11), "20║Zeile 20");
  EXPECT_EQ(waits[4].rowText(4).substr(0, 10), " 2║Zeile 2");
  EXPECT_EQ(machine.console.keysLeft(), 0u);
  EXPECT_EQ(machine.row(4), std::string(80, ' ')) << "the screen is cleared on the way out";
}

}  // namespace
}  // namespace designer

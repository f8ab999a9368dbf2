/*
 * Drives the page view's drawing functions against a DesignerMachine and reads back text and
 * colours from its screen. Each test sets a page size, view position or buffer in the state,
 * draws, then compares cells. The shared geometry is an 80-column screen where page column c sits
 * at screen column 3 + c and the 18 view lines occupy screen rows 4 to 21. Expected text is UTF-8,
 * while page content and lengths are in code page 437, with one byte per cell.
 */
#include "designer/page_view.h"
#include "dialog_kit/screen_frame.h"

#include <gtest/gtest.h>

#include "designer_machine.h"
#include "support/screen_picture.h"

namespace designer {
namespace {

using designer_test::DesignerMachine;
using designer_test::kColours;
using frame::cp;

// Repeats a whole string because box-drawing glyphs take several bytes in UTF-8, which the
// std::string(count, char) constructor cannot repeat. A count of zero gives an empty string.
std::string times(int count, const char* utf8Glyph) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8Glyph;
  return text;
}

TEST(PageViewFrame, RightEdgeOnlyOnPagesNarrowerThanTheView) {
  const struct {
    // 77 and 76 straddle the limit: the edge belongs at 4 + columns, so 76 puts it in screen
    // column 80, while 77 would need column 81. One column is the narrowest case, with its edge in
    // column 5.
    int columns;
    bool edge;
  } cases[] = {{77, false}, {76, true}, {40, true}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    DesignerMachine m(99, c.columns);
    drawFrame(m.state, m.grid());
    const int edge = 4 + c.columns;
    if (!c.edge) {
      EXPECT_EQ(m.text(3, 1, 80), "══╦" + times(77, "═"));
      EXPECT_EQ(m.text(22, 1, 80), "══╩" + times(77, "═"));
      for (int row = 4; row <= 21; ++row) EXPECT_EQ(m.text(row, 3, 78), "║" + std::string(77, ' '));
      continue;
    }
    EXPECT_EQ(m.text(3, edge, 1), "╤");
    EXPECT_EQ(m.text(22, edge, 1), "╧");
    for (int row = 4; row <= 21; ++row) EXPECT_EQ(m.text(row, edge, 1), "│") << row;
    EXPECT_EQ(m.text(3, 1, edge - 1), "══╦" + times(edge - 4, "═"));
    EXPECT_TRUE(m.hasColours(4, edge, kColours.frameColour, kColours.background));
  }
}

TEST(PageViewFrame, ShortPageGetsABottomEdgeAndNumbersBelowIt) {
  DesignerMachine m(10, 60);
  // Overfills the page on purpose: rows 11 and 12 and columns 61 to 77 hold text that must not
  // appear on a page of 10 rows by 60 columns.
  for (int row = 1; row <= 12; ++row) m.state.pageBuffer.setRow(row, std::string(77, 'x'));
  drawFrame(m.state, m.grid());
  drawRowNumbers(m.state, m.state.pageView);
  drawPageRows(m.state, m.state, m.state.pageBuffer);
  for (int row = 4; row <= 13; ++row) {
    // The 62 cells are the left bar, 60 page columns and the right edge in column 64. Rows are
    // drawn after the frame, so this also checks that drawing them leaves the edge intact.
    EXPECT_EQ(m.text(row, 3, 62), "║" + std::string(60, 'x') + "│") << row;
    EXPECT_EQ(m.text(row, 65, 16), std::string(16, ' ')) << "no more than the page's columns";
  }
  // The bottom edge takes the screen row after the last page row, 4 + 10 = 14.
  EXPECT_EQ(m.text(14, 3, 62), "╟" + times(60, "─") + "┘");
  for (int row = 15; row <= 21; ++row) EXPECT_EQ(m.text(row, 4, 77), std::string(77, ' ')) << row;
  // Row numbers ignore the page's end: 11 to 18 still stand in screen rows 14 to 21.
  for (int number = 11; number <= 18; ++number) EXPECT_EQ(m.text(3 + number, 1, 2), std::to_string(number));
  EXPECT_EQ(m.text(22, 1, 80), "══╩" + times(77, "═")) << "no joint below a short page";
}

TEST(PageViewFrame, ShortFullWidthPageHasABottomEdgeWithoutCorner) {
  DesignerMachine m(5, 77);
  drawFrame(m.state, m.grid());
  EXPECT_EQ(m.text(9, 3, 78), "╟" + times(77, "─"));
  EXPECT_EQ(m.text(3, 1, 80), "══╦" + times(77, "═"));
}

// Eighteen rows fill the view exactly, so the right edge runs down to row 21 and meets the lower
// frame line in a joint at column 54.
TEST(PageViewFrame, EighteenRowPageHasNoBottomEdgeInsideTheView) {
  DesignerMachine m(18, 50);
  drawFrame(m.state, m.grid());
  for (int row = 4; row <= 21; ++row) {
    EXPECT_EQ(m.text(row, 54, 1), "│") << row;
    EXPECT_EQ(m.text(row, 3, 1), "║") << row;
  }
  EXPECT_EQ(m.text(22, 1, 80), "══╩" + times(50, "═") + "╧" + times(26, "═"));
}

TEST(PageViewRowNumbers, CursorRowInverseAndNumbersRightAligned) {
  DesignerMachine m(99, 77);
  m.state.pageView = frame::PageView{30, 37, 5, 8};
  drawRowNumbers(m.state, m.state.pageView);
  for (int line = 1; line <= 18; ++line) {
    const int row = 3 + line;
    EXPECT_EQ(m.text(row, 1, 2), std::to_string(29 + line));
    const bool cursorLine = line == 8;
    EXPECT_EQ(m.isInverse(row, 1) && m.isInverse(row, 2), cursorLine) << row;
    EXPECT_EQ(m.isNormal(row, 1) && m.isNormal(row, 2), !cursorLine) << row;
  }
  EXPECT_EQ(m.text(11, 1, 2), "37");
  EXPECT_EQ(m.screen().foreground(), kColours.formText);

  m.state.pageView = frame::PageView{1, 9, 1, 9};
  drawRowNumbers(m.state, m.state.pageView);
  EXPECT_EQ(m.text(12, 1, 2), " 9");
  EXPECT_EQ(m.text(13, 1, 2), "10");
  EXPECT_TRUE(m.isInverse(12, 1));
  // Row 11 was inverse in the previous drawing, so a redraw has to reset the old cursor row as
  // well as mark the new one.
  EXPECT_TRUE(m.isNormal(11, 1));

  m.state.pageView = frame::PageView{82, 99, 1, 18};
  drawRowNumbers(m.state, m.state.pageView);
  EXPECT_EQ(m.text(4, 1, 2), "82");
  EXPECT_EQ(m.text(21, 1, 2), "99");
}

TEST(PageViewColumnRuler, UnitsWithTheCursorColumnInverse) {
  DesignerMachine m;
  m.state.pageView.cursorColumn = 23;
  drawColumnRuler(m.state, m.state.pageView);
  EXPECT_EQ(m.text(2, 4, 77), "12345678901234567890123456789012345678901234567890123456789012345678901234567");
  // Cursor column 23 maps to screen column 3 + 23 = 26, whose units digit is 3.
  for (int column = 4; column <= 80; ++column) EXPECT_EQ(m.isInverse(2, column), column == 26) << column;
  EXPECT_EQ(m.text(2, 26, 1), "3");
}

TEST(PageViewRows, ShowsThePageColumnsAndMarksAsGlyphs) {
  DesignerMachine m(20, 30);
  m.state.pageView.topRow = 3;
  // The row is 50 cells long, 7 marks, 3 converted glyphs and 40 letters, so a 30-column page
  // shows only 20 of the letters. Control codes must come out as their glyphs.
  m.state.pageBuffer.setRow(3, std::string("\x01\x02\x03\x04\x05\x06\x15", 7) + cp("»#«") + std::string(40, 'y'));
  m.state.pageBuffer.setRow(20, "last");
  // With top row 3, the last view line shows page row 3 + 17 = 20, which is also the page's last
  // row.
  drawPageRows(m.state, m.state, m.state.pageBuffer);
  EXPECT_EQ(m.text(4, 4, 31), "☺☻♥♦♣♠§»#«" + std::string(20, 'y') + " ");
  EXPECT_EQ(m.text(21, 4, 4), "last");
  EXPECT_TRUE(m.isNormal(4, 4));
  EXPECT_FALSE(m.screen().cursorVisible());

  frame::EntryPage entries;
  entries.setRow(3, "entry");
  // The same function draws an entry page; the spaces after the short text show that glyphs from
  // the previous drawing are overwritten.
  drawPageRows(m.state, m.state, entries);
  EXPECT_EQ(m.text(4, 4, 10), "entry     ");
}

TEST(PageViewDesignerScreen, HeaderRulersKeyBarAndMessageLine) {
  DesignerMachine m(99, 77, 3);
  m.state.currentPage = 3;
  m.state.pageView = frame::PageView{1, 2, 10, 2};
  drawDesignerScreen(m.state, m.state);
  EXPECT_EQ(m.text(1, 1, 3), "S.║");
  EXPECT_TRUE(m.hasColours(1, 1, kColours.headerText, kColours.background));
  EXPECT_TRUE(m.hasColours(1, 3, kColours.frameColour, kColours.background));
  EXPECT_EQ(m.text(2, 1, 3), "3 ║");
  EXPECT_TRUE(m.hasColours(2, 1, kColours.frameColour, kColours.background));
  // The full screen has a four-way joint here, since the header's vertical bar continues above the
  // frame line; drawFrame alone leaves a joint open at the top.
  EXPECT_EQ(m.text(3, 1, 4), "══╬═");

  const std::string tens = "    0   ▐     1   ▐     2   ▐     3   ▐     4   ▐     5   ▐     6   ▐     7  ";
  EXPECT_EQ(m.text(1, 4, 77), tens);
  EXPECT_EQ(m.text(1, 3 + 5, 1), "0");
  EXPECT_EQ(m.text(1, 3 + 15, 1), "1");
  EXPECT_EQ(m.text(1, 3 + 75, 1), "7");
  // Separators stand in columns ending in 9, and the last is 69 because 79 lies beyond the 77
  // columns.
  for (int column = 9; column <= 69; column += 10) EXPECT_EQ(m.text(1, 3 + column, 1), "▐") << column;
  for (int column = 4; column <= 80; ++column) EXPECT_TRUE(m.isInverse(1, column)) << column;
  EXPECT_TRUE(m.isInverse(2, 13)) << "cursor column";
  EXPECT_TRUE(m.isInverse(5, 1)) << "cursor row";

  const struct {
    int row, column;
    const char* text;
  } labels[] = {
      {23, 1, "F1=HILFE"},       {23, 10, "F3=MAKRO"},      {23, 19, "F5=Feld-Anfang(»)"},
      {23, 37, "F7=Formelf(°)"}, {23, 51, "F9 =Grafik ═║"}, {23, 65, "PGUP/DN=blättern"},
      {24, 1, "F2=DATUM"},       {24, 10, "F4=PRINT"},      {24, 19, "F6=Feld-Ende  («)"},
      {24, 37, "F8=Grafik ╣╫╒"}, {24, 51, "F10=Grafik ─│"}, {24, 65, "ESC=zumStartmenü"},
  };
  for (const auto& label : labels) {
    const std::string expected = label.text;
    // Counts screen cells, not UTF-8 bytes: the F7 label is 14 bytes long but fills 13 cells,
    // since its degree sign takes two bytes in UTF-8.
    const int length = static_cast<int>(platform::toCp437(expected).size());
    EXPECT_EQ(m.text(label.row, label.column, length), expected);
    EXPECT_TRUE(m.hasColours(label.row, label.column, kColours.keyBarText, kColours.keyBarBackground));
  }
  EXPECT_EQ(m.text(25, 1, 80), std::string(80, ' '));
  EXPECT_TRUE(m.hasColours(25, 40, kColours.frameColour, kColours.background));
  EXPECT_TRUE(m.screen().cursorVisible());
  EXPECT_EQ(m.screen().foreground(), kColours.formText);
}

TEST(PageViewMessageLine, ClearedInFrameColourThenNormal) {
  DesignerMachine m;
  // Leaves old text in the row so that the blank result proves clearing took place.
  m.state.screen.writeAt(25, 1, "old message");
  dialog_kit::clearMessageLine(m.state);
  EXPECT_EQ(m.text(25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(testing_support::colourRow(m.screen(), 25, {{'f', {kColours.frameColour, kColours.background}}}),
            std::string(80, 'f'));
  // The row keeps the frame colour, but the current colours must return to normal so that later
  // writes do not inherit it.
  EXPECT_EQ(m.screen().foreground(), kColours.formText);
  EXPECT_EQ(m.screen().background(), kColours.background);
}

}  // namespace
}  // namespace designer

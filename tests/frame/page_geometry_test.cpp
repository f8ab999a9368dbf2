/*
 * Checks the rounding and the conversion of paper sizes in millimetres to rows, inches and
 * columns, with values chosen next to rounding borders and limits.
 */
#include "frame/page_geometry.h"

#include <gtest/gtest.h>

namespace {

using frame::columnsForWidth;
using frame::paperHeightInches;
using frame::rowsForHeight;

TEST(PageGeometry, RoundsHalvesToTheEvenNeighbour) {
  // Ordinary rounding would turn 0.5 into 1 and 2.5 into 3; the neighbours 2.4999 and 2.5001 show
  // that only exact halves are special.
  const std::pair<double, long> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {2.4999, 2}, {2.5001, 3}, {7.0, 7}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(frame::roundHalfEven(value), expected) << value;
}

TEST(PageGeometry, RowsAndInchesFromThePaperHeight) {
  struct Case {
    // Spacing counts 1/72 inch, so 12 means six rows per inch. At spacing 1 the row count stops at
    // 99.
    int heightMm, spacing, rows, inches;
  };
  // 127 mm at 16/72 inch is 22.49996 rows, 130 mm at 67/72 inch 5.50005.
  const Case cases[] = {
      {297, 12, 70, 12}, {305, 12, 72, 12}, {210, 12, 50, 8}, {210, 9, 66, 8},
      {127, 16, 22, 5},  {130, 67, 6, 5},   {305, 1, 99, 12}, {80, 85, 3, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rowsForHeight(c.heightMm, c.spacing), c.rows) << c.heightMm << " mm at " << c.spacing;
    EXPECT_EQ(paperHeightInches(c.heightMm), c.inches) << c.heightMm << " mm";
  }
}

TEST(PageGeometry, ColumnsFromThePaperWidth) {
  struct Case {
    // Columns stop at 77 in both pitches, and even 1 mm still yields one column.
    int widthMm;
    bool elite;
    int columns;
  };
  // 210 mm of pica is 79 columns before the cap.
  const Case cases[] = {
      {148, false, 56}, {148, true, 67}, {210, false, 77}, {168, true, 76},
      {169, true, 77},  {170, true, 77}, {3, false, 1},    {1, true, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(columnsForWidth(c.widthMm, c.elite), c.columns) << c.widthMm;
}

}  // namespace

#pragma once
// The page grid that follows from the paper size, the pitch and the line
// spacing: one column is one character cell, one row one printed line.
namespace frame {

constexpr int kMaxGridColumns = 77;
constexpr int kMaxGridRows = 99;

// Nearest integer, an exact half going to the even neighbour.
long roundHalfEven(double value);

// Characters across the paper: pica ("P") 10 per inch, elite ("E") 12.
int columnsForWidth(int paperWidthMm, bool elite);
// Printed lines down the paper at lineSpacing72 / 72 inch.
int rowsForHeight(int paperHeightMm, int lineSpacing72);
// The paper height in whole inches, sent as the printer's page length.
int paperHeightInches(int paperHeightMm);

}  // namespace frame

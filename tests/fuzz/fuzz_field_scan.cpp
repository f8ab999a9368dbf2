// Any page text and grid through the field scan and the last field row: the
// fields must be exactly those that the scan rule gives, checked against
// properties that pin the rule down rather than against a second copy of it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "fuzz_machine.h"
#include "storage/field_scan.h"

using fuzzing::check;
using storage::kFieldEndMark;
using storage::kFieldStartMark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Both sides stay within 1 and the page's limits, whatever the bytes: a byte equal to the limit
  // wraps to 0 and gives 1.
  const storage::PageGrid grid{1 + data[0] % frame::kMaxRows, 1 + data[1] % frame::kMaxColumns};
  frame::Page page;
  std::size_t next = 2;
  for (int row = 1; row <= grid.rows && next < size; ++row)
    for (int column = 1; column <= grid.columns && next < size; ++column)
      page.at(row, column) = static_cast<char>(data[next++]);

  storage::FieldList fields;
  // The page number 3 is passed through only, so each field has to carry it back.
  storage::scanPageFields(page, grid, 3, fields);

  // Columns covered by a field; every "»" outside them would have started one.
  std::array<std::array<bool, frame::kMaxColumns + 2>, frame::kMaxRows + 1> covered{};
  const storage::FormField* previous = nullptr;
  for (const auto& field : fields) {
    check(field.page == 3 && field.row >= 1 && field.row <= grid.rows, "field on the page");
    check(field.startColumn >= 1 && field.startColumn <= grid.columns, "field starts inside the row");
    // A field at column 5 with width 4 covers columns 5 to 8, so the next one in that row may
    // start at 9 at the earliest.
    if (previous && previous->row == field.row)
      check(field.startColumn > previous->startColumn + previous->width - 1, "fields in order, not overlapping");
    if (previous) check(previous->row <= field.row, "rows in order");
    check(page.at(field.row, field.startColumn) == kFieldStartMark, "a field starts at a start mark");
    // The width counts an end mark even where none was found. In a row of 10 columns, an unclosed
    // field starting at 7 has the content of columns 8 and 9, width 4, and ends at 10.
    check(field.width == static_cast<int>(field.content.size()) + 2, "width is content plus the marks");
    check(field.content.find(kFieldEndMark) == std::string::npos, "the content holds no end mark");
    for (std::size_t i = 0; i < field.content.size(); ++i)
      check(page.at(field.row, field.startColumn + 1 + static_cast<int>(i)) == field.content[i],
            "content as on the page");
    const int end = field.startColumn + field.width - 1;
    // With 40 columns, a start mark in column 40 gives empty content and width 2, so the computed
    // end is 41, a column the grid does not have.
    if (end == grid.columns + 1) {
      check(field.startColumn == grid.columns, "only a start in the last column runs past it");
    } else {
      check(end <= grid.columns, "a field ends inside the row");
      check(page.at(field.row, end) == kFieldEndMark || end == grid.columns,
            "a field ends at an end mark or the row's end");
    }
    // The end is capped because that extra column has no cell to mark.
    for (int column = field.startColumn; column <= std::min(end, grid.columns); ++column)
      covered[field.row][column] = true;
    previous = &field;
  }
  for (int row = 1; row <= grid.rows; ++row)
    for (int column = 1; column <= grid.columns; ++column)
      if (!covered[row][column])
        check(page.at(row, column) != kFieldStartMark, "every start mark outside a field starts one");

  // A result of 0 means no row has an end mark; the loop below then demands that of each row.
  const int last = storage::lastFieldRowOf(page, grid);
  check(last >= 0 && last <= grid.rows, "last field row inside the page");
  for (int row = 1; row <= grid.rows; ++row) {
    const bool hasEnd = page.row(row, grid.columns).find(kFieldEndMark) != std::string_view::npos;
    if (row == last) check(hasEnd, "the last field row has an end mark");
    if (row > last) check(!hasEnd, "no end mark after the last field row");
  }
  return 0;
}

/*
 * Checks how fields are cut out of rows of text by their start mark » and end mark «. One test
 * feeds single rows to scanPageFields; the other writes two pages to the entry file and has
 * scanFields read them back, counting the reads. Both compare whole field lists, so the order of
 * the fields counts as much as their places and contents.
 */
#include "storage/field_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/text.h"
#include "support/test_machine.h"

namespace storage {

// googletest finds this through the namespace of FormField, so it has to stay outside the unnamed
// namespace below.
void PrintTo(const FormField& field, std::ostream* out) {
  *out << "{page " << field.page << ", row " << field.row << ", column " << field.startColumn << ", width "
       << field.width << ", \"" << platform::fromCp437(field.content) << "\"}";
}

namespace {

using frame::cp;

// Fields as (start column, width, content) of a single row.
struct Found {
  int startColumn;
  int width;
  const char* utf8Content;
};

struct RowCase {
  const char* what;
  int columns;
  const char* utf8Row;
  std::vector<Found> fields;
};

TEST(FieldScan, FindsFieldsByTheirMarksOnEachRow) {
  // A width counts both marks: »abcd« is 6 wide with 4 characters of content. Without an end mark
  // the last column stands in for it: in a grid of 20 the field from column 3 is 18 wide and loses
  // the "s" in column 20.
  const RowCase cases[] = {
      {"widths 12 and 6, two columns apart",
       77,
       "Name: »0123456789«  »abcd« Ende",
       {{7, 12, "0123456789"}, {21, 6, "abcd"}}},
      {"no end mark: ends before the last column", 20, "ab»cdefghijklmnopqrs", {{3, 18, "cdefghijklmnopqr"}}},
      {"the last column is not looked at", 10, "»abcdefgh»", {{1, 10, "abcdefgh"}}},
      {"an end mark in the last column closes it", 10, "»abcdefgh«", {{1, 10, "abcdefgh"}}},
      {"start mark in the last column", 10, "123456789»", {{10, 2, ""}}},
      {"start mark before the last column", 10, "12345678»x", {{9, 2, ""}}},
      {"start mark inside a field is content", 77, "»ab»cd« x", {{1, 7, "ab»cd"}}},
      {"stray end mark is text", 77, "x«y »ab« «", {{5, 4, "ab"}}},
      {"empty field", 77, "»«»«", {{1, 2, ""}, {3, 2, ""}}},
      {"no marks", 77, "Rechnung Nr.", {}},
      {"marks beyond the grid are not seen", 5, "ab »cd«", {{4, 2, ""}}},
  };
  for (const auto& c : cases) {
    frame::Page page;
    page.setRow(4, cp(c.utf8Row));
    FieldList fields;
    scanPageFields(page, PageGrid{6, c.columns}, 2, fields);
    FieldList expected;
    for (const auto& f : c.fields) expected.push_back({2, 4, f.startColumn, f.width, cp(f.utf8Content)});
    EXPECT_EQ(fields, expected) << c.what;
  }
}

TEST(FieldScan, KeepsPageRowColumnOrderAcrossTheFile) {
  testing_support::TestMachine machine;
  auto& state = *machine.state;
  state.header.pageCount = 2;
  state.header.rowsPerPage = 4;
  state.header.columnsPerRow = 12;
  frame::Page first, second;
  first.setRow(1, cp("»a« »bb«"));
  first.setRow(4, cp("   »cccc«"));
  second.setRow(2, cp("»d«"));
  // The grid has four rows, so a field on row 5 must not turn up.
  second.setRow(5, cp("»outside the grid«"));
  EXPECT_TRUE(writePage(state.files, storage::pageGridOf(state.header), kEntryFile, 1, first));
  EXPECT_TRUE(writePage(state.files, storage::pageGridOf(state.header), kEntryFile, 2, second));
  machine.dos.resetCounts();

  const FieldList fields = scanFields(state.files, state.header, kEntryFile).value();

  EXPECT_EQ(machine.dos.calls(platform::FileOperation::read), 2) << "one read per page";
  const FieldList expected = {
      {1, 1, 1, 3, "a"},
      {1, 1, 5, 4, "bb"},
      {1, 4, 4, 6, "cccc"},
      {2, 2, 1, 3, "d"},
  };
  EXPECT_EQ(fields, expected);
}

}  // namespace
}  // namespace storage

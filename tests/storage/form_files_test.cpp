/*
 * Checks how whole pages move between memory and the files of a form. A layout file is its pages
 * one after the other, without line ends, so a page's place follows from the grid alone. Filling
 * in works on two copies in the home, Blatt.tmp as the template and Feld.tmp with the entries. The
 * tests set currentPage before loading or saving, since that picks the block, and count reads and
 * writes to show that a page moves in a single call.
 */
#include "storage/form_files.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/text.h"
#include "storage/field_scan.h"
#include "support/test_machine.h"

namespace storage {
namespace {

using frame::cp;
using platform::FileOperation;
using testing_support::TestMachine;
namespace fs = std::filesystem;

// 7623 bytes, a page of the full grid; three of them make the 22869 used below.
constexpr std::size_t kPage = 99 * 77;

struct FormFiles : ::testing::Test {
  TestMachine machine;
  frame::ProgramState& state = *machine.state;
  FormFiles() {
    state.dataDrive = 'C';
    state.formBaseName = "rechn1";
    state.header.pageCount = 3;
  }
  fs::path layout() const { return machine.dir('C') / "rechn1.TXT"; }
  std::string layoutBytes() const { return machine.readFile(layout()); }
  std::string home(const char* name) const { return machine.readFile(machine.dir() / name); }
  // A page whose every row names its page and row, so misplaced bytes show.
  static frame::Page numbered(int page, int columns = 77) {
    frame::Page result;
    for (int row = 1; row <= 99; ++row) {
      // The letters depend on the column, so a shift within a row shows too: "p2r5 " is five
      // characters long and goes on with f.
      std::string text = "p" + std::to_string(page) + "r" + std::to_string(row) + " ";
      while (text.size() < static_cast<std::size_t>(columns)) text += static_cast<char>('a' + text.size() % 26);
      result.setRow(row, text);
    }
    return result;
  }
  int reads() const { return machine.dos.calls(FileOperation::read); }
  int writes() const { return machine.dos.calls(FileOperation::write); }
};

TEST_F(FormFiles, ANewThreePageLayoutFileIsExactlyItsPagesOfBlanks) {
  EXPECT_TRUE(createLayoutFile(state, state));
  EXPECT_EQ(layoutBytes(), std::string(22869, ' '));
  EXPECT_TRUE(machine.fileExists(machine.dir('C') / "rechn1.TXT")) << "the program's own letter case";
}

TEST_F(FormFiles, SavingPageTwoChangesOnlyItsBlockAndOneWriteMovesIt) {
  // Dots are in no saved page, so a changed byte outside page 2 would be seen.
  machine.writeFile(layout(), std::string(22869, '.'));
  state.pageBuffer = {numbered(2)};
  state.currentPage = 2;
  machine.dos.resetCounts();

  EXPECT_TRUE(saveDesignPage(state, state));

  EXPECT_EQ(writes(), 1);
  // Saving must not read the file first; the block is placed by its offset alone, 7623 for page 2.
  EXPECT_EQ(reads(), 0);
  const std::string bytes = layoutBytes();
  ASSERT_EQ(bytes.size(), 22869u);
  EXPECT_EQ(bytes.substr(0, 7623), std::string(7623, '.'));
  EXPECT_EQ(bytes.substr(15246), std::string(7623, '.'));
  std::string page2;
  for (int row = 1; row <= 99; ++row) page2 += numbered(2).row(row);
  EXPECT_EQ(bytes.substr(7623, 7623), page2);

  // Emptied, so that the comparison below can only succeed with what was read from the file.
  state.pageBuffer = {};
  machine.dos.resetCounts();
  EXPECT_TRUE(loadDesignPage(state, state));
  EXPECT_EQ(reads(), 1);
  EXPECT_EQ(writes(), 0);
  EXPECT_EQ(state.pageBuffer, frame::PageBuffer{numbered(2)});
}

TEST_F(FormFiles, ASmallGridCutsRowsAndReadsMissingBytesAsBlanks) {
  state.header.rowsPerPage = 3;
  state.header.columnsPerRow = 5;
  state.currentPage = 2;
  state.pageBuffer.setRow(1, "ABCDEFG");  // longer than the grid: cut
  state.pageBuffer.setRow(2, "ab");       // shorter: blank-padded
  state.pageBuffer.setRow(4, "beyond the grid");
  EXPECT_TRUE(saveDesignPage(state, state));
  // A page is 3 x 5 = 15 bytes here. Page 1 was never written, so the gap before page 2 holds zero
  // bytes, not blanks. Then come "ABCDE", "ab" with three blanks and a blank third row.
  EXPECT_EQ(layoutBytes(), std::string(15, '\0') + "ABCDEab" + std::string(8, ' '));

  // Only 8 of the 15 bytes of page 2 are there: five for row 1 and three for row 2.
  machine.writeFile(layout(), std::string(15, 'x') + "12345678");  // page 2 cut short in its second row
  state.pageBuffer.setRow(50, "stale");
  EXPECT_TRUE(loadDesignPage(state, state));
  EXPECT_EQ(state.pageBuffer.row(1), frame::padded("12345", 77));
  EXPECT_EQ(state.pageBuffer.row(2), frame::padded("678", 77));
  EXPECT_EQ(state.pageBuffer.row(3), std::string(77, ' '));
  EXPECT_EQ(state.pageBuffer.row(50), std::string(77, ' ')) << "nothing outside the grid survives a load";
}

TEST_F(FormFiles, AMissingLayoutFileReadsAsABlankPage) {
  state.pageBuffer.setRow(1, "old");
  // A missing file is no error: loading succeeds, and the old row must be gone.
  EXPECT_TRUE(loadDesignPage(state, state));
  EXPECT_EQ(state.pageBuffer, frame::PageBuffer{});
}

TEST_F(FormFiles, TheWorkFilesAreCopiesOfTheLayoutInTheHomeAndEachPageMovesOnce) {
  for (int page = 1; page <= 3; ++page) {
    state.currentPage = page;
    state.pageBuffer = {numbered(page)};
    EXPECT_TRUE(saveDesignPage(state, state));
  }
  const std::string design = layoutBytes();
  machine.dos.resetCounts();

  EXPECT_TRUE(startWorkFiles(state, state));

  // A page is read from the layout once and written to both copies, hence three reads and six
  // writes.
  EXPECT_EQ(reads(), 3);
  EXPECT_EQ(writes(), 6);
  EXPECT_EQ(home("Blatt.tmp"), design);
  EXPECT_EQ(home("Feld.tmp"), design);
  EXPECT_FALSE(machine.fileExists(machine.dir('C') / "Blatt.tmp"));

  state.currentPage = 3;
  machine.dos.resetCounts();
  EXPECT_TRUE(loadEntryPage(state.files, state));
  EXPECT_TRUE(loadTemplatePage(state.files, state));
  EXPECT_EQ(reads(), 2);
  EXPECT_EQ(state.entryPage, frame::EntryPage{numbered(3)});
  EXPECT_EQ(state.pageBuffer, frame::PageBuffer{numbered(3)});

  state.entryPage.setRow(7, "entered");
  machine.dos.resetCounts();
  EXPECT_TRUE(saveEntryPage(state.files, state));
  EXPECT_EQ(writes(), 1);
  // Page 3 starts at 2 * 7623 and row 7 lies 6 * 77 bytes further on, at offset 15708.
  EXPECT_EQ(home("Feld.tmp").substr(2 * kPage + 6 * 77, 77), frame::padded("entered", 77));
  EXPECT_EQ(home("Blatt.tmp"), design);
}

TEST_F(FormFiles, AfterClearingEveryEntryPageEqualsItsTemplate) {
  for (int page = 1; page <= 3; ++page) {
    state.currentPage = page;
    state.pageBuffer = {numbered(page)};
    EXPECT_TRUE(saveDesignPage(state, state));
  }
  EXPECT_TRUE(startWorkFiles(state, state));
  for (int page = 1; page <= 3; ++page) {
    state.currentPage = page;
    // Numbers 11 to 13 make the entry pages differ from their templates throughout, so a page left
    // uncleared is noticed.
    state.entryPage = {numbered(page + 10)};
    EXPECT_TRUE(saveEntryPage(state.files, state));
  }
  ASSERT_NE(home("Feld.tmp"), home("Blatt.tmp"));
  machine.dos.resetCounts();

  EXPECT_TRUE(clearEntries(state.files, state));

  EXPECT_EQ(reads(), 3);
  EXPECT_EQ(writes(), 3);
  for (int page = 1; page <= 3; ++page) {
    state.currentPage = page;
    EXPECT_TRUE(loadEntryPage(state.files, state));
    EXPECT_TRUE(loadTemplatePage(state.files, state));
    // EntryPage and PageBuffer are different types over the same Page, so the comparison is made
    // on the base.
    EXPECT_EQ(static_cast<const frame::Page&>(state.entryPage), static_cast<const frame::Page&>(state.pageBuffer))
        << page;
  }
}

// A template page that could not be read is no cleared entry page: the
// caller is told, and the page is blank rather than the page before it.
TEST_F(FormFiles, ATemplatePageWhoseReadIsGivenUpFailsTheClearing) {
  for (int page = 1; page <= 3; ++page) {
    state.currentPage = page;
    state.pageBuffer = {numbered(page)};
    EXPECT_TRUE(saveDesignPage(state, state));
  }
  EXPECT_TRUE(startWorkFiles(state, state));
  // One read still works, so the fault meets the template of page 2.
  machine.dos.injectFault(FileOperation::read, platform::DosError::diskError, 1, 1);  // page 2
  // ESC gives the read up, where another key would try it again.
  machine.console.pressChar(27);

  EXPECT_FALSE(clearEntries(state.files, state));

  // The single ESC was used, so the error did ask once and did not come back.
  EXPECT_EQ(machine.console.keysLeft(), 0u);
  state.currentPage = 2;
  EXPECT_TRUE(loadEntryPage(state.files, state));
  EXPECT_EQ(state.entryPage, frame::EntryPage{});
  EXPECT_EQ(home("Feld.tmp").substr(2 * kPage), home("Blatt.tmp").substr(2 * kPage));  // page 3 cleared all the same
}

TEST_F(FormFiles, TheLastFieldRowIsTheRowOfTheLastEndMark) {
  struct Case {
    const char* what;
    int endRow;  // 0: no field at all
    int endColumn;
    int expected;
  };
  const Case cases[] = {
      {"field ends on row 40", 40, 19, 40},
      {"end mark in the last column of row 40", 40, 77, 40},
      {"end mark in the first column of row 41", 41, 1, 41},
      {"no field", 0, 0, 0},
  };
  for (const auto& c : cases) {
    frame::Page page;
    if (c.endRow > 0) {
      page.setRow(3, cp("»Name    « »Ort«"));
      // The start mark goes first: for an end in column 1 both fall on the same cell and the end
      // mark replaces it. That row then has an end mark alone and still counts as the last field
      // row.
      page.at(c.endRow, std::max(1, c.endColumn - 5)) = kFieldStartMark;
      page.at(c.endRow, c.endColumn) = kFieldEndMark;
    }
    EXPECT_TRUE(writePage(state.files, storage::pageGridOf(state.header), kTemplateFile, 1, page));
    state.currentPage = 1;
    // A value loading cannot give, so that the 0 for a page without fields has to be set by the
    // load.
    state.lastFieldRow = -1;
    EXPECT_TRUE(loadTemplatePage(state.files, state));
    EXPECT_EQ(state.lastFieldRow, c.expected) << c.what;
  }
}

TEST_F(FormFiles, CopyingALayoutFileGoesInBlocksOfFiveThousandBytes) {
  std::string design;
  // The pattern repeats after 256 bytes, and 5000 is no multiple of that, so blocks swapped or
  // written twice do not go unnoticed.
  for (std::size_t i = 0; i < 22869; ++i) design += static_cast<char>(i * 7 % 256);
  machine.writeFile(layout(), design);
  machine.dos.resetCounts();

  EXPECT_TRUE(copyLayoutFile(state, state.dataDrive, "rechn1", "rechn7"));

  EXPECT_EQ(machine.readFile(machine.dir('C') / "rechn7.TXT"), design);
  EXPECT_EQ(reads(), 5);  // 4 x 5000 + 2869
  EXPECT_EQ(writes(), 5);
  EXPECT_EQ(layoutBytes(), design);
}

}  // namespace
}  // namespace storage

#include "printing/form_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/profile_fixture.h"
#include "support/header_option_names.h"
#include "support/test_machine.h"

namespace {

using frame::FeedMode;
using frame::FormKind;
using frame::YesNo;
using printing_test::bytes;

// What the printer set-up sends for the header below with the reference
// codes of an Epson-compatible 9-pin printer: reset, page length of 12
// inches, paper-end sensor on, draft, pica, 1/6 inch.
const std::string kSetUp = bytes({27, 64, 27, 67, 0, 12, 27, 57, 27, 120, 0, 27, 80, 27, 50});
const std::string kFormFeed = bytes({12, 0});
const std::string kBoldOn = bytes({27, 69}), kBoldOff = bytes({27, 70});
const std::string kUserCode1 = bytes({27, 33, 4});
const std::string kLineEnd = "\r\n";

const std::string kStart = "\xaf", kEnd = "\xae";  // » and « in CP437

struct Machine : testing_support::TestMachine {
  Machine(frame::HeaderOption<FormKind> kind, frame::HeaderOption<FeedMode> feedMode, int rows, int columns, int pages = 1) {
    state->printerProfile = printing_test::epsonProfile("009");
    state->colours = {1, 14, 15, 7, 3, 0};
    auto& header = state->header;
    header.formKind = kind;
    header.feedMode = feedMode;
    header.rowsPerPage = rows;
    header.columnsPerRow = columns;
    header.pageCount = pages;
    header.paperHeightMm = 305;
  }
  // Rows of each page, blank-padded to the grid, one page after the other.
  std::string pagesText(const std::vector<std::vector<std::string>>& pages) const {
    std::string text;
    for (const auto& page : pages)
      for (int row = 0; row < state->header.rowsPerPage; ++row) {
        std::string line = row < static_cast<int>(page.size()) ? page[static_cast<std::size_t>(row)] : "";
        line.resize(static_cast<std::size_t>(state->header.columnsPerRow), ' ');
        text += line;
      }
    return text;
  }
  // The template pages and the entry pages; the page being filled (page 1)
  // is in memory as well.
  void workFiles(const std::vector<std::vector<std::string>>& templates,
                 const std::vector<std::vector<std::string>>& entries) {
    writeFile(dir() / "Blatt.tmp", pagesText(templates));
    writeFile(dir() / "Feld.tmp", pagesText(entries));
    state->currentPage = 1;
    state->entryPage.clear();
    for (std::size_t row = 0; row < entries[0].size(); ++row)
      state->entryPage.setRow(static_cast<int>(row) + 1, entries[0][row]);
  }
};

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

const std::vector<std::string> kTemplate = {
    "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb Rechnung",  // ╔════════╗ Rechnung
    "Kunde:",
    "Name:    " + kStart + "        " + kEnd + " bitte eintragen",
    "Ende",
};
std::vector<std::string> withEntry(std::vector<std::string> page, int row, int column, const std::string& text) {
  page[static_cast<std::size_t>(row - 1)].replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return page;
}

struct KindCase {
  frame::HeaderOption<FormKind> kind;
  std::string row1, row2, row3Start, row3End;
  std::string rowsAfter;  // an own design goes on to its last written row
};

class FormKinds : public ::testing::TestWithParam<KindCase> {};

// The field on row 3 from column 10 to 19: rows 1 and 2 end with CR LF. A
// pre-printed form ends with row 3, the last field row; an own design goes
// on to row 4, its last row with text, and sends no line end after it.
// Row 5 is blank and never sent.
TEST_P(FormKinds, RowsUpToTheLastRowThatPrintsThenFormFeed) {
  const auto& param = GetParam();
  Machine m(param.kind, FeedMode::tractor, 5, 77);
  m.workFiles({kTemplate}, {withEntry(kTemplate, 3, 11, "Meier")});
  const frame::EntryPage entriesHeld = m.state->entryPage;
  const frame::PageBuffer templateHeld = m.state->pageBuffer;
  const int lastFieldRowHeld = m.state->lastFieldRow;
  printing::printForm(*m.state, *m.state);

  const std::string row3 = param.row3Start + " Meier   " + " " + param.row3End;
  ASSERT_EQ(param.row1.size(), 77u);
  ASSERT_EQ(row3.size(), 77u);
  EXPECT_EQ(m.printed(), kSetUp + param.row1 + kLineEnd + param.row2 + kLineEnd + row3 + param.rowsAfter + kFormFeed);
  EXPECT_EQ(m.printer.jobsEnded(), 1);
  EXPECT_TRUE(m.console.screensAtKeyWaits().empty());
  EXPECT_EQ(m.state->currentPage, 2);
  // The print reads the pages into its own buffers: the page in memory stays.
  EXPECT_EQ(m.state->entryPage, entriesHeld);
  EXPECT_EQ(m.state->pageBuffer, templateHeld);
  EXPECT_EQ(m.state->lastFieldRow, lastFieldRowHeld);
}

const KindCase kOwnDesign{FormKind::ownDesign,
                          "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb Rechnung" + blanks(58),
                          "Kunde:" + blanks(71),
                          "Name:    ",
                          " bitte eintragen" + blanks(58 - 16),
                          kLineEnd + "Ende" + blanks(73)};

// A kind of an odd file, not a pre-printed form, prints as an own design.
KindCase oddKind() {
  KindCase c = kOwnDesign;
  c.kind = frame::HeaderOption<FormKind>::unknown('7');
  return c;
}

INSTANTIATE_TEST_SUITE_P(PrintForm, FormKinds,
                         ::testing::Values(KindCase{FormKind::prePrinted, blanks(77), blanks(77), blanks(9), blanks(58),
                                                    ""},
                                           kOwnDesign, oddKind()));

// Bold around the entry keeps every column in place (each code prints as a
// blank); a user code takes no column. A print starts with every switch
// off whatever an earlier one left, the reset before page 2 switches them
// off again, and bold still on at the end is switched off.
TEST(PrintForm, ControlCodesKeepTheirColumnsAndSwitchesFollowThePrinter) {
  Machine m(FormKind::prePrinted, FeedMode::tractor, 1, 20, 2);
  const std::vector<std::string> page1 = {
      "\x04"
      "ab" +
      kStart +
      "\x01"
      "Hans\x01" +
      kEnd + "xy" + kStart + "Z" + kEnd};
  const std::vector<std::string> page2 = {kStart +
                                          "\x01"
                                          "Ott" +
                                          kEnd};
  m.workFiles({page1, page2}, {page1, page2});
  m.state->printerSwitches.bold = true;  // as a stopped print may have left it
  printing::printForm(*m.state, *m.state);

  const std::string row1 =
      kUserCode1 + "  " + " " + kBoldOn + " " + "Hans" + kBoldOff + " " + " " + "  " + " Z " + blanks(4);
  const std::string row2 = " " + kBoldOn + " " + "Ott" + " " + blanks(20 - 6);
  EXPECT_EQ(m.printed(), kSetUp + row1 + kFormFeed + kSetUp + row2 + kFormFeed + kBoldOff);
  EXPECT_FALSE(m.state->printerSwitches.bold);
  EXPECT_EQ(m.state->currentPage, 3);
}

// Switches left on at the end of a page, without a reset between pages.
TEST(PrintForm, TwoPrintsInARowSendTheSameBytes) {
  for (const auto feedMode : {FeedMode::tractor, FeedMode::singleSheets}) {
    Machine m(FormKind::ownDesign, feedMode, 1, 12, 2);
    m.state->header.initPrinter = YesNo::no;
    const std::vector<std::string> page1 = {"\x01" + kStart + "\x02" + "fett" + kEnd};
    const std::vector<std::string> page2 = {kStart + "\x03" + "schr" + kEnd};
    m.workFiles({page1, page2}, {page1, page2});
    m.console.type("abcd");  // the sheets of both prints

    printing::printForm(*m.state, *m.state);
    const std::string first = m.printed();
    m.paper.clear();
    printing::printForm(*m.state, *m.state);

    EXPECT_EQ(m.printed(), first) << feedMode;
    const std::string offs = bytes({27, 70}) + bytes({27, 45, 0}) + bytes({27, 53});
    EXPECT_EQ(first.substr(first.size() - offs.size()), offs) << feedMode << ": bold, underline, italic off";
    EXPECT_FALSE(m.state->printerSwitches.bold || m.state->printerSwitches.underline ||
                 m.state->printerSwitches.italic);
  }
}

// A field that runs into the last column ends there with a blank in that
// column, with or without an end mark.
TEST(PrintForm, FieldEndsAtTheLastColumn) {
  struct Case {
    std::string row;
    std::string printed;
    bool lineEnd;  // no end mark on the row: no last field row
  } cases[] = {
      {"ab" + kStart + "cdef", "ab cd ", true},
      {"ab" + kStart + "cd" + kEnd, "ab cd ", false},
      {"abcde" + kStart, "abcde ", true},
      {"ab" + kStart +
           "\x01"
           "d" +
           kEnd,
       "ab " + kBoldOn + " d ", false},  // bold is switched off after the form feed
  };
  for (const auto& c : cases) {
    Machine m(FormKind::ownDesign, FeedMode::tractor, 1, 6);
    m.workFiles({{c.row}}, {{c.row}});
    printing::printForm(*m.state, *m.state);
    const std::string boldOff = c.row.find('\x01') != std::string::npos ? kBoldOff : "";
    EXPECT_EQ(m.printed(), kSetUp + c.printed + (c.lineEnd ? kLineEnd : "") + kFormFeed + boldOff) << c.row;
  }
}

// Single sheets ask before every page, each sheet a run of its own; the
// page in memory is saved first, so its latest entries are printed.
TEST(PrintForm, SingleSheetsAskBeforeEachPage) {
  Machine m(FormKind::prePrinted, FeedMode::singleSheets, 2, 10, 2);
  const std::vector<std::string> page = {kStart + "      " + kEnd};
  m.workFiles({page, page}, {page, page});
  m.state->entryPage.setRow(1, kStart + "Neu   " + kEnd);
  m.console.type("xy");
  printing::printForm(*m.state, *m.state);

  EXPECT_EQ(m.console.keysLeft(), 0u);
  const auto& screens = m.console.screensAtKeyWaits();
  ASSERT_EQ(screens.size(), 2u);
  for (int sheet = 1; sheet <= 2; ++sheet) {
    const auto& screen = screens[static_cast<std::size_t>(sheet - 1)];
    EXPECT_EQ(
        platform::fromCp437(screen.bytes(25, 1, 78)),
        " " + std::to_string(sheet) + " . Formularseite einlegen, Druckerbereitschaft prüfen und eine Taste drücken");
    EXPECT_EQ(screen.at(25, 2).foreground, m.state->colours.frameColour);
    EXPECT_EQ(screen.at(25, 5).foreground, m.state->colours.headerText);
  }
  EXPECT_EQ(m.row(25), blanks(80));
  EXPECT_EQ(m.printer.jobsEnded(), 2);
  EXPECT_EQ(m.printed(), kSetUp + " Neu    " + blanks(2) + kFormFeed + kSetUp + blanks(10) + kFormFeed);
  EXPECT_EQ(m.readFile(m.dir() / "Feld.tmp").substr(0, 10), kStart + "Neu   " + kEnd + "  ");
}

// ESC at a sheet prompt ends the print: nothing more of it goes out but
// the reset that its pages began with.
TEST(PrintForm, EscAtASheetPromptStopsThePrint) {
  struct Case {
    YesNo initPrinter;
    const char* keys;  // ESC is "\x1b"
    std::string printed;
  } cases[] = {
      {YesNo::yes, "\x1b", ""},
      {YesNo::yes, "x\x1b", kSetUp + " 1  " + kFormFeed + bytes({27, 64})},
      {YesNo::no, "x\x1b", kSetUp.substr(2) + " 1  " + kFormFeed},
  };
  for (const auto& c : cases) {
    Machine m(FormKind::prePrinted, FeedMode::singleSheets, 1, 4, 3);
    m.state->header.initPrinter = c.initPrinter;
    const std::vector<std::string> page = {kStart + "1" + kEnd};
    m.workFiles({page, page, page}, {page, page, page});
    m.console.type(c.keys);

    printing::printForm(*m.state, *m.state);

    EXPECT_EQ(m.console.keysLeft(), 0u) << c.keys;
    EXPECT_EQ(m.printed(), c.printed) << c.initPrinter << " " << c.keys;
    EXPECT_EQ(m.row(25), blanks(80));
  }
}

// Without any field every row goes out; fields only in rows 1 to 20 of 72
// send 20 rows.
TEST(PrintForm, LastFieldRowEndsThePage) {
  Machine all(FormKind::ownDesign, FeedMode::tractor, 4, 3);
  all.workFiles({{"abc", "def"}}, {{"abc", "def"}});
  printing::printForm(*all.state, *all.state);
  EXPECT_EQ(all.printed(), kSetUp + "abc\r\ndef\r\n   \r\n   \r\n" + kFormFeed);

  Machine part(FormKind::prePrinted, FeedMode::tractor, 72, 4);
  std::vector<std::string> page(72, "");
  page[19] = kStart + "12" + kEnd;
  part.workFiles({page}, {page});
  printing::printForm(*part.state, *part.state);
  std::string expected = kSetUp;
  for (int row = 1; row < 20; ++row) expected += "    \r\n";
  EXPECT_EQ(part.printed(), expected + " 12 " + kFormFeed);
}

// A printer that is not ready is reported, and after a key the output goes
// on where it stopped.
TEST(PrintForm, NotReadyPrinterIsRetriedAfterAKey) {
  Machine m(FormKind::ownDesign, FeedMode::tractor, 1, 3);
  m.workFiles({{"abc"}}, {{"abc"}});
  m.printer.injectNotReady(1);
  m.console.type(" ");
  printing::printForm(*m.state, *m.state);
  EXPECT_EQ(m.console.keysLeft(), 0u);
  ASSERT_EQ(m.console.screensAtKeyWaits().size(), 1u);
  EXPECT_NE(m.console.screensAtKeyWaits()[0].rowText(25).find("Drucker ist nicht bereit !"), std::string::npos);
  EXPECT_EQ(m.printed(), kSetUp + "abc\r\n" + kFormFeed);
}

// ESC at "not ready" gives the print up: nothing more of the run is sent
// and no later page is printed or asked for, with single sheets or
// continuous paper.
TEST(PrintForm, EscapeAtNotReadyEndsThePrint) {
  for (const auto feedMode : {FeedMode::singleSheets, FeedMode::tractor}) {
    SCOPED_TRACE(testing::PrintToString(feedMode));
    Machine m(FormKind::ownDesign, feedMode, 1, 3, 2);
    m.workFiles({{"abc"}, {"def"}}, {{"abc"}, {"def"}});
    m.printer.injectNotReady(1, 2);
    if (feedMode == FeedMode::singleSheets) m.console.type(" ");  // the first sheet is put in
    m.console.pressChar(platform::keycode::escape);

    EXPECT_FALSE(printing::printForm(*m.state, *m.state));
    EXPECT_EQ(m.console.keysLeft(), 0u);
    EXPECT_EQ(m.printer.sends(), 2);
    EXPECT_EQ(m.printer.jobsEnded(), 0);
    EXPECT_EQ(m.printer.jobsAbandoned(), 1);
    EXPECT_EQ(m.printed().find("def"), std::string::npos);
  }
}

// Every run tells the printer the form it prints: one per sheet, one for
// continuous paper; each as the filled form, every sheet but the last
// saying that more follow.
TEST(PrintForm, EachRunNamesTheFormItPrints) {
  // A feed mode of an odd file asks for no sheet, as continuous paper.
  using Feed = std::pair<frame::HeaderOption<FeedMode>, unsigned>;
  for (const auto& [feedMode, runs] : {Feed{FeedMode::singleSheets, 2u}, Feed{FeedMode::tractor, 1u},
                                       Feed{frame::HeaderOption<FeedMode>::unknown('e'), 1u}}) {
    SCOPED_TRACE(testing::PrintToString(feedMode));
    Machine m(FormKind::ownDesign, feedMode, 1, 3, 2);
    m.workFiles({{"abc"}, {"def"}}, {{"abc"}, {"def"}});
    m.state->header.formName = "Rechnung        ";
    m.state->header.paperWidthMm = 148;
    m.state->formBaseName = "RECHN1";
    m.state->dataDrive = 'B';
    if (feedMode == FeedMode::singleSheets) m.console.type("xy");
    EXPECT_TRUE(printing::printForm(*m.state, *m.state));
    ASSERT_EQ(m.paper.jobs().size(), runs);
    const auto& job = m.paper.jobs().back();
    EXPECT_EQ(job.formName, "Rechnung        ");
    EXPECT_EQ(job.paperWidthMm, 148);
    EXPECT_EQ(job.paperHeightMm, 305);
    EXPECT_EQ(job.baseName, "RECHN1");
    EXPECT_EQ(job.drive, 'B');
    for (std::size_t run = 0; run < runs; ++run) {
      EXPECT_TRUE(m.paper.jobs()[run].filledForm) << run;
      EXPECT_EQ(m.paper.jobs()[run].moreSheetsFollow, run + 1 < runs) << run;
    }
  }
}

// Each page is handed to the printer at its end, and nothing waits in the
// sink while the user puts a sheet in.
TEST(PrintForm, PagesAreFlushedAtTheirEndAndBeforeEachSheetPrompt) {
  for (const auto& [feedMode, flushes] : {std::pair{FeedMode::tractor, 2}, std::pair{FeedMode::singleSheets, 4}}) {
    SCOPED_TRACE(testing::PrintToString(feedMode));
    Machine m(FormKind::ownDesign, feedMode, 1, 3, 2);
    m.workFiles({{"abc"}, {"def"}}, {{"abc"}, {"def"}});
    if (feedMode == FeedMode::singleSheets) m.console.type("xy");
    EXPECT_TRUE(printing::printForm(*m.state, *m.state));
    EXPECT_EQ(m.printer.flushes(), flushes);
  }
}

}  // namespace

/*
 * Compares the raster print, a test page of dots and column scales, byte for byte with what the
 * printer should receive. Small helpers build the expected lines from control sequences, dots and
 * scale text, and splitLines() cuts the captured output for comparison by row. The tests cover
 * pitch and spacing, narrow paper, stopping with ESC, the different daisy wheel pattern, the hint
 * on the screen, and the sending of set-up and raster as one print job.
 */
#include "printing/raster_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/control_codes.h"
#include "platform/printer_port.h"
#include "printing/profile_fixture.h"
#include "support/test_machine.h"

namespace {

using printing_test::bytes;

// The sequences are given as byte lists because some contain a 0, which would end a string built
// from a plain literal.
const std::string kPica = bytes({27, 80}), kElite = bytes({27, 77});
const std::string kSpacing6 = bytes({27, 50}), kSpacing8 = bytes({27, 48});
const std::string kScaleOn = bytes({15, 0, 27, 83, 0});   // condensed, superscript
const std::string kScaleOff = bytes({27, 84, 0, 18, 0});  // superscript off, condensed off
const std::string kReset = bytes({27, 64});
// Line feed comes before carriage return here; the daisy wheel raster ends its lines the other way
// round.
const std::string kLineEnd = "\n\r";

// The scale is printed in condensed type over normal dots, so its numbers stand further apart than
// the columns they name: the "10" ends at the 17th character.
const std::string kPicaScale =
    "Zeile      Sp=>10               20               30"
    "                40               50               60               70";

struct Machine : testing_support::TestMachine {
  explicit Machine(const std::string& printerType = "009") {
    state->printerProfile = printing_test::epsonProfile(printerType);
  }
};

// The printed lines of a dot-matrix raster: what came before the first line
// end, each line, and what followed the last one.
std::vector<std::string> splitLines(const std::string& printed) {
  // Text with n line ends gives n + 1 entries. The last one is whatever follows the final line
  // end, which is the reset sequence in these tests.
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = printed.find(kLineEnd, from)) != std::string::npos; from = at + kLineEnd.size())
    lines.push_back(printed.substr(from, at - from));
  lines.push_back(printed.substr(from));
  return lines;
}

// A dot line with the given sequences before every group of five columns.
std::string dotLine(int columns, const std::string& groupPrefix) {
  std::string line;
  for (int c = 1; c <= columns; ++c) {
    // The prefix goes before columns 1, 6, 11 and so on. It adds bytes but no columns, so 77
    // columns end in a group of two dots.
    if (c % 5 == 1) line += groupPrefix;
    line += c % 5 == 0 ? ',' : '.';
  }
  return line;
}

std::string scaleFor(int row, std::size_t length = kPicaScale.size()) {
  std::string scale = kPicaScale.substr(0, length);
  const std::string number = " " + std::to_string(row);
  // The number overwrites as many blanks as it has characters, so the rest of the scale does not
  // move: " 5" replaces two and " 10" three. The length must leave room for it after "Zeile".
  scale.replace(5, number.size(), number);
  // One backspace for each scale character takes the print head back to the line start, so the
  // dots land on the same line. They are sent before condensed type is switched off, so that each
  // step is as wide as the character it undoes.
  return kScaleOn + scale + std::string(scale.size(), '\b') + kScaleOff;
}

TEST(RasterPrint, DotLinesWithScalesEveryFifthRow) {
  Machine machine;
  auto& header = machine.state->header;
  header.rowsPerPage = 72;
  header.columnsPerRow = 77;
  // Left-over text that must be gone at the end, which shows that the raster clears the screen and
  // also removes its own hint.
  machine.state->screen.writeAt(10, 1, "old screen");
  printing::rasterPrint(*machine.state, machine.state->header);

  const auto lines = splitLines(machine.printed());
  // 72 rows and the reset after them. The test stops here on a wrong count because the lines are
  // indexed below.
  ASSERT_EQ(lines.size(), 73u);
  const std::string dots = dotLine(77, kPica + kSpacing6);
  EXPECT_EQ(lines[0], "\r" + kScaleOff + dots);
  for (int row = 2; row <= 72; ++row)
    EXPECT_EQ(lines[row - 1], (row % 5 == 0 ? scaleFor(row) : "") + dots) << "row " << row;
  EXPECT_EQ(lines[72], kReset);

  EXPECT_EQ(machine.printer.jobsEnded(), 1);
  EXPECT_EQ(machine.console.snapshot().find_first_not_of(" \n"), std::string::npos);
}

// The expected lines above, checked against the pattern on paper.
TEST(RasterPrint, DotLineShape) {
  // A check of the helpers alone, with no raster printed: an error in them would otherwise move
  // the expected lines of the other tests.
  const std::string line = dotLine(77, "");
  EXPECT_EQ(line.size(), 77u);
  EXPECT_EQ(line.substr(75), "..");
  for (int c = 1; c <= 77; ++c) EXPECT_EQ(line[c - 1], c % 5 == 0 ? ',' : '.') << c;
  EXPECT_EQ(scaleFor(5).substr(kScaleOn.size(), 19), "Zeile 5    Sp=>10  ");
  EXPECT_EQ(scaleFor(10).substr(kScaleOn.size(), 19), "Zeile 10   Sp=>10  ");
}

TEST(RasterPrint, NarrowPaperCutsTheScale) {
  Machine machine;
  auto& header = machine.state->header;
  header.paperWidthMm = 148;
  header.rowsPerPage = 5;
  header.columnsPerRow = 56;
  printing::rasterPrint(*machine.state, machine.state->header);

  const auto lines = splitLines(machine.printed());
  ASSERT_EQ(lines.size(), 6u);
  // On paper 148 mm wide the scale is cut to 96 condensed characters, and the number of backspaces
  // shrinks with it.
  EXPECT_EQ(lines[4], scaleFor(5, 96) + dotLine(56, kPica + kSpacing6));
}

TEST(RasterPrint, EliteAndFreeSpacingGoBeforeEveryGroup) {
  Machine machine;
  auto& header = machine.state->header;
  header.pitch = frame::Pitch::elite;
  header.lineSpacing72 = 10;
  header.rowsPerPage = 6;
  header.columnsPerRow = 12;
  header.paperWidthMm = 60;  // 39 condensed characters
  printing::rasterPrint(*machine.state, machine.state->header);

  // A spacing without a short sequence of its own is sent in 216ths of an inch: 10/72 is 30/216,
  // hence the 30.
  const std::string dots = dotLine(12, kElite + bytes({27, 51, 30}));
  // Written out because scaleFor() knows the pica scale only. Elite columns are narrower, so "10"
  // already ends at the 15th character.
  const std::string scale = "Zeile 5   Sp 10            20          ";
  EXPECT_EQ(machine.printed(), "\r" + kScaleOff + dots + kLineEnd + dots + kLineEnd + dots + kLineEnd + dots +
                                   kLineEnd + kScaleOn + scale + std::string(39, '\b') + kScaleOff + dots + kLineEnd +
                                   dots + kLineEnd + kReset);
}

TEST(RasterPrint, EscapeIsLookedAtOncePerRowWithoutWaiting) {
  Machine machine;
  auto& header = machine.state->header;
  header.rowsPerPage = 72;
  header.lineSpacing72 = 9;
  // The "x" must be used up without stopping the print; were it left waiting, the ESC behind it
  // would never be reached.
  machine.console.idle(30).pressChar('x').pressChar(platform::keycode::escape);
  printing::rasterPrint(*machine.state, machine.state->header);

  // 30 empty looks and one at a plain key print 31 rows; the ESC stops row 32.
  const auto lines = splitLines(machine.printed());
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[30], dotLine(77, kPica + kSpacing8));
  EXPECT_EQ(lines[31], kReset);
  EXPECT_EQ(machine.console.keysLeft(), 0u);
  EXPECT_EQ(machine.printer.jobsEnded(), 1);
  // The hint about ESC must be cleared after a stopped print too.
  EXPECT_EQ(machine.row(25), std::string(80, ' '));
}

TEST(RasterPrint, EscapeDuringRowThirtyStopsBeforeRowThirtyOne) {
  Machine machine;
  machine.state->header.rowsPerPage = 72;
  // The keyboard is looked at before a row is printed: looks 1 to 30 find nothing and let 30 rows
  // out, and look 31 finds the ESC. Row 30 still comes out whole, with its scale.
  machine.console.idle(30).pressChar(platform::keycode::escape);
  printing::rasterPrint(*machine.state, machine.state->header);
  const auto lines = splitLines(machine.printed());
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[29], scaleFor(30) + dotLine(77, kPica + kSpacing6));
  EXPECT_EQ(lines[30], kReset);
}

TEST(RasterPrint, DaisyWheelRaster) {
  Machine machine("TRD");
  auto& header = machine.state->header;
  header.rowsPerPage = 12;
  header.columnsPerRow = 60;
  machine.console.pressChar(platform::keycode::escape);  // not looked at
  printing::rasterPrint(*machine.state, machine.state->header);

  const std::string printed = machine.printed();
  // A row has 60 columns and two bytes of line end, so 62 bytes, with no control sequences in
  // between. The row number fills the first two columns, padded with a zero below 10, and the
  // marks start at column 3.
  ASSERT_EQ(printed.size(), 12 * 62 + kReset.size());
  for (int row = 1; row <= 12; ++row) {
    const std::string line = printed.substr((row - 1) * 62, 62);
    EXPECT_EQ(line.substr(0, 2), (row < 10 ? "0" : "") + std::to_string(row));
    EXPECT_EQ(line.substr(60), "\r\n");
    for (int c = 3; c <= 60; ++c)
      EXPECT_EQ(line[c - 1], c % 10 == 0 ? ':' : c % 5 == 0 ? ',' : '.') << "row " << row << " column " << c;
  }
  EXPECT_EQ(printed.substr(12 * 62), kReset);
  // The ESC is still queued, so this raster never asked for a key.
  EXPECT_EQ(machine.console.keysLeft(), 1u);
  EXPECT_EQ(machine.printer.jobsEnded(), 1);
}

// Looks at row 25 each time the raster looks at the keyboard.
class PeekingConsole final : public platform::Console {
 public:
  // The raster may look for a key but not wait for one; a wait ends the test with an exception.
  platform::Key waitKey() override { throw platform::ScriptExhausted(); }
  std::optional<platform::Key> pollKey() override {
    // The row is copied at the moment of the look, since the hint is gone again once the raster
    // has returned. Reporting no key lets the print run on.
    rowsSeen.push_back(screen().rowText(25));
    return std::nullopt;
  }
  void pauseTicks(int) override {}
  void pauseSeconds(double) override {}
  void beep() override {}
  platform::Date today() override { return {}; }
  int displayKind() const override { return 2; }
  std::vector<std::string> rowsSeen;
};

TEST(RasterPrint, ShowsHowToStopWhilePrinting) {
  PeekingConsole console;
  platform::MemoryFileSystem dos;
  platform::CapturingPrinter port;
  frame::ProgramState state(console, dos, port);
  state.printerProfile = printing_test::epsonProfile();
  state.header.rowsPerPage = 3;
  printing::rasterPrint(state, state.header);
  // One look for each of the three rows.
  ASSERT_EQ(console.rowsSeen.size(), 3u);
  for (const auto& row : console.rowsSeen)
    EXPECT_EQ(row, std::string(24, ' ') + "ESC = drucken abbrechen" + std::string(33, ' '));
}

// The set-up and the raster of a new form are one print run: one job of the
// print command, holding every byte.
TEST(RasterPrint, ThroughAPrintCommandIsOneJob) {
  // This run into the capturing printer supplies the bytes that the print command must receive.
  Machine capturing;
  printing::printerSetUp(*capturing.state, capturing.state->header);
  printing::rasterPrint(*capturing.state, capturing.state->header);

  testing_support::TempDirectory spool;
  const auto out = spool.path() / "out";
  const auto runs = spool.path() / "runs";
  // Both files are appended to, so a second job would not hide behind the first: it would leave
  // another "run" line.
  platform::PrinterPort command("|cat >> '" + out.string() + "'; echo run >> '" + runs.string() + "'");
  platform::HeadlessConsole console;
  frame::ProgramState state(console, capturing.dos, command);
  state.printerProfile = printing_test::epsonProfile();
  printing::printerSetUp(state, state.header);
  printing::rasterPrint(state, state.header);

  EXPECT_EQ(testing_support::readWholeFile(out), capturing.printed());
  EXPECT_EQ(testing_support::readWholeFile(runs), "run\n");
}

}  // namespace

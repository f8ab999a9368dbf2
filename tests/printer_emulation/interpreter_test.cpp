/*
 * Feeds byte streams to the printer interpreter and compares the resulting positions, pitch, line
 * spacing, styles and pages with exact fractions of an inch. The checks come in three kinds:
 * hand-written streams whose end state is read from the page still open, runs whose finished pages
 * are collected with takePages(), and streams that the program's own printing code sends through a
 * test machine. For the last kind the interpreter is normally given the commands adapted from the
 * same profile that did the sending, so sender and reader have to agree. Some profile cases leave
 * those commands out and rely on what the interpreter knows of the printer kind. An interpreter
 * carries its state from one feed to the next, so a case that needs a fresh start makes a new one.
 */
#include "printer_emulation/interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "printing/control_codes.h"
#include "printing/printer_commands.h"
#include "printing/profile_fixture.h"
#include "support/test_machine.h"

namespace {

using frame::PrinterProfile;
using printer_emulation::Interpreter;
using printer_emulation::kUnitsPerInch;
using printer_emulation::Page;
using printer_emulation::PrinterKind;
using printing_test::bytes;

// 297 mm at 25.4 mm to the inch, kept in integers: both factors are multiplied before the division
// by 254, so the value is truncated once, at the end.
constexpr int kA4Height = 297 * kUnitsPerInch * 10 / 254;

// The span only borrows the string's storage. A temporary passed here lives until the end of the
// full expression, which is enough for a feed() in the same statement but not for keeping the
// span.
std::span<const std::uint8_t> asBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The text of a page's cells in print order.
std::string textOf(const Page& page) {
  std::string text;
  // The cell holds the byte that was sent, so a control byte that prints, such as 21, comes back
  // unchanged and can be compared with the stream.
  for (const auto& cell : page.cells) text += static_cast<char>(cell.code);
  return text;
}

// One stream and a check of the state it leaves. The check runs without finish(), so it can read
// openPage() as well as the position and settings.
struct StreamCase {
  const char* name;
  PrinterKind kind;
  std::string stream;
  std::function<void(const Interpreter&)> check;
};

// GoogleTest picks this overload by argument-dependent lookup. The suites give no name generator,
// so their tests are merely numbered, and this is what tells the reader of a failure which case it
// was.
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class StreamTest : public ::testing::TestWithParam<StreamCase> {};

// There is no finish() here: the checks look at the page that is still being printed, so a stream
// in this table should not end it.
TEST_P(StreamTest, EndsInTheExpectedPrinterState) {
  Interpreter interpreter({GetParam().kind}, kA4Height);
  interpreter.feed(asBytes(GetParam().stream));
  GetParam().check(interpreter);
}

// Ten characters fill one inch at pica, ten to the inch. The elite cases add "ab" to make the
// twelve that fill the same inch.
const std::string kTen = "0123456789";

// Streams are decimal byte values, with 27 as ESC. The expectations multiply the measured value
// instead of dividing the inch, so a rounded unit cannot pass: condensed pica must satisfy x * 120
// == 7 * inch. The same command can depend on the printer kind: ESC 3 takes 36 steps for a sixth
// of an inch on nine pins (1/216 each) but 30 on twenty-four (1/180 each). Page length in lines
// uses the spacing in force when it arrives: 88 lines at 1/8 inch make 11 inches.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamTest,
    ::testing::Values(
        StreamCase{"NinePinSteps36AreOneSixth", PrinterKind::ninePin, bytes({27, '3', 36}),
                   [](const Interpreter& i) { EXPECT_EQ(i.lineSpacing() * 6, kUnitsPerInch); }},
        StreamCase{"TwentyFourPinSteps30AreOneSixth", PrinterKind::twentyFourPin, bytes({27, '3', 30}),
                   [](const Interpreter& i) { EXPECT_EQ(i.lineSpacing() * 6, kUnitsPerInch); }},
        StreamCase{"EighthInch", PrinterKind::ninePin, bytes({27, '0'}),
                   [](const Interpreter& i) { EXPECT_EQ(i.lineSpacing() * 8, kUnitsPerInch); }},
        StreamCase{"SeventyTwoThirdsOnNinePin", PrinterKind::ninePin, bytes({27, 'A', 12}),
                   [](const Interpreter& i) { EXPECT_EQ(i.lineSpacing() * 6, kUnitsPerInch); }},
        StreamCase{"PicaTenCharactersAreOneInch", PrinterKind::ninePin, bytes({27, 'P'}) + kTen,
                   [](const Interpreter& i) { EXPECT_EQ(i.x(), kUnitsPerInch); }},
        StreamCase{"EliteTwelveCharactersAreOneInch", PrinterKind::ninePin, bytes({27, 'M'}) + kTen + "ab",
                   [](const Interpreter& i) { EXPECT_EQ(i.x(), kUnitsPerInch); }},
        StreamCase{"IbmEliteTwelveCharactersAreOneInch", PrinterKind::twentyFourPin, bytes({27, ':'}) + kTen + "ab",
                   [](const Interpreter& i) { EXPECT_EQ(i.x(), kUnitsPerInch); }},
        StreamCase{"CondensedPicaIsSevenHundredTwentieths", PrinterKind::ninePin, bytes({15}) + "x",
                   [](const Interpreter& i) { EXPECT_EQ(i.x() * 120, 7 * kUnitsPerInch); }},
        // DC2 is condensed off in both reference columns; the IBM printers
        // also return to pica with it.
        StreamCase{"Dc2EndsIbmElite", PrinterKind::ninePin, bytes({27, ':', 18}) + kTen,
                   [](const Interpreter& i) { EXPECT_EQ(i.x(), kUnitsPerInch); }},
        StreamCase{"Dc2EndsIbmEliteOn24Pin", PrinterKind::twentyFourPin, bytes({27, ':', 15, 18}) + kTen,
                   [](const Interpreter& i) { EXPECT_EQ(i.x(), kUnitsPerInch); }},
        StreamCase{"Dc2LeavesEpsonElite", PrinterKind::ninePin, bytes({27, ':', 27, 'M', 18}) + kTen + "ab",
                   [](const Interpreter& i) { EXPECT_EQ(i.x(), kUnitsPerInch); }},
        StreamCase{"CondensedEliteOn24PinIsOneTwentieth", PrinterKind::twentyFourPin, bytes({27, 'M', 15}) + "x",
                   [](const Interpreter& i) { EXPECT_EQ(i.x() * 20, kUnitsPerInch); }},
        StreamCase{"CondensedEliteOn9PinStaysElite", PrinterKind::ninePin, bytes({27, 'M', 15}) + "x",
                   [](const Interpreter& i) { EXPECT_EQ(i.x() * 12, kUnitsPerInch); }},
        StreamCase{"CondensedOffReturnsToPica", PrinterKind::ninePin, bytes({15, 18}) + "x",
                   [](const Interpreter& i) { EXPECT_EQ(i.x() * 10, kUnitsPerInch); }},
        StreamCase{"BackspaceOverprintsTheSameCell", PrinterKind::ninePin, "AB" + bytes({8}) + "_",
                   [](const Interpreter& i) {
                     const auto& cells = i.openPage().cells;
                     // ASSERT leaves the lambda at once, so the indexing below cannot run past the
                     // end when a cell is missing.
                     ASSERT_EQ(cells.size(), 3u);
                     // A stands in column 0 and B in column 1. The backspace takes the position
                     // from column 2 back to column 1, and the underscore is added as a third cell
                     // instead of replacing B.
                     EXPECT_EQ(cells[2].x, cells[1].x);
                     EXPECT_EQ(cells[2].y, cells[1].y);
                   }},
        // The section sign is text in entries and designs: it takes its
        // cell, and what follows stays in its column.
        StreamCase{"SectionSignIsPrintedInItsCell", PrinterKind::ninePin, "A" + bytes({21}) + "B",
                   [](const Interpreter& i) {
                     EXPECT_EQ(textOf(i.openPage()), "A" + bytes({21}) + "B");
                     // Three cells at a tenth of an inch each: the sign advances the position just
                     // as the letters do.
                     EXPECT_EQ(i.x() * 10, 3 * kUnitsPerInch);
                   }},
        StreamCase{"BackspaceStopsAtTheLeftEdge", PrinterKind::ninePin, bytes({8, 8}) + "A",
                   [](const Interpreter& i) { EXPECT_EQ(i.openPage().cells.at(0).x, 0); }},
        StreamCase{"PageLengthElevenInches", PrinterKind::ninePin, bytes({27, 'C', 0, 11}),
                   [](const Interpreter& i) { EXPECT_EQ(i.pageLength(), 11 * kUnitsPerInch); }},
        StreamCase{"PageLengthInLinesAtTheCurrentSpacing", PrinterKind::ninePin, bytes({27, '0', 27, 'C', 88}),
                   [](const Interpreter& i) { EXPECT_EQ(i.pageLength(), 11 * kUnitsPerInch); }},
        StreamCase{"CarriageReturnAndLineFeed", PrinterKind::ninePin, "abc\r\n\n",
                   [](const Interpreter& i) {
                     EXPECT_EQ(i.x(), 0);
                     // The carriage return resets x alone. The two line feeds move down by the
                     // default sixth of an inch each, giving 2/6 inch.
                     EXPECT_EQ(i.y(), 2 * kUnitsPerInch / 6);
                   }},
        StreamCase{"ReverseFeedsAreClampedAtTheTop", PrinterKind::ninePin, "\n" + bytes({27, 12, 27, 12}),
                   [](const Interpreter& i) { EXPECT_EQ(i.y(), 0); }},
        StreamCase{"StylesSwitchOnAndOff", PrinterKind::ninePin,
                   bytes({27, 'E', 27, '-', 1, 27, '4', 27, 'S', 0}) + "a" + bytes({27, 'F', 27, '-', '0', 27, 'T'}) +
                       "b" + bytes({28, '4'}) + "c",
                   [](const Interpreter& i) {
                     const auto& cells = i.openPage().cells;
                     // Comparing the text first proves that there are exactly three cells, and
                     // that no byte of the style commands was printed among them.
                     ASSERT_EQ(textOf(i.openPage()), "abc");
                     using namespace printer_emulation;
                     // The four commands before the letter add up: styles are independent bits,
                     // and switching one on leaves the others as they were.
                     EXPECT_EQ(cells[0].style, kBold | kUnderline | kItalic | kSuperscript);
                     // Bold, underline and superscript have been ended, and italic stays because
                     // nothing switched it off. Underline is ended here with the digit '0' where
                     // it was started with the byte 1, so the parameter is accepted as a character
                     // too.
                     EXPECT_EQ(cells[1].style, kItalic);
                     // 28, '4' is the italic-on sequence of the IBM column. Italic is already on,
                     // so the style stays the same, and the '4' must not appear as text.
                     EXPECT_EQ(cells[2].style, kItalic);
                   }},
        StreamCase{"UnderlinedBlanksLeaveAMarkPlainOnesDoNot", PrinterKind::ninePin,
                   "a b" + bytes({27, '-', 1}) + " ",
                   [](const Interpreter& i) { EXPECT_EQ(textOf(i.openPage()), "ab "); }},
        StreamCase{"UnlistedControlBytesPrintAndMoveNothing", PrinterKind::ninePin,
                   bytes({0, 1, 7, 9, 11, 14, 20, 127}) + "A",
                   [](const Interpreter& i) {
                     EXPECT_EQ(textOf(i.openPage()), "A");
                     // The tab, vertical tab and the other bytes in front of the letter neither
                     // print nor advance, so it still stands in the first column.
                     EXPECT_EQ(i.openPage().cells[0].x, 0);
                   }},
        StreamCase{"UnknownEscSkipsOneParameter", PrinterKind::ninePin, bytes({27, 'W', 1}) + "A",
                   [](const Interpreter& i) {
                     // The command letter W must not show up as text, and the skipping must stop
                     // after one parameter, or the A would be lost.
                     EXPECT_EQ(textOf(i.openPage()), "A");
                     EXPECT_EQ(i.openPage().cells[0].x, 0);
                   }},
        StreamCase{"ResetReturnsToPicaSixthAndPlain", PrinterKind::ninePin,
                   bytes({27, 'M', 27, '0', 27, 'E', 27, 'C', 0, 3, 27, '@'}),
                   [](const Interpreter& i) {
                     // Before the reset the stream chose elite, 1/8 inch spacing, bold and a page
                     // of three inches. Each of these four checks would fail if the reset forgot
                     // its setting.
                     EXPECT_EQ(i.advance() * 10, kUnitsPerInch);
                     EXPECT_EQ(i.lineSpacing() * 6, kUnitsPerInch);
                     EXPECT_EQ(i.style(), 0);
                     // The length goes back to the height given to the constructor, not to a fixed
                     // default.
                     EXPECT_EQ(i.pageLength(), kA4Height);
                   }},
        // The daisy wheel has its own codes; ESC E is underline there, and
        // the dot-matrix pitch and spacing commands change nothing.
        StreamCase{"DaisyWheelBoldAndUnderline", PrinterKind::daisyWheel,
                   bytes({27, 'W'}) + "a" + bytes({27, '&', 27, 'E'}) + "b" + bytes({27, 'R', 27, 'M', 0, 15}) + "c",
                   [](const Interpreter& i) {
                     using namespace printer_emulation;
                     const auto& cells = i.openPage().cells;
                     ASSERT_EQ(textOf(i.openPage()), "abc");
                     EXPECT_EQ(cells[0].style, kBold);
                     // ESC & has ended bold before ESC E starts underline, so underline stands
                     // alone. On the dot-matrix printers the same ESC E means bold.
                     EXPECT_EQ(cells[1].style, kUnderline);
                     EXPECT_EQ(cells[2].style, 0);
                     // The third letter starts after two cells of a tenth of an inch. Neither the
                     // ESC M nor the condensed byte 15 in front of it has narrowed or moved
                     // anything.
                     EXPECT_EQ(cells[2].x * 10, 2 * kUnitsPerInch);
                   }},
        StreamCase{"DaisyWheelReverseLineFeedAndReset", PrinterKind::daisyWheel,
                   "\n\n" + bytes({27, 10, 27, 'W', 27, '>'}),
                   [](const Interpreter& i) {
                     // Two line feeds down and one reverse feed up leave one sixth of an inch. The
                     // reset comes last and clears the bold, but it does not move the position.
                     EXPECT_EQ(i.y() * 6, kUnitsPerInch);
                     EXPECT_EQ(i.style(), 0);
                   }}));

// Runs a complete stream and takes the pages out of the interpreter. The interpreter belongs to
// the caller and can be used for a further run.
std::vector<Page> run(Interpreter& interpreter, const std::string& stream) {
  interpreter.feed(asBytes(stream));
  // Closes the page still open. Without this, text that no form feed follows would stay in
  // openPage() and be missing from takePages().
  interpreter.finish();
  return interpreter.takePages();
}

TEST(InterpreterPages, AStreamWithoutFormFeedGivesItsPage) {
  Interpreter interpreter({PrinterKind::ninePin}, kA4Height);
  const auto pages = run(interpreter, "Meier\r\n");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(textOf(pages[0]), "Meier");
}

TEST(InterpreterPages, AnEmptyOrBlankRunGivesNoPage) {
  Interpreter interpreter({PrinterKind::ninePin}, kA4Height);
  EXPECT_TRUE(run(interpreter, "").empty());
  // Blanks, line ends and a reset are not print, so finish() must not turn them into an empty
  // sheet. The interpreter is the one of the empty run above.
  EXPECT_TRUE(run(interpreter, "   \r\n\n" + bytes({27, '@'})).empty());
}

TEST(InterpreterPages, TwoFormFeedsGiveABlankPage) {
  Interpreter interpreter({PrinterKind::ninePin}, kA4Height);
  // The first form feed ends the page with the letter, the second ejects a sheet with nothing on
  // it. The page open after that is blank and was not ejected, so finish() does not add a third.
  const auto pages = run(interpreter, "a\f\f");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(textOf(pages[0]), "a");
  EXPECT_TRUE(pages[1].cells.empty());
}

TEST(InterpreterPages, ALineThatWouldPassThePageLengthStartsTheNextPage) {
  Interpreter interpreter({PrinterKind::ninePin}, kA4Height);
  // One inch at 1/6 inch holds six lines.
  std::string stream = bytes({27, 'C', 0, 1});
  // The letters start at 0/6, 1/6 and so on to 5/6 inch. The line feed after f reaches 6/6, the
  // whole page length, so g belongs to the next page.
  for (char c : std::string("abcdefg")) stream += std::string(1, c) + "\r\n";
  const auto pages = run(interpreter, stream);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(textOf(pages[0]), "abcdef");
  EXPECT_EQ(textOf(pages[1]), "g");
  EXPECT_EQ(pages[0].cells[5].y * 6, 5 * kUnitsPerInch);
  // The vertical position counts from the top of its own page, not from the start of the run.
  EXPECT_EQ(pages[1].cells[0].y, 0);
}

// A line of four million characters without a carriage return: what lies
// beyond the paper is dropped, and the position neither overflows nor wraps.
TEST(InterpreterPages, PrintBeyondTheRightEdgeIsDroppedNotWrapped) {
  constexpr int kPica = kUnitsPerInch / 10;
  // Tries an ordinary A4 width and the widest paper, because the limit has to follow the width
  // given to the constructor.
  for (const int width : {printer_emulation::unitsFromMm(210), printer_emulation::kWidestPaper}) {
    Interpreter interpreter({PrinterKind::ninePin}, kA4Height, width);
    // The B after the carriage return shows that the position is still usable after the overlong
    // line: it has to land at the left edge of the same page.
    const auto pages = run(interpreter, std::string(4'000'000, 'A') + "\rB");
    ASSERT_EQ(pages.size(), 1u);
    const auto& cells = pages[0].cells;
    // A character counts when it starts on the paper, hence the rounding up. At 210 mm, about 8.27
    // inches, the starts run from 0.0 to 8.2 inches, which makes 83 cells; the B is the one added
    // below.
    const std::size_t onPaper = static_cast<std::size_t>((width + kPica - 1) / kPica);
    ASSERT_EQ(cells.size(), onPaper + 1) << width;
    for (std::size_t k = 0; k < onPaper; ++k) {
      EXPECT_EQ(cells[k].x, static_cast<int>(k) * kPica);
      EXPECT_LT(cells[k].x, width);
    }
    EXPECT_EQ(cells.back().code, 'B');
    EXPECT_EQ(cells.back().x, 0);
  }
}

TEST(InterpreterPages, StrikingOnePlaceWithoutEndStopsMarkingThePage) {
  Interpreter interpreter({PrinterKind::ninePin}, kA4Height);
  std::string strikes;
  // Each backspace returns to the first column, so the right edge never stops this run and the
  // page would grow without end. Only the limit on cells per page can hold it, and the loop goes
  // 1000 strikes past it.
  for (std::size_t i = 0; i < printer_emulation::kMostCellsPerPage + 1000; ++i) strikes += "A\b";
  const auto pages = run(interpreter, strikes + "B\fMeier");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].cells.size(), printer_emulation::kMostCellsPerPage);
  // The page was full before the B arrived, so the B is dropped while the form feed after it still
  // works.
  EXPECT_EQ(textOf(pages[0]).find('B'), std::string::npos);
  // The limit counts per page: a new sheet takes print again.
  EXPECT_EQ(textOf(pages[1]), "Meier");
}

TEST(InterpreterPages, ACommandCutAtTheEndOfTheStreamIsDropped) {
  // The tails stop after ESC, after the command letter, and after the 0 that announces a length in
  // inches still to come. None of them may print its bytes or disturb the text already on the
  // page.
  for (const std::string& tail : {bytes({27}), bytes({27, 'C'}), bytes({27, 'C', 0}), bytes({27, '3'})}) {
    Interpreter interpreter({PrinterKind::ninePin}, kA4Height);
    const auto pages = run(interpreter, "AB" + tail);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(textOf(pages[0]), "AB");
  }
}

TEST(InterpreterPages, OneByteAtATimeEqualsWholeStream) {
  // The stream mixes commands without a parameter, with one and with two, so feeding it bytewise
  // cuts inside each kind. What has been read of a command must survive from one call to the next.
  const std::string stream = bytes({27, '@', 27, 'C', 0, 12, 27, 'M', 27, '3', 30}) + "Zeile\r\n" +
                             bytes({27, '-', 1}) + "unter" + bytes({27, '-', 0, 15}) + "klein\f";
  Interpreter whole({PrinterKind::ninePin}, kA4Height), single({PrinterKind::ninePin}, kA4Height);
  whole.feed(asBytes(stream));
  for (const char c : stream) single.feed(static_cast<std::uint8_t>(c));
  // No finish() is needed, because the form feed at the end of the stream has already closed the
  // page.
  const auto a = whole.takePages(), b = single.takePages();
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // Equal counts are required first, since the loop indexes both pages with the size of one.
  ASSERT_EQ(a[0].cells.size(), b[0].cells.size());
  for (std::size_t k = 0; k < a[0].cells.size(); ++k) {
    EXPECT_EQ(a[0].cells[k].x, b[0].cells[k].x);
    EXPECT_EQ(a[0].cells[k].y, b[0].cells[k].y);
    EXPECT_EQ(a[0].cells[k].style, b[0].cells[k].style);
  }
}

// Profiles as the adaptation leaves them: Epson values, the IBM column, and
// the daisy wheel (its screen-1 codes over the Epson values of screen 2).
PrinterProfile ibmProfile(const std::string& type) {
  // Starts from the Epson values and replaces just pica, elite and the italics. Pica is the byte
  // 18 here, which works because it also ends the IBM elite.
  auto profile = printing_test::epsonProfile(type);
  profile.pica = printing_test::sequence({2, 3}, "18");
  profile.elite = printing_test::sequence({2, 3}, "27,58");
  profile.italicOn = printing_test::sequence({2, 2}, "28,52");
  profile.italicOff = printing_test::sequence({2, 2}, "28,53");
  return profile;
}

// The replaced codes are the ones the daisy-wheel streams above use: ESC W and ESC & for bold, ESC
// E and ESC R for underline, ESC > for the reset. What is not replaced keeps its Epson value.
PrinterProfile daisyWheelProfile() {
  auto profile = printing_test::epsonProfile("TRD");
  profile.boldOn = printing_test::sequence({2, 2}, "27,87");
  profile.boldOff = printing_test::sequence({2, 2}, "27,38");
  profile.underlineOn = printing_test::sequence({2, 2, 2}, "27,69");
  profile.underlineOff = printing_test::sequence({2, 2, 2}, "27,82");
  profile.printerReset = printing_test::sequence({2, 3}, "27,62");
  profile.reverseLineFeed = printing_test::sequence({2, 2}, "27,10");
  return profile;
}

using Sequence = frame::ControlSequence PrinterProfile::*;

struct ProfileCase {
  const char* name;
  PrinterProfile profile;
  bool given;  // whether the interpreter knows the profile or only its printer kind
  std::vector<Sequence> only = {};  // the sequences to send; empty: all
};

// A daisy wheel's own table knows the codes of its reference column.
const std::vector<Sequence> kDaisyWheelColumn = {
    &PrinterProfile::boldOn,       &PrinterProfile::boldOff,         &PrinterProfile::underlineOn,
    &PrinterProfile::underlineOff, &PrinterProfile::formFeed,        &PrinterProfile::printerReset,
    &PrinterProfile::reverseLineFeed};

void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

class EverySequenceTest : public ::testing::TestWithParam<ProfileCase> {};

// Every sequence of the profile layout as the program's printing sends it
// (pageLength and the free spacing with their appended values), followed by
// a letter: the letter is the only thing on the page.
TEST_P(EverySequenceTest, IsRecognisedAndNeverPrintedAsText) {
  const auto& profile = GetParam().profile;
  const auto kind = printing::printerKindOf(profile.printerType);
  for (const auto& entry : frame::profileLayout()) {
    // These fields are not sent. The user codes have a test of their own at the end, where they
    // pass through as ordinary bytes.
    if (entry.sequence == &PrinterProfile::leftMargin || entry.sequence == &PrinterProfile::userCode1 ||
        entry.sequence == &PrinterProfile::userCode2 || entry.sequence == &PrinterProfile::userCode3)
      continue;
    const auto& only = GetParam().only;
    // An empty list means no restriction; otherwise a sequence that is not listed is passed over.
    if (!only.empty() && std::find(only.begin(), only.end(), entry.sequence) == only.end()) continue;
    // A new machine for each sequence keeps the printed stream to the four rounds below, so a
    // failure points to one entry.
    testing_support::TestMachine machine;
    auto& state = *machine.state;
    state.printerProfile = profile;
    // Four rounds give the four letters expected at the end. The value matters to the page length
    // and the free spacing, which are computed from it; the others send the same sequence again.
    for (const int spacing : {9, 12, 10, 85}) {
      state.header.lineSpacing72 = spacing;
      if (entry.sequence == &PrinterProfile::pageLength) {
        // The reset, the print quality and the pitch are left unset so that the set-up is not
        // asked for them while the page length is being tested.
        state.header.initPrinter = frame::YesNo::no;
        state.header.printQuality = frame::HeaderOption<frame::PrintQuality>::unknown('-');
        state.header.pitch = frame::HeaderOption<frame::Pitch>::unknown('-');
        printing::printerSetUp(state, state.header);
      } else if (entry.sequence == &PrinterProfile::lineSpacingN) {
        printing::sendLineSpacing(state, state.header);
      } else {
        printing::sendSequence(state, entry.sequence);
      }
      // The letter shows where the interpreter thinks the sequence ends. Reading too few bytes
      // lets the rest appear as text, and reading too many swallows the X.
      state.printer.send(std::string_view("X"));
    }
    const auto stream = machine.printed();
    // With an empty command list the interpreter has to recognise the bytes from the printer kind
    // alone.
    Interpreter interpreter({kind, GetParam().given ? printing::adaptedCommands(profile) : std::vector<printer_emulation::Command>{}},
                            20 * kUnitsPerInch);
    interpreter.feed(asBytes(stream));
    interpreter.finish();
    std::string text;
    // A form feed among the sequences spreads the letters over several pages, so the text is
    // gathered from all of them.
    for (const auto& page : interpreter.takePages()) text += textOf(page);
    EXPECT_EQ(text, "XXXX") << entry.label;
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, EverySequenceTest,
                         ::testing::Values(ProfileCase{"Epson9Pin", printing_test::epsonProfile("009"), true},
                                           ProfileCase{"Epson24Pin", printing_test::epsonProfile("024"), true},
                                           ProfileCase{"Ibm9Pin", ibmProfile("009"), true},
                                           ProfileCase{"Ibm24Pin", ibmProfile("024"), true},
                                           ProfileCase{"DaisyWheel", daisyWheelProfile(), true},
                                           ProfileCase{"EpsonByTableOnly", printing_test::epsonProfile("009"), false},
                                           ProfileCase{"IbmByTableOnly", ibmProfile("024"), false},
                                           ProfileCase{"DaisyWheelByTableOnly", daisyWheelProfile(), false, kDaisyWheelColumn}));

// The effect of each reference sequence as printing sends it.
TEST(ProfileSequences, DoWhatTheirNamesSay) {
  // Pairs a profile field with the state it must produce. The field is a pointer to member, so the
  // same list serves both profiles.
  struct Effect {
    frame::ControlSequence PrinterProfile::*sequence;
    std::function<void(const Interpreter&)> check;
  };
  using namespace printer_emulation;
  const std::vector<Effect> effects = {
      {&PrinterProfile::elite, [](const Interpreter& i) { EXPECT_EQ(i.advance(), kUnitsPerInch / 12); }},
      {&PrinterProfile::condensedOn, [](const Interpreter& i) { EXPECT_EQ(i.advance() * 120, 7 * kUnitsPerInch); }},
      {&PrinterProfile::lineSpacing8, [](const Interpreter& i) { EXPECT_EQ(i.lineSpacing(), kUnitsPerInch / 8); }},
      {&PrinterProfile::boldOn, [](const Interpreter& i) { EXPECT_EQ(i.style(), kBold); }},
      {&PrinterProfile::underlineOn, [](const Interpreter& i) { EXPECT_EQ(i.style(), kUnderline); }},
      {&PrinterProfile::italicOn, [](const Interpreter& i) { EXPECT_EQ(i.style(), kItalic); }},
      {&PrinterProfile::superscriptOn, [](const Interpreter& i) { EXPECT_EQ(i.style(), kSuperscript); }},
      {&PrinterProfile::formFeed, [](const Interpreter& i) { EXPECT_TRUE(i.openPage().cells.empty()); }},
  };
  // The two profiles use different bytes for elite and italics, yet both must reach the same
  // state.
  for (const auto& profile : {printing_test::epsonProfile("009"), ibmProfile("009")}) {
    for (const auto& effect : effects) {
      testing_support::TestMachine machine;
      machine.state->printerProfile = profile;
      // Gives the form feed something to eject: its check expects the open page to be empty
      // afterwards. The other checks read settings, which the letter does not change.
      machine.state->printer.send(std::string_view("a"));
      printing::sendSequence(*machine.state, effect.sequence);
      Interpreter interpreter({PrinterKind::ninePin, printing::adaptedCommands(profile)}, kA4Height);
      interpreter.feed(asBytes(machine.printed()));
      effect.check(interpreter);
    }
  }
}

TEST(ProfileSequences, AnAdaptedPrinterIsReadAsAdapted) {
  // A printer whose underline is ESC W 1 (unknown to the table) and whose
  // bold is the byte 2.
  auto profile = printing_test::epsonProfile("009");
  profile.underlineOn = printing_test::sequence({2, 2, 2}, "27,87,1");
  // The byte 2 is a single control byte with no ESC in front, so adapted commands need not be
  // escape sequences.
  profile.boldOn = printing_test::sequence({2, 2}, "2");
  Interpreter interpreter({PrinterKind::ninePin, printing::adaptedCommands(profile)}, kA4Height);
  // ESC W 1 switches underline on before the a. The 2 adds bold before the b, and the 0 after it
  // must leave no cell.
  interpreter.feed(asBytes(bytes({27, 'W', 1}) + "a" + bytes({2, 0}) + "b"));
  using namespace printer_emulation;
  const auto& cells = interpreter.openPage().cells;
  ASSERT_EQ(textOf(interpreter.openPage()), "ab");
  EXPECT_EQ(cells[0].style, kUnderline);
  // Both bits are set, because the adapted bold adds to the underline that is still on.
  EXPECT_EQ(cells[1].style, kUnderline | kBold);
}

TEST(ProfileSequences, UserCodesPassAsOrdinaryBytes) {
  // The fixture's user code 2 is ESC G: the table reads it as bold; user
  // code 3 is three control bytes that do nothing.
  auto profile = printing_test::epsonProfile("009");
  testing_support::TestMachine machine;
  machine.state->printerProfile = profile;
  printing::sendUserCode(*machine.state, 2);
  printing::sendUserCode(*machine.state, 3);
  // The three codes go out one after the other in front of a single letter, so one text comparison
  // shows that none of them printed anything.
  printing::sendUserCode(*machine.state, 1);
  machine.state->printer.send(std::string_view("a"));
  Interpreter interpreter({PrinterKind::ninePin, printing::adaptedCommands(profile)}, kA4Height);
  interpreter.feed(asBytes(machine.printed()));
  ASSERT_EQ(textOf(interpreter.openPage()), "a");
  EXPECT_EQ(interpreter.openPage().cells[0].style, printer_emulation::kBold);
  // The codes have not advanced the position either: the letter stands in the first column.
  EXPECT_EQ(interpreter.openPage().cells[0].x, 0);
}

}  // namespace

/*
 * Pins the bytes that reach the printer for a form's settings, for single control sequences and
 * for the bold, underline and italic switches. Each test builds a TestMachine, gives its state a
 * profile, calls the printing functions on that state and compares what printed() has gathered.
 * The set-up cases form a table of header changes and the bytes expected from them. The switches
 * stay in the state between calls, so in the later tests the order of the calls matters.
 */
#include "printing/control_codes.h"

#include <gtest/gtest.h>

#include <functional>

#include "frame/page_geometry.h"
#include "printing/profile_fixture.h"
#include "support/test_machine.h"

namespace {

using frame::FormHeader;
using frame::PrinterProfile;
using printing_test::bytes;

// The printer type picks the branch of the set-up: "009" and "024" scale the line spacing
// differently, and "TRD" gets none of the dot-matrix codes.
struct SetUpCase {
  const char* name;
  const char* printerType;
  // Runs on the header of a fresh state, so a case names just what differs from the defaults.
  std::function<void(FormHeader&)> settings;
  std::string expected;
};

// Defaults of a new form: reset, page length 12 inches (305 mm), sensor on,
// draft, pica, 1/6 inch.
const std::string kReset = bytes({27, 64});
// The last byte is the paper height in inches, rounded to the nearest: 297 mm / 25.4 is 11.7 and
// still gives 12, 210 mm is 8.3 and gives 8.
const std::string kPageLength12 = bytes({27, 67, 0, 12});
// Separate from the page length because reverse feeds, start codes and the sheet feeder code go
// out between the two.
const std::string kDotMatrixTail = bytes({27, 57, 27, 120, 0, 27, 80});
// Spacing is held in 1/72 inch. This code and the one for 9/72 carry no number; other values send
// 27, 51, n. On 9 pins n counts 1/216 inch, three times the value: 10 gives 30, and 85 gives 255,
// the most a byte holds. On 24 pins n counts 1/180 inch, 2.5 times the value with the fraction cut
// off: 7 gives 17.5, sent as 17.
const std::string kSpacing6 = bytes({27, 50});

// GoogleTest picks this overload up by its name; without it a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const SetUpCase& setUpCase, std::ostream* out) { *out << setUpCase.name; }

class PrinterSetUpTest : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(PrinterSetUpTest, SendsTheBytesOfTheFormsSettings) {
  testing_support::TestMachine machine;
  auto& state = *machine.state;
  state.printerProfile = printing_test::epsonProfile(GetParam().printerType);
  GetParam().settings(state.header);
  printing::printerSetUp(state, state.header);
  EXPECT_EQ(machine.printed(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterSetUpTest,
    ::testing::Values(
        SetUpCase{"NewFormDefaults", "009", [](FormHeader&) {}, kReset + kPageLength12 + kDotMatrixTail + kSpacing6},
        SetUpCase{"NinePinSpacing10", "009", [](FormHeader& h) { h.lineSpacing72 = 10; },
                  kReset + kPageLength12 + kDotMatrixTail + bytes({27, 51, 30})},
        SetUpCase{"NinePinSpacing85", "009", [](FormHeader& h) { h.lineSpacing72 = 85; },
                  kReset + kPageLength12 + kDotMatrixTail + bytes({27, 51, 255})},
        SetUpCase{"TwentyFourPinSpacing7", "024", [](FormHeader& h) { h.lineSpacing72 = 7; },
                  kReset + kPageLength12 + kDotMatrixTail + bytes({27, 51, 17})},
        SetUpCase{"TwentyFourPinSpacing85", "024", [](FormHeader& h) { h.lineSpacing72 = 85; },
                  kReset + kPageLength12 + kDotMatrixTail + bytes({27, 51, 212})},
        SetUpCase{"Spacing9IsOneEighthInch", "024", [](FormHeader& h) { h.lineSpacing72 = 9; },
                  kReset + kPageLength12 + kDotMatrixTail + bytes({27, 48})},
        SetUpCase{"Height297IsTwelveInches", "009", [](FormHeader& h) { h.paperHeightMm = 297; },
                  kReset + kPageLength12 + kDotMatrixTail + kSpacing6},
        SetUpCase{"Height210IsEightInches", "009", [](FormHeader& h) { h.paperHeightMm = 210; },
                  kReset + bytes({27, 67, 0, 8}) + kDotMatrixTail + kSpacing6},
        SetUpCase{"ReverseFeedRightAfterPageLength", "009", [](FormHeader& h) { h.reverseFeedLines = 3; },
                  kReset + kPageLength12 + bytes({27, 12, 27, 12, 27, 12}) + kDotMatrixTail + kSpacing6},
        SetUpCase{"StartCodesAndSheetFeeder", "009",
                  [](FormHeader& h) {
                    // A blank start code is skipped, not sent as zero: "27", " 15" and " " give
                    // just 27, 15. The blank before 15 does no harm.
                    h.printStartCode1 = "27";
                    h.printStartCode2 = " 15";
                    h.printStartCode3 = " ";
                    h.sheetFeederCode = "3";
                  },
                  kReset + kPageLength12 + bytes({27, 15, 27, 25, 3}) + kDotMatrixTail + kSpacing6},
        SetUpCase{"OtherChoices", "009",
                  [](FormHeader& h) {
                    // Without the reset the page length comes first. The start line feeds go out
                    // last, after the line spacing has been set.
                    h.initPrinter = frame::YesNo::no;
                    h.paperEndSensorOff = frame::YesNo::yes;
                    h.printQuality = frame::PrintQuality::nearLetter;
                    h.pitch = frame::Pitch::elite;
                    h.startLineFeeds = 2;
                  },
                  kPageLength12 + bytes({27, 56, 27, 120, 1, 27, 77}) + kSpacing6 + bytes({10, 10})},
        SetUpCase{"ChoicesOfAnOddFileSendNothing", "009",
                  [](FormHeader& h) {
                    // A choice with an unknown value sends neither of its codes. Page length and
                    // line spacing are numbers, not choices, so they still go out.
                    h.initPrinter = frame::HeaderOption<frame::YesNo>::unknown('j');
                    h.paperEndSensorOff = frame::HeaderOption<frame::YesNo>::unknown(' ');
                    h.printQuality = frame::HeaderOption<frame::PrintQuality>::unknown('d');
                    h.pitch = frame::HeaderOption<frame::Pitch>::unknown('?');
                  },
                  kPageLength12 + kSpacing6},
        SetUpCase{"DaisyWheelEndsAfterSheetFeeder", "TRD",
                  [](FormHeader& h) {
                    // The spacing of 10 and the two line feeds are set to show that they are
                    // dropped: for this type nothing follows the sheet feeder code.
                    h.reverseFeedLines = 1;
                    h.sheetFeederCode = "3";
                    h.lineSpacing72 = 10;
                    h.startLineFeeds = 2;
                  },
                  kReset + kPageLength12 + bytes({27, 12, 27, 25, 3})}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ControlCodes, BlankAndMissingFieldsAreByteZero) {
  testing_support::TestMachine machine;
  auto& state = *machine.state;
  state.printerProfile = printing_test::epsonProfile();
  printing::sendSequence(state, &PrinterProfile::formFeed);        // "12", blank
  printing::sendSequence(state, &PrinterProfile::superscriptOff);  // "27", "84", blank
  state.printerProfile = PrinterProfile{};                         // never adapted: no fields at all
  // Still sends three zeros, so the number of bytes cannot come from the fields held in the
  // profile, which has none here.
  printing::sendSequence(state, &PrinterProfile::underlineOn);
  EXPECT_EQ(machine.printed(), bytes({12, 0, 27, 84, 0, 0, 0, 0}));
}

TEST(ControlCodes, FieldValuesAboveAByteOrWithAPointKeepTheirLeadingDigitsModulo256) {
  testing_support::TestMachine machine;
  auto& state = *machine.state;
  // 300 modulo 256 is 44, and "1.5" is read up to the point as 1. The second code shows that
  // leading blanks are passed over and that 255 goes out unchanged.
  state.printerProfile.userCode1 = printing_test::sequence({2, 3, 3}, "27,300,1.5");
  state.printerProfile.userCode2 = printing_test::sequence({2, 3, 3}, " 9,255, 7");
  printing::sendUserCode(state, 1);
  printing::sendUserCode(state, 2);
  EXPECT_EQ(machine.printed(), bytes({27, 44, 1, 9, 255, 7}));
}

// The blank keeps the column that the switch takes on the form. It comes before the code that
// starts underlining and after the one that ends it, so it is never underlined itself.
TEST(ControlCodes, SwitchesSendTheirBlankOutsideTheUnderline) {
  testing_support::TestMachine machine;
  auto& state = *machine.state;
  state.printerProfile = printing_test::epsonProfile();
  // The steps share one state and must run in this order: a second call of the same toggle sends
  // the off code only because the first left the switch on. User codes add no blank.
  const std::pair<std::function<void()>, std::string> steps[] = {
      {[&] { printing::toggleBold(state); }, bytes({27, 69, 32})},
      {[&] { printing::toggleUnderline(state); }, bytes({32, 27, 45, 1})},
      {[&] { printing::toggleItalic(state); }, bytes({27, 52, 32})},
      {[&] { printing::toggleItalic(state); }, bytes({27, 53, 32})},
      {[&] { printing::toggleUnderline(state); }, bytes({27, 45, 0, 32})},
      {[&] { printing::toggleBold(state); }, bytes({27, 70, 32})},
      {[&] { printing::sendUserCode(state, 1); }, bytes({27, 33, 4})},
      {[&] { printing::sendUserCode(state, 3); }, bytes({1, 2, 3})},
      {[&] { printing::lineFeedReturn(state); }, bytes({10, 13})},
      {[&] { printing::backspaces(state, 3); }, bytes({8, 8, 8})},
      {[&] { printing::backspaces(state, 0); }, ""},
  };
  for (const auto& [step, expected] : steps) {
    // Cleared before each step, so that only the bytes of that step are compared.
    machine.paper.clear();
    step();
    EXPECT_EQ(machine.printed(), expected);
  }
}

// The reset switches every switch off; without it they run on into the
// next page, and the end of a print switches off what is still on.
TEST(ControlCodes, TheResetAndTheEndOfAPrintSwitchEverythingOff) {
  struct Case {
    bool bold, underline, italic;
    // The off codes go out in the order bold, underline, italic, without the blank that the
    // toggles add, and only for switches that are on.
    std::string offs;
  } cases[] = {
      {true, false, false, bytes({27, 70})},
      {false, true, true, bytes({27, 45, 0, 27, 53})},
      {true, true, true, bytes({27, 70, 27, 45, 0, 27, 53})},
      {false, false, false, ""},
  };
  for (const auto& c : cases) {
    testing_support::TestMachine machine;
    auto& state = *machine.state;
    state.printerProfile = printing_test::epsonProfile();
    const frame::PrinterSwitches on{c.bold, c.underline, c.italic};
    state.printerSwitches = on;
    state.header.initPrinter = frame::YesNo::no;
    printing::printerSetUp(state, state.header);
    EXPECT_EQ(state.printerSwitches, on) << "no reset, the switches run on";
    state.header.initPrinter = frame::YesNo::yes;
    printing::printerSetUp(state, state.header);
    EXPECT_EQ(state.printerSwitches, frame::PrinterSwitches{}) << "reset";

    // The reset above has cleared the switches and both set-ups have printed, so switches and
    // paper are put back before the end of the print is checked.
    state.printerSwitches = on;
    machine.paper.clear();
    printing::endPrintRun(state);
    EXPECT_EQ(machine.printed(), c.offs);
    EXPECT_EQ(state.printerSwitches, frame::PrinterSwitches{});
  }
}

}  // namespace

/*
 * Sends file writes, a read and a printer output through the program's device access while the
 * test machine injects faults, and checks what the error policy makes of each failure. A device
 * condition puts its message on row 25 and waits for a key, which either retries the operation or,
 * with ESC, gives it up; without a screen it is given up at once, and a failure that has no
 * message asks nobody. The whole exchange happens inside the one call under test, so faults and
 * keys must be queued before it. Each test builds its own machine, so nothing carries over from
 * one to the next.
 */
#include "frame/error_policy.h"

#include <gtest/gtest.h>

#include "frame/colour_scheme.h"
#include "frame/device_access.h"
#include "frame/text.h"
#include "platform/printer_sink.h"
#include "support/screen_picture.h"
#include "support/test_machine.h"

namespace frame {
namespace {

using platform::DosError;
using platform::FileOperation;
using testing_support::TestMachine;

// A condition to inject and the message it must bring. The text stops at the exclamation mark: the
// request for a key is added on the screen only, and ErrorPolicy::message() returns the text
// without it.
struct DeviceCase {
  DosError error;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DeviceCase. Without it a failing case would be printed as raw bytes, among them a pointer that
// can differ from run to run.
void PrintTo(const DeviceCase& c, std::ostream* out) { *out << "code " << static_cast<int>(c.error); }

// Needs no members; it only carries the parameter. Three tests over six conditions make 18 runs.
class ErrorPolicyDevices : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(ErrorPolicyDevices, ShowsTheMessageBeepsThriceWaitsForAKeyAndRetriesUntilItWorks) {
  TestMachine machine;
  auto& state = *machine.state;
  state.colours = ColourScheme{1, 14, 11, 7, 3, 15};
  state.screen.setColours(2, 3);  // whatever a dialog had selected
  // Two failures, then success: one key is needed for each failure, and the write is called 2 + 1
  // = 3 times.
  machine.dos.injectFault(FileOperation::write, GetParam().error, 2);
  machine.console.type("x").type("y");

  const auto result = state.files.writeAt("A:TEST.DAT", 0, std::string_view("data"));

  EXPECT_TRUE(result.ok());
  EXPECT_EQ(machine.readFile(machine.dir('A') / "TEST.DAT"), "data");
  EXPECT_EQ(machine.dos.calls(FileOperation::write), 3);
  // The events of a single failure. The full list must be this twice over, 14 entries, so a beep
  // too many or a wait after the successful third write would fail the comparison too.
  const std::vector<std::string> once = {"beep", "ticks 8", "beep", "ticks 8", "beep", "ticks 8", "key"};
  std::vector<std::string> expected = once;
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(machine.console.events(), expected);

  // The picture taken during the first wait; once the write has returned, row 25 is blank and the
  // message can no longer be read from the screen.
  const auto& shown = machine.console.screensAtKeyWaits().at(0);
  const std::string text = std::string(GetParam().message) + " Bitte Fehler beseitigen und Taste drücken !";
  EXPECT_EQ(testing_support::screenText(shown), testing_support::textOf({{25, text}}));
  // The message row in the warning colours (blinking), the rest as it was.
  EXPECT_EQ(testing_support::colourMap(shown, {{'d', {7, 0}}, {'m', {26, 0}}}),
            testing_support::mapOf('d', {{25, 1, 80, 'm'}}));
  // Afterwards row 25 is blank again and the normal colours are selected.
  EXPECT_EQ(machine.row(25), std::string(80, ' '));
  // The colours 2 and 3 selected before the write do not come back: the policy leaves the scheme's
  // form colours selected, whatever was set earlier.
  EXPECT_EQ(state.screen.foreground(), state.colours.formText);
  EXPECT_EQ(state.screen.background(), state.colours.background);
}

// ESC at the message gives the operation up: it fails with the code, is not
// tried again, and the program goes on with row 25 cleared.
TEST_P(ErrorPolicyDevices, EscapeAtTheMessageGivesTheOperationUp) {
  TestMachine machine;
  auto& state = *machine.state;
  // More faults than the one that is used, so a wrong retry would fail again instead of passing as
  // a success.
  machine.dos.injectFault(FileOperation::write, GetParam().error, 5);
  machine.console.pressChar(platform::keycode::escape);

  const auto result = state.files.writeAt("A:TEST.DAT", 0, std::string_view("data"));

  EXPECT_EQ(result.error, GetParam().error);
  EXPECT_EQ(result.count, 0u);
  EXPECT_EQ(machine.dos.calls(FileOperation::write), 1);
  EXPECT_FALSE(machine.dos.exists("A:TEST.DAT"));
  EXPECT_TRUE(result.givenUp());
  // Must be an ASSERT, as the next check indexes the first picture.
  ASSERT_EQ(machine.console.screensAtKeyWaits().size(), 1u);
  EXPECT_EQ(machine.console.screensAtKeyWaits()[0].rowText(25).substr(0, std::string(GetParam().message).size()),
            GetParam().message);
  EXPECT_EQ(machine.row(25), std::string(80, ' '));
  EXPECT_EQ(state.screen.foreground(), state.colours.formText);

  // The next operation starts afresh: a key other than ESC retries again.
  machine.dos.injectFault(FileOperation::write, GetParam().error, 1);
  // One key is enough only because the new injection replaces the faults left over from the first
  // five.
  machine.console.type("x");
  const auto retried = state.files.writeAt("A:TEST.DAT", 0, std::string_view("data"));
  EXPECT_TRUE(retried.ok());
  EXPECT_EQ(machine.readFile(machine.dir('A') / "TEST.DAT"), "data");
  EXPECT_FALSE(retried.givenUp());
}

// A program without a screen (the records tool): nobody is asked, the
// condition gives the operation up at its first failure, and the caller
// finds the code to say what failed.
TEST_P(ErrorPolicyDevices, WithoutAScreenTheConditionGivesTheOperationUpAtOnce) {
  TestMachine machine;
  machine.dos.injectFault(FileOperation::write, GetParam().error, 5);
  ReportToCaller reporter;
  platform::CapturingPrinter printer;
  // A second set of device access on the same file system, with its own policy and reporter; the
  // machine's screen and keys stay out of it, which the empty event list confirms.
  DeviceAccess devices(machine.dos, printer, reporter);

  const auto result = devices.files.writeAt("A:TEST.DAT", 0, std::string_view("data"));

  EXPECT_EQ(result.error, GetParam().error);
  EXPECT_TRUE(result.givenUp());
  EXPECT_EQ(machine.dos.calls(FileOperation::write), 1);
  EXPECT_FALSE(machine.dos.exists("A:TEST.DAT"));
  EXPECT_EQ(devices.errorPolicy.lastError(), GetParam().error);
  EXPECT_EQ(ErrorPolicy::message(devices.errorPolicy.lastError()), GetParam().message);
  EXPECT_TRUE(machine.console.events().empty()) << "no beep, no wait";
}

INSTANTIATE_TEST_SUITE_P(AllDeviceConditions, ErrorPolicyDevices,
                         ::testing::Values(DeviceCase{DosError::printerNotReady, "Drucker ist nicht bereit !"},
                                           DeviceCase{DosError::writeProtected, "Diskette schreibgeschützt !"},
                                           DeviceCase{DosError::driveNotReady, "Laufwerk nicht bereit !"},
                                           DeviceCase{DosError::diskError, "Diskettenfehler !"},
                                           DeviceCase{DosError::locked, "Datei gegen Zugriff gesperrt !"},
                                           DeviceCase{DosError::diskFull, "Diskette voll !"}));

// A short read is the example of a failure without a message. The file has 205 bytes and 10 are
// asked for from offset 200, so 5 arrive and elements 5 to 9 keep their 9.
TEST(ErrorPolicy, AnIgnoredFailureLeavesRowTwentyFiveBlankInBlackAndTheValueUnchanged) {
  TestMachine machine;
  auto& state = *machine.state;
  state.colours = ColourScheme{1, 14, 11, 7, 3, 15};
  state.screen.setColours(7, 1);
  // Old text on the row, so that the blanking can be seen even though no message is shown.
  state.screen.writeAt(25, 1, "old message");
  machine.writeFile(machine.dir() / "FORM.CON", std::string(205, 'x'));
  std::array<std::uint8_t, 10> colours;
  colours.fill(9);
  const auto result = state.files.readAt("FORM.CON", 200, colours);

  EXPECT_EQ(result.error, DosError::other);
  EXPECT_EQ(result.count, 5u);
  EXPECT_EQ(colours[5], 9) << "bytes the file does not have keep their value";
  EXPECT_TRUE(machine.console.events().empty()) << "no beep, no wait";
  EXPECT_EQ(machine.row(25), std::string(80, ' '));
  // Blanked in the message colours (blinking light green) on black.
  EXPECT_EQ(testing_support::colourRow(state.screen, 25, {{'m', {16 + 10, 0}}}), std::string(80, 'm'));
  EXPECT_EQ(state.screen.foreground(), state.colours.formText);
  EXPECT_EQ(state.screen.background(), state.colours.background);
}

TEST(ErrorPolicy, PrinterNotReadyResendsOnlyWhatWasNotAccepted) {
  TestMachine machine;
  machine.printer.injectNotReady(1);
  machine.console.type(" ");
  EXPECT_TRUE(machine.state->printer.send(std::string_view("\x1b@line\r\n")));
  EXPECT_EQ(machine.printed(), "\x1b@line\r\n");
  // The code stays after the retry has succeeded, so it tells which condition was met last, not
  // whether the output failed; that is what send() returns.
  EXPECT_EQ(machine.state->errorPolicy.lastError(), DosError::printerNotReady);
}

}  // namespace
}  // namespace frame

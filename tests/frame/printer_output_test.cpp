#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frame/colour_scheme.h"
#include "frame/file_access.h"
#include "platform/printer_port.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;

// The user at the printer: each key wait notes row 25 and then puts the
// fault right, as a user would before pressing the key.
class UserAtThePrinter final : public platform::Console {
 public:
  // The callback runs inside waitKey(), that is in the middle of a send, flush or endJob call, so
  // whatever it captures must outlive the printing.
  explicit UserAtThePrinter(std::function<void()> fix) : fix_(std::move(fix)) {}
  platform::Key waitKey() override {
    // The row is noted before the repair, while the message is still on the screen; the number of
    // entries is also the number of key waits.
    rowsAtKeys.push_back(screen().rowText(25));
    fix_();
    return answer;
  }
  std::optional<platform::Key> pollKey() override { return std::nullopt; }
  void pauseTicks(int) override {}
  void pauseSeconds(double) override {}
  void beep() override { ++beeps; }
  platform::Date today() override { return {}; }
  int displayKind() const override { return 2; }

  platform::Key answer = platform::Key::character(' ');
  std::vector<std::string> rowsAtKeys;
  int beeps = 0;

 private:
  std::function<void()> fix_;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Printing {
  explicit Printing(const std::string& target, std::function<void()> fix)
      : console(std::move(fix)), port(target), reporter(console, colours), policy(reporter), output(port, policy) {}
  UserAtThePrinter console;
  platform::PrinterPort port;
  frame::ColourScheme colours;
  frame::ScreenReporter reporter;
  frame::ErrorPolicy policy;
  frame::PrinterOutput output;
};

const std::string kNotReady = "Drucker ist nicht bereit ! Bitte Fehler beseitigen und Taste drücken !";

TEST(PrinterOutput, MissingDeviceIsReportedAndTheOutputArrivesOnceAfterTheKey) {
  testing_support::TempDirectory dir;
  // The directory "usb" does not exist yet, so the device file cannot be created until the
  // callback makes its parent.
  const auto device = dir.path() / "usb" / "lp0";
  Printing printing(device.string(), [&] { fs::create_directories(device.parent_path()); });

  // '@' is no hexadecimal digit and so ends the escape after 1b; a letter from a to f in its place
  // would be read as part of the number.
  EXPECT_TRUE(printing.output.send("\x1b@first line\r\n"));
  EXPECT_TRUE(printing.output.send("second line\r\n"));
  EXPECT_TRUE(printing.output.endJob());

  // One message for three calls: once the fault is put right, the later calls run without asking
  // again.
  ASSERT_EQ(printing.console.rowsAtKeys.size(), 1u);
  EXPECT_EQ(printing.console.rowsAtKeys[0].substr(0, kNotReady.size() + 1), kNotReady + " ");
  EXPECT_EQ(printing.console.beeps, 3);
  EXPECT_EQ(readFile(device), "\x1b@first line\r\nsecond line\r\n");
  EXPECT_EQ(printing.console.screen().rowText(25), std::string(80, ' '));
}

// A device that takes part of the bytes and then fails: only the rest is
// sent again.
TEST(PrinterOutput, PartlyWrittenOutputIsContinuedNotRepeated) {
  testing_support::TempDirectory dir;
  const auto device = dir.path() / "lp0";
  struct sigaction ignore {};
  // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
  // it lets the write fail with an error that the port can report.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, nullptr), 0);
  rlimit original{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
  rlimit small = original;
  // Only the soft limit is lowered, so the callback may raise it again without special rights. Of
  // the 25 bytes the first ten fit; the message appears, and the remaining 15 follow from "a" on.
  small.rlim_cur = 10;
  Printing printing(device.string(), [&] { ::setrlimit(RLIMIT_FSIZE, &original); });
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  const std::string bytes = "0123456789abcdefghijklmno";
  // The result is kept in a variable so that the limit, which holds for the whole process, is
  // restored before any check can write output of its own.
  const bool sent = printing.output.send(bytes) && printing.output.flush();
  ::setrlimit(RLIMIT_FSIZE, &original);
  EXPECT_TRUE(sent);
  EXPECT_TRUE(printing.output.endJob());
  EXPECT_EQ(printing.console.rowsAtKeys.size(), 1u);
  EXPECT_EQ(readFile(device), bytes);
}

TEST(PrinterOutput, FailingPrintCommandIsReportedAndTheRunSentOnceMore) {
  testing_support::TempDirectory dir;
  const auto spool = dir.path() / "spool";
  // The shell cannot open the redirection while the directory is missing, so the command fails
  // without reading a byte. The callback creates the directory.
  Printing printing("|cat > '" + (spool / "job").string() + "'", [&] { fs::create_directory(spool); });

  EXPECT_TRUE(printing.output.send("one print run"));
  // Nothing is reported after send(): a failing command shows up only when endJob() closes the
  // run, and then the run is sent again as a whole.
  EXPECT_TRUE(printing.console.rowsAtKeys.empty());
  EXPECT_TRUE(printing.output.endJob());

  ASSERT_EQ(printing.console.rowsAtKeys.size(), 1u);
  EXPECT_EQ(printing.console.rowsAtKeys[0].substr(0, kNotReady.size()), kNotReady);
  EXPECT_EQ(readFile(spool / "job"), "one print run");
}

// ESC at "not ready" ends the print run: the rest of its bytes are dropped,
// later sends of the run reach nothing, and the next run prints again.
TEST(PrinterOutput, EscapeAtNotReadyDropsTheRestOfTheRun) {
  testing_support::TestMachine machine;
  auto& printer = machine.state->printer;
  machine.printer.injectNotReady(1, 1);
  machine.console.pressChar(platform::keycode::escape);

  EXPECT_TRUE(printer.send("first "));
  // The injected fault hits this second send. ESC answers its message, and the sends that follow
  // fail at once without asking again, which is why one key is enough.
  EXPECT_FALSE(printer.send("second "));
  EXPECT_TRUE(printer.runGivenUp());
  EXPECT_FALSE(printer.send("third "));
  EXPECT_FALSE(printer.flush());
  // endJob() still returns false for the abandoned run, but it also closes it: runGivenUp() is
  // false afterwards and printing works again.
  EXPECT_FALSE(printer.endJob());
  EXPECT_EQ(machine.printed(), "first ");
  EXPECT_EQ(machine.printer.sends(), 1);
  EXPECT_EQ(machine.printer.jobsAbandoned(), 1);
  EXPECT_EQ(machine.printer.jobsEnded(), 0);
  EXPECT_EQ(machine.console.screensAtKeyWaits().size(), 1u);

  EXPECT_FALSE(printer.runGivenUp());
  EXPECT_TRUE(printer.send("next run"));
  EXPECT_TRUE(printer.endJob());
  EXPECT_EQ(machine.printed(), "first next run");
}

// A print command that fails at the end of the run: ESC drops the run, so
// the command never gets it, and the next run goes alone.
TEST(PrinterOutput, EscapeAtAFailingPrintCommandDropsTheRun) {
  testing_support::TempDirectory dir;
  const auto spool = dir.path() / "spool";
  // With ">>" the file collects what each command receives, so bytes left over from the dropped
  // run would show up in front of "next run".
  Printing printing("|cat >> '" + (spool / "job").string() + "'", [] {});
  printing.console.answer = platform::Key::character(platform::keycode::escape);

  EXPECT_TRUE(printing.output.send("given up"));
  EXPECT_FALSE(printing.output.endJob());
  EXPECT_EQ(printing.console.rowsAtKeys.size(), 1u);
  fs::create_directory(spool);
  EXPECT_TRUE(printing.output.send("next run"));
  EXPECT_TRUE(printing.output.endJob());
  EXPECT_EQ(readFile(spool / "job"), "next run");
}

// An open printer that takes nothing for the stall limit is not ready; ESC
// at the message drops the rest of the run: the device keeps what it took.
TEST(PrinterOutput, EscapeAtAStalledDeviceDropsWhatItHasNotTaken) {
  testing_support::TempDirectory dir;
  const auto pipePath = dir.path() / "lp0";
  ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
  const int reader = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ::alarm(20);
  UserAtThePrinter console([] {});
  console.answer = platform::Key::character(platform::keycode::escape);
  platform::PrinterPort port(pipePath.string(), std::chrono::milliseconds(100));
  frame::ColourScheme colours;
  frame::ScreenReporter reporter(console, colours);
  frame::ErrorPolicy policy(reporter);
  frame::PrinterOutput output(port, policy);

  EXPECT_FALSE(output.send(std::string(200000, 'x')));
  EXPECT_FALSE(output.send("more of the run"));
  EXPECT_FALSE(output.endJob());
  ASSERT_EQ(console.rowsAtKeys.size(), 1u);
  EXPECT_EQ(console.rowsAtKeys[0].substr(0, kNotReady.size()), kNotReady);
  std::string received;
  char buffer[65536];
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(got));
  EXPECT_GT(received.size(), 0u);
  EXPECT_LT(received.size(), 200000u);
  EXPECT_EQ(received, std::string(received.size(), 'x'));

  EXPECT_TRUE(output.send("next run"));
  EXPECT_TRUE(output.endJob());
  ::alarm(0);
  received.clear();
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(got));
  EXPECT_EQ(received, "next run");
  ::close(reader);
}

}  // namespace

// A target that will not take a run (an e-invoice a check refused): row 25
// says why, shortened to fit, the key ends the run as given up, and the
// next run is a run of its own.
TEST(PrinterOutput, ARefusedRunIsToldOnRow25AndGivenUpAfterTheKey) {
  class RefusingSink final : public platform::PrinterSink {
   public:
    platform::PrinterResult send(std::span<const std::uint8_t> bytes) override {
      ++sends;
      if (refuse) return {platform::DosError::refused, 0};
      taken += bytes.size();
      return {platform::DosError::none, bytes.size()};
    }
    platform::PrinterResult endJob() override { return {}; }
    void abandonJob() override {
      ++abandoned;
      refuse = false;
    }
    std::string refusal() const override { return reason; }
    std::string reason;
    bool refuse = true;
    int sends = 0, abandoned = 0;
    std::size_t taken = 0;
  };
  const std::string tail = " !  Taste drücken !";
  const struct {
    std::string reason, row;
  } cases[] = {
      {"E-Rechnung nicht erstellt: BT-112 80.33, berechnet 80.34",
       "E-Rechnung nicht erstellt: BT-112 80.33, berechnet 80.34" + tail},
      // Cut to the 61 columns left before the tail (an umlaut is one of
      // them); blanks at the cut go.
      {"E-Rechnung nicht erstellt: BT-131 für Zeile 12: 3 x 19.99 = 59.97, auf dem Formular 59.98",
       "E-Rechnung nicht erstellt: BT-131 für Zeile 12: 3 x 19.99 = 5" + tail},
      {"E-Rechnung nicht erstellt: Datum 31.02.27 ist kein Datum     mehr davon",
       "E-Rechnung nicht erstellt: Datum 31.02.27 ist kein Datum" + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    UserAtThePrinter console([] {});
    RefusingSink sink;
    sink.reason = c.reason;
    frame::ColourScheme colours;
    frame::ScreenReporter reporter(console, colours);
    frame::ErrorPolicy policy(reporter);
    frame::PrinterOutput output(sink, policy);

    EXPECT_FALSE(output.send("Summe 80,34"));
    EXPECT_TRUE(output.runGivenUp());
    EXPECT_FALSE(output.send("more"));
    EXPECT_FALSE(output.endJob());
    EXPECT_EQ(sink.sends, 1) << "nothing to retry";
    EXPECT_EQ(sink.abandoned, 1);
    ASSERT_EQ(console.rowsAtKeys.size(), 1u);
    const auto& row = console.rowsAtKeys.front();
    EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.row);
    EXPECT_EQ(console.screen().rowText(25), std::string(80, ' '));
    EXPECT_EQ(policy.lastRefusal(), c.reason);

    EXPECT_TRUE(output.send("next run"));
    EXPECT_TRUE(output.endJob());
  }
}

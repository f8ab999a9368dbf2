// The raw route to a real dot-matrix printer behind CUPS, and the PDF route
// to any CUPS queue, through a private scheduler with a capture backend.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "frame/state.h"
#include "platform/headless_console.h"
#include "platform/posix_file_system.h"
#include "platform/printer_sink.h"
#include "printer_emulation/virtual_printer.h"
#include "render_fixture.h"
#include "support/drive_files.h"
#include "support/needed_service.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A scheduler of its own: configuration, spool and socket under one
// temporary directory the lp user can enter, no browsing, and one raw queue
// "capture" whose backend appends every job to a file.
class PrivateCups {
 public:
  PrivateCups() {
    // mkdtemp replaces the six X in place, so root_ is taken from the pattern only after the call.
    std::string pattern = (fs::temp_directory_path() / "belegix-cups-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    root_ = pattern;
    ::chmod(root_.c_str(), 0755);
    for (const char* dir : {"spool", "tmp", "cache", "state", "log", "bin", "bin/backend", "out"}) {
      fs::create_directories(root_ / dir);
      ::chmod((root_ / dir).c_str(), 0755);
    }
    // Links the installed helper directories into the private tree, so that ServerBin can point
    // there while bin/backend holds nothing but the capture script.
    for (const char* dir : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"})
      if (fs::exists(fs::path("/usr/lib/cups") / dir)) fs::create_directory_symlink(fs::path("/usr/lib/cups") / dir, root_ / "bin" / dir);
    // Mode 0700: the scheduler runs a backend that others cannot read as root.
    const auto backend = root_ / "bin/backend/capture";
    // Called without arguments, a CUPS backend has to list its devices. For a job, the queue's
    // address arrives in DEVICE_URI and names the output file after its prefix. The job data is
    // the file in the sixth argument if there is one, and standard input otherwise.
    testing_support::writeWholeFile(backend,
                                    "#!/bin/sh\n"
                                    "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
                                    "out=\"${DEVICE_URI#capture:}\"\n"
                                    "if [ $# -ge 6 ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n");
    ::chmod(backend.c_str(), 0700);
    const std::string r = root_.string();
    // The scheduler listens on a socket inside the temporary directory, not on a network port, so
    // it does not meet a scheduler already running on the machine.
    testing_support::writeWholeFile(root_ / "cupsd.conf", "Listen " + r + "/cups.sock\n"
                                    "Browsing No\nBrowseLocalProtocols none\nDefaultAuthType None\n"
                                    "WebInterface No\nLogLevel warn\n"
                                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
                                    "  </Limit>\n</Policy>\n");
    testing_support::writeWholeFile(root_ / "cups-files.conf",
                                    "ServerRoot " + r + "\nServerBin " + r + "/bin\nDataDir /usr/share/cups\n"
                                    "RequestRoot " + r + "/spool\nTempDir " + r + "/tmp\nCacheDir " + r + "/cache\n"
                                    "StateDir " + r + "/state\nErrorLog " + r + "/log/error_log\n"
                                    "AccessLog " + r + "/log/access_log\nPageLog " + r + "/log/page_log\n"
                                    "User lp\nGroup lp\nSystemGroup root\nFileDevice No\nSandboxing Relaxed\n");
    // Comes last because the scheduler reads both configuration files and the backend directory as
    // soon as it starts.
    start();
  }
  ~PrivateCups() {
    // The check matters: pid_ is -1 when nothing was started, and kill with -1 signals every
    // process it may reach. The wait makes sure the scheduler has stopped using its files before
    // they are removed.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  // Empty when the scheduler runs with its queue, else why not.
  const std::string& problem() const { return problem_; }
  std::string socket() const { return (root_ / "cups.sock").string(); }
  fs::path captured() const { return root_ / "out/captured"; }
  bool run(const std::string& command) const {
    return std::system((command + " -h '" + socket() + "' capture >/dev/null 2>&1").c_str()) == 0;
  }
  // A queue with a driver (its PPD) whose jobs go through the scheduler's
  // filters before the capture backend appends them to capturedBy(name).
  bool addDriverQueue(const std::string& name, const std::string& ppd) const {
    return std::system(("lpadmin -h '" + socket() + "' -p " + name + " -E -v 'capture:" + capturedBy(name).string() +
                        "' -P '" + ppd + "' >/dev/null 2>&1")
                           .c_str()) == 0;
  }
  fs::path capturedBy(const std::string& queue) const { return root_ / "out" / queue; }
  // Waits until the queue has no job left.
  bool drained(const std::string& queue = "capture") const {
    for (int i = 0; i < 150; ++i) {
      if (render_test::commandOutput("lpstat -h '" + socket() + "' -o " + queue + " 2>&1").empty()) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

 private:
  void start() {
    if (root_.empty()) {
      problem_ = "no temporary directory";
      return;
    }
    if (::access("/usr/sbin/cupsd", X_OK) != 0) {
      problem_ = "cupsd is not installed";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      // The scheduler ends with its test, however the test ends, and never holds
      // the test's output open: the test runner waits for that output to close.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
      }
      const std::string conf = (root_ / "cupsd.conf").string(), files = (root_ / "cups-files.conf").string();
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
      ::_exit(127);
    }
    for (int i = 0; i < 100 && !fs::exists(root_ / "cups.sock"); ++i) std::this_thread::sleep_for(50ms);
    if (!fs::exists(root_ / "cups.sock") ||
        std::system(("lpadmin -h '" + socket() + "' -p capture -E -v 'capture:" + captured().string() +
                     "' >/dev/null 2>&1")
                        .c_str()) != 0) {
      problem_ = "cupsd did not start: " + testing_support::readWholeFile(root_ / "log/error_log");
    }
  }

  fs::path root_;
  pid_t pid_ = -1;
  std::string problem_;
};

// Waits until the capture file has reached size bytes (or 15 s passed).
std::string arrivedBytes(const PrivateCups& cups, std::size_t size) {
  // Existence is tested first because file_size throws for a missing file.
  for (int i = 0; i < 150 && (!fs::exists(cups.captured()) || fs::file_size(cups.captured()) < size); ++i)
    std::this_thread::sleep_for(100ms);
  // Draining after the size is reached gives a job sent twice the time to arrive, so a comparison
  // with the result also finds surplus bytes. An empty string means the queue did not drain.
  return cups.drained() ? testing_support::readWholeFile(cups.captured()) : "";
}

// A console whose user does something before answering each key wait.
class ActingConsole final : public platform::Console {
 public:
  explicit ActingConsole(std::function<void(const platform::Screen&)> act) : act_(std::move(act)) {}
  // The callback sees the screen as it is while the program waits, and may change the world
  // outside before the key is returned. This stands in for a user who puts the printer right and
  // then presses a key.
  platform::Key waitKey() override {
    act_(screen());
    return platform::Key::character(' ');
  }
  std::optional<platform::Key> pollKey() override { return std::nullopt; }
  void pauseTicks(int) override {}
  void pauseSeconds(double) override {}
  void beep() override {}
  platform::Date today() override { return {24, 12, 2026}; }
  int displayKind() const override { return 2; }

 private:
  std::function<void(const platform::Screen&)> act_;
};

// Every byte value, escape sequences and line ends: what a raw print may hold.
std::string rawPrint() {
  // The literal is split before the C because C is a hexadecimal digit and would be read as part
  // of the escape. The zero bytes are appended one at a time, as a literal would end at them.
  std::string bytes = "\x1b@\x1b" "C";
  bytes += '\0';
  bytes += "\x0c\x1bx";
  bytes += '\0';
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes + "Meier\r\n\x0c";
}

void needsAMissingService() { SKIP_FOR_MISSING_SERVICE("no such service"); }

// Under CI=true a missing service is a failure, not a skip.
TEST(MissingService, FailsTheTestUnderContinuousIntegration) {
  const char* before = std::getenv("CI");
  const std::string saved = before ? before : "";
  ::setenv("CI", "true", 1);
  EXPECT_FATAL_FAILURE(needsAMissingService(), "needed under CI=true, but missing: no such service");
  if (before)
    ::setenv("CI", saved.c_str(), 1);
  else
    ::unsetenv("CI");
}

TEST(CupsRawQueue, AJobThroughTheProgramsSinkArrivesByteForByte) {
  PrivateCups cups;
  if (!cups.problem().empty()) {
    SKIP_FOR_MISSING_SERVICE("no private CUPS scheduler: " + cups.problem());
  }
  const auto sink = platform::makePrinterSink("|lp -h '" + cups.socket() + "' -d capture -o raw");
  const std::string bytes = rawPrint();
  ASSERT_TRUE(sink->send(render_test::asBytes(bytes)).ok());
  ASSERT_TRUE(sink->endJob().ok());
  EXPECT_EQ(arrivedBytes(cups, bytes.size()), bytes);
}

TEST(CupsRawQueue, ARejectingQueueIsNotReadyAndTheRetryArrivesOnce) {
  PrivateCups cups;
  if (!cups.problem().empty()) {
    SKIP_FOR_MISSING_SERVICE("no private CUPS scheduler: " + cups.problem());
  }
  ASSERT_TRUE(cups.run("cupsreject"));
  std::vector<std::string> messages;
  // The user reads the message, lets the queue accept jobs, and presses a key.
  ActingConsole console([&](const platform::Screen& screen) {
    messages.push_back(screen.rowText(25));
    cups.run("cupsaccept");
  });
  testing_support::TempDirectory root;
  platform::PosixFileSystem dos(root.path() / "home", testing_support::makeDrives(root.path()));
  const auto sink = platform::makePrinterSink("|lp -h '" + cups.socket() + "' -d capture -o raw");
  frame::ProgramState state(console, dos, *sink);
  const std::string bytes = rawPrint();
  ASSERT_TRUE(state.printer.send(bytes));
  EXPECT_TRUE(state.printer.endJob());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Drucker ist nicht bereit !"), std::string::npos) << messages[0];
  EXPECT_EQ(arrivedBytes(cups, bytes.size()), bytes);
}

TEST(CupsPdfQueue, ThePdfOfAJobArrivesAsTheVirtualPrinterDrewIt) {
  PrivateCups cups;
  if (!cups.problem().empty()) {
    SKIP_FOR_MISSING_SERVICE("no private CUPS scheduler: " + cups.problem());
  }
  const auto printer =
      printer_emulation::makePrinter("pdf|lp -h '" + cups.socket() + "' -d capture -o raw", {}).sink;
  printer->beginJob({"Rechnung", 210, 297, "RECHN1", ' '});
  ASSERT_TRUE(printer->send(render_test::asBytes("\r\n\r\n          Meier\x0c")).ok());
  ASSERT_TRUE(printer->endJob().ok());
  for (int i = 0; i < 150 && !fs::exists(cups.captured()); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(cups.drained());
  const auto pdf = testing_support::readWholeFile(cups.captured());
  ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
  const auto words = render_test::wordsOf({pdf.begin(), pdf.end()});
  const auto* entry = render_test::find(words, "Meier");
  ASSERT_NE(entry, nullptr);
  EXPECT_NEAR(entry->xMin, 72, 0.5);
}

// A queue with a driver fits a PDF to its own paper unless told not to;
// told so, the print arrives where the virtual printer put it.
TEST(CupsPdfQueue, ADriverQueueToldNotToScaleKeepsThePositions) {
  const std::string ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
  if (!fs::exists(ppd)) {
    SKIP_FOR_MISSING_SERVICE("no " + ppd + " (cups-filters)");
  }
  PrivateCups cups;
  if (!cups.problem().empty()) {
    SKIP_FOR_MISSING_SERVICE("no private CUPS scheduler: " + cups.problem());
  }
  struct Case {
    const char* queue;
    const char* options;
    bool unchanged;
  };
  for (const auto& c : {Case{"asdrawn", "-o print-scaling=none -o media=A4", true}, Case{"fitted", "", false}}) {
    ASSERT_TRUE(cups.addDriverQueue(c.queue, ppd)) << c.queue;
    const auto printer = printer_emulation::makePrinter(
        "pdf|lp -h '" + cups.socket() + "' -d " + c.queue + " " + c.options, {}).sink;
    printer->beginJob({"Rechnung", 210, 297, "RECHN1", ' '});
    ASSERT_TRUE(printer->send(render_test::asBytes("\r\n\r\n          Meier\x0c")).ok());
    ASSERT_TRUE(printer->endJob().ok());
    for (int i = 0; i < 150 && !fs::exists(cups.capturedBy(c.queue)); ++i) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(cups.drained(c.queue)) << c.queue;
    // The driver wraps the PDF in printer job language.
    const auto job = testing_support::readWholeFile(cups.capturedBy(c.queue));
    const auto start = job.find("%PDF"), end = job.rfind("%%EOF");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos && start < end) << c.queue << ": " << job.substr(0, 200);
    const std::vector<std::uint8_t> pdf(job.begin() + static_cast<std::ptrdiff_t>(start),
                                        job.begin() + static_cast<std::ptrdiff_t>(end + 5));
    const auto words = render_test::wordsOf(pdf);
    const auto* entry = render_test::find(words, "Meier");
    ASSERT_NE(entry, nullptr) << c.queue;
    const auto info = render_test::popplerReport("pdfinfo", pdf);
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) << info;
    const bool a4 = std::abs(std::stod(size[1]) - 595.3) < 1 && std::abs(std::stod(size[2]) - 841.9) < 1;
    // Two lines of 1/6 inch down, ten columns of 1/10 inch right.
    const bool where = std::abs(entry->xMin - 72) < 0.5 && std::abs(entry->yMin - (24 - 1.78)) < 0.5;
    EXPECT_EQ(a4 && where, c.unchanged) << c.queue << ": x " << entry->xMin << ", y " << entry->yMin;
  }
}

}  // namespace

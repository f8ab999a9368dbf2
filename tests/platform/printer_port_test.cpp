/*
 * Drives a PrinterPort against real files, named pipes and shell commands in temporary directories
 * and checks what arrives at the other end. Bytes handed to send() are gathered; for a path they
 * go out in chunks, at flush() and at endJob(), while a target that begins with a bar gets the
 * whole run as the input of one command at endJob(). A target that cannot take the bytes gives
 * DosError::printerNotReady, and several tests then ask the same port again to show that the
 * unsent bytes were kept.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using platform::DosError;
using platform::ManualClock;
using platform::PrinterPort;
using platform::WaitClock;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PrinterPort, PathIsAppendedToUnchanged) {
  testing_support::TempDirectory dir;
  const auto path = dir.path() / "lp0";
  std::ofstream(path) << "earlier\n";
  PrinterPort port(path.string());
  // The length 7 is given because the literal holds a zero byte; without it the string would end
  // after the escape, at 4 bytes.
  const std::string bytes("a\r\n\x1b\x00\xff\n", 7);
  EXPECT_TRUE(port.send(asBytes(bytes)).ok());
  EXPECT_TRUE(port.send(asBytes("b")).ok());
  EXPECT_TRUE(port.endJob().ok());
  EXPECT_EQ(readFile(path), "earlier\n" + bytes + "b");
}

TEST(PrinterPort, PathThatCannotBeOpenedIsNotReady) {
  testing_support::TempDirectory dir;
  // Two ways to fail: the parent directory does not exist, and the target is itself a directory,
  // which cannot be opened for writing.
  for (const auto& target : {dir.path() / "missing" / "lp0", dir.path()}) {
    PrinterPort port(target.string());
    EXPECT_TRUE(port.send(asBytes("abc")).ok()) << "gathered for one write";
    const auto result = port.flush();
    EXPECT_EQ(result.error, DosError::printerNotReady) << target;
    EXPECT_EQ(result.count, 0u);
  }
}

TEST(PrinterPort, MissingDeviceIsNotCreated) {
  // The process id keeps test runs that go on side by side from meeting on one name. A user who
  // may write to /dev, such as root, would otherwise be left with a plain file there.
  const fs::path device = "/dev/belegix-test-printer-" + std::to_string(::getpid());
  PrinterPort port(device.string());
  port.send(asBytes("abc"));
  EXPECT_EQ(port.endJob().error, DosError::printerNotReady);
  EXPECT_FALSE(fs::exists(device));
  // If the expectation above failed, the stray file is removed; the error code keeps remove() from
  // throwing when it cannot.
  std::error_code ignored;
  fs::remove(device, ignored);
}

// A named pipe is a printer while something reads it; without a reader it
// is not ready, and the program does not hang on it.
TEST(PrinterPort, NamedPipeWithoutAReaderIsNotReady) {
  testing_support::TempDirectory dir;
  const auto pipePath = dir.path() / "spooler";
  ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
  ::alarm(10);  // a blocking open would hang the test
  PrinterPort port(pipePath.string());
  EXPECT_TRUE(port.send(asBytes("abc")).ok());
  EXPECT_EQ(port.flush().error, DosError::printerNotReady);

  // With O_NONBLOCK a pipe opens for reading at once, even without a writer. It must be open
  // before endJob(), which needs a reader to succeed.
  const int reader = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(port.endJob().ok()) << "what the pipe did not take goes now";
  ::alarm(0);
  // Zero-filled and longer than the 3 expected bytes, so that the text is terminated for the
  // comparison below.
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 3);
  EXPECT_EQ(std::string(got), "abc");
  ::close(reader);
}

// A run goes to a path in chunks and at flush, not byte by byte.
TEST(PrinterPort, BytesGoOutInChunksAndAtFlush) {
  testing_support::TempDirectory dir;
  const auto path = dir.path() / "lp0";
  PrinterPort port(path.string());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(port.send(asBytes("a")).ok());
  EXPECT_FALSE(fs::exists(path)) << "nothing written before a chunk has gathered";
  ASSERT_TRUE(port.flush().ok());
  EXPECT_EQ(readFile(path), std::string(100, 'a'));
  // Of the kChunkBytes + 10 single bytes the first kChunkBytes leave as one full chunk; the last
  // 10 stay gathered until endJob().
  for (std::size_t i = 0; i < PrinterPort::kChunkBytes + 10; ++i) ASSERT_TRUE(port.send(asBytes("b")).ok());
  EXPECT_EQ(readFile(path), std::string(100, 'a') + std::string(PrinterPort::kChunkBytes, 'b'));
  ASSERT_TRUE(port.endJob().ok());
  EXPECT_EQ(readFile(path), std::string(100, 'a') + std::string(PrinterPort::kChunkBytes + 10, 'b'));
}

// A printer that is open but takes nothing (a full pipe nobody empties, an
// offline device) is not ready once the stall limit has passed; afterwards
// only what it did not take goes again.
TEST(PrinterPort, ADeviceThatTakesNothingIsNotReadyAfterTheStallLimit) {
  testing_support::TempDirectory dir;
  const auto pipePath = dir.path() / "lp0";
  ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
  const int reader = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ::alarm(20);  // a blocking write would hang the test
  const std::chrono::milliseconds limit{300};
  // The stall limit passes on this clock only, so the test does not spend 300 ms waiting.
  ManualClock clock;
  PrinterPort port(pipePath.string(), limit, clock);
  // More than a Linux pipe holds by default (65536 bytes), so the first send() must stall. The
  // running alphabet shows pieces that arrive in the wrong order, which a single repeated letter
  // would hide.
  std::string bytes(200000, ' ');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);

  const auto sent = port.send(asBytes(bytes));
  EXPECT_EQ(sent.error, DosError::printerNotReady);
  EXPECT_EQ(sent.count, bytes.size()) << "every byte is taken; the rest waits in the run";
  EXPECT_EQ(clock.waits(), std::vector<WaitClock::Duration>{limit}) << "one wait for the device, the whole limit";

  std::string received;
  // The reader does not block: read() gives -1 once the pipe is empty, or 0 when no writer has it
  // open, and either ends the loop.
  auto drain = [&] {
    char buffer[65536];
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(got));
  };
  // Each round makes room and lets endJob() fill it again. With 65536 bytes per filling, 200000
  // bytes need four, the first of them done by send(); 20 only bounds the loop.
  for (int attempt = 0; attempt < 20; ++attempt) {
    drain();
    if (port.endJob().ok()) break;
  }
  // The loop leaves right after the endJob() that succeeded, so its last bytes are still in the
  // pipe.
  drain();
  ::alarm(0);
  ::close(reader);
  EXPECT_EQ(received, bytes);
}

TEST(PrinterPort, CommandGetsOneRunPerJob) {
  testing_support::TempDirectory dir;
  const auto out = dir.path() / "out";
  const auto runs = dir.path() / "runs";
  // The cat collects the printed bytes, and the echo adds one line for each start of the command,
  // so that the file "runs" counts the jobs.
  PrinterPort port("|cat >> '" + out.string() + "'; echo run >> '" + runs.string() + "'");
  EXPECT_TRUE(port.send(asBytes("first ")).ok());
  EXPECT_TRUE(port.send(asBytes("run\n")).ok());
  EXPECT_FALSE(fs::exists(out));  // nothing goes out before the run ends
  EXPECT_TRUE(port.endJob().ok());
  EXPECT_TRUE(port.endJob().ok());  // an empty run starts no job
  EXPECT_TRUE(port.send(asBytes("second\n")).ok());
  EXPECT_TRUE(port.endJob().ok());
  EXPECT_EQ(readFile(out), "first run\nsecond\n");
  EXPECT_EQ(readFile(runs), "run\nrun\n");
}

TEST(PrinterPort, FailingCommandKeepsTheRunForTheRetry) {
  testing_support::TempDirectory dir;
  const auto later = dir.path() / "later";
  // The directory "later" does not exist yet, so the shell cannot open the output file and the
  // command fails. Creating it below lets the same run succeed unchanged.
  PrinterPort port("|cat > '" + (later / "out").string() + "'");
  EXPECT_TRUE(port.send(asBytes("whole run")).ok());
  EXPECT_EQ(port.endJob().error, DosError::printerNotReady);
  fs::create_directory(later);
  EXPECT_TRUE(port.endJob().ok());
  EXPECT_EQ(readFile(later / "out"), "whole run");
  // send() only gathers for a command, so even one that is bound to fail gives no error before
  // endJob().
  EXPECT_EQ(PrinterPort("|exit 3").send(asBytes("x")).error, DosError::none);
  PrinterPort missing("|no-such-command-anywhere");
  missing.send(asBytes("x"));
  EXPECT_EQ(missing.endJob().error, DosError::printerNotReady);
}

TEST(PrinterPort, CommandThatStopsReadingEarlyDecidesByItsExitStatus) {
  PrinterPort port("|head -c 1 > /dev/null");
  // head ends with status 0 after one byte while most of the 1 MiB is still unwritten. The broken
  // pipe this causes must not count as a failure.
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  port.send(asBytes(big));
  EXPECT_TRUE(port.endJob().ok());
}

// The program ignores SIGPIPE for itself; a print command must not inherit
// that, or a pipeline in it would end with write errors instead.
TEST(PrinterPort, CommandRunsWithTheDefaultBrokenPipeSignal) {
  testing_support::TempDirectory dir;
  const auto status = dir.path() / "status";
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
  PrinterPort port("|grep SigIgn /proc/self/status > '" + status.string() + "'");
  port.send(asBytes("x"));
  // The result is kept and checked only after the old handler is back, because a failing ASSERT
  // leaves the test at once and would skip the restoring.
  const auto result = port.endJob();
  ::sigaction(SIGPIPE, &previous, nullptr);
  ASSERT_TRUE(result.ok());
  const std::string line = readFile(status);
  ASSERT_EQ(line.rfind("SigIgn:\t", 0), 0u) << line;
  // "SigIgn:" and the tab are 8 characters; a hexadecimal mask follows, in which signal n is bit n
  // - 1. SIGPIPE is 13 on Linux, so its bit is 0x1000.
  const auto ignored = std::stoull(line.substr(8), nullptr, 16);
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0u) << line;
}

TEST(PrinterPort, TargetFromTheEnvironment) {
  ::unsetenv("BELEGIX_PRINTER");
  EXPECT_EQ(platform::printerTargetFromEnvironment(), "LPT1.PRN");
  ::setenv("BELEGIX_PRINTER", "|lp -o raw", 1);
  EXPECT_EQ(platform::printerTargetFromEnvironment(), "|lp -o raw");
  ::unsetenv("BELEGIX_PRINTER");
}

}  // namespace

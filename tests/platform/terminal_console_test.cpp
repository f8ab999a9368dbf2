/*
 * Runs a TerminalConsole on one side of a pseudo terminal and reads from the other side the bytes
 * it sends. The fixture throws away the output of the set-up, so a test sees only what its own
 * screen writes caused. Time comes from a ManualClock, which lets the gathering of changes be
 * checked to the millisecond.
 */
#include "platform/terminal_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// A console on a pseudo terminal of 80 x 25; what it sends is read from the
// other side.
class ConsoleOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TERM", "xterm-256color", 1);
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    // The stream takes over slave_, so fclose() in TearDown closes it and only master_ is closed
    // by itself.
    terminal_ = ::fdopen(slave_, "r+");
    console_ = std::make_unique<TerminalConsole>(terminal_, terminal_, clock_);
    console_->flush();
    sent();  // the set-up and the first draw
  }
  void TearDown() override {
    // The console goes first, while the stream it was given is still open.
    console_.reset();
    sent();
    std::fclose(terminal_);
    ::close(master_);
  }
  // What arrived since the last call.
  std::string sent() {
    std::string bytes;
    char buffer[4096];
    pollfd fd{master_, POLLIN, 0};
    // 20 ms without new bytes count as the end of the output.
    while (::poll(&fd, 1, 20) > 0) {
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }
  Screen& screen() { return console_->screen(); }

  ManualClock clock_;
  int master_ = -1;
  int slave_ = -1;
  std::FILE* terminal_ = nullptr;
  std::unique_ptr<TerminalConsole> console_;
};

TEST_F(ConsoleOnTerminal, AChangeIsSentAtMost50MsLaterWhileTheProgramKeepsDrawing) {
  screen().writeAt(5, 10, "Formular wird gesichert");
  EXPECT_EQ(sent().find("gesichert"), std::string::npos) << "not at once: changes are gathered";
  clock_.advance(std::chrono::milliseconds(49));
  screen().writeAt(6, 10, "Seite 2");
  EXPECT_EQ(sent().find("gesichert"), std::string::npos) << "still gathering after 49 ms";
  // 49 + 1 ms make 50 since the first change; the second write must not have started the count
  // anew.
  clock_.advance(std::chrono::milliseconds(1));
  screen().writeAt(7, 10, "Seite 3");
  const std::string bytes = sent();
  EXPECT_NE(bytes.find("Formular wird gesichert"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Seite 2"), std::string::npos) << "what gathered meanwhile goes with it: " << bytes;
}

TEST_F(ConsoleOnTerminal, ShowingTheScreenBeforeAnOperationSendsOnlyWhatChanged) {
  screen().writeAt(25, 1, "Formular Nr. 1 wird geladen !");
  console_->showScreen();
  const std::string first = sent();
  EXPECT_NE(first.find("Formular Nr. 1 wird geladen !"), std::string::npos) << first;
  console_->showScreen();
  EXPECT_EQ(sent(), "") << "nothing changed";
  // Column 14 holds the digit of "Nr. 1", so exactly one cell differs.
  screen().writeAt(25, 14, "2");
  console_->showScreen();
  const std::string second = sent();
  EXPECT_NE(second.find('2'), std::string::npos);
  EXPECT_LT(second.size(), 16u) << "one cell and a cursor move: " << second;
}

}  // namespace
}  // namespace platform

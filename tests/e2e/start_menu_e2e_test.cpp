/*
 * Runs belegix in a tmux pane and checks its start menu, its behaviour in a small terminal and the
 * ways it can end. A test waits for a text, sends keys or a signal, and then waits until the
 * pane's shell has printed the exit status. That shell outlives the program, so the terminal's
 * state can still be queried afterwards. The home directories are fresh for each session or test,
 * so no settings carry over between tests.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;
using testing_support::TempDirectory;

const std::vector<std::pair<int, std::string>> kItems = {
    {16, "1. Formular ausfüllen"},
    {17, "2. Formular entwerfen"},
    {18, "3. Formular ändern"},
    {19, "4. Formular duplizieren"},
    {20, "5. Formular löschen"},
    {21, "9. Druckertreiber/Bildschirmfarben ändern"},
    {22, "0. Programmende, zurück zum Betriebssystem"},
};

// Call this only after ended() holds; before that the flags describe the running program. tmux
// answers with text, hence the comparison with "0" and "1".
void expectRestored(const TmuxSession& session) {
  EXPECT_EQ(session.format("#{alternate_on}"), "0") << "still on the alternate screen";
  EXPECT_EQ(session.format("#{cursor_flag}"), "1") << "cursor left hidden";
  EXPECT_EQ(session.format("#{keypad_flag}"), "0") << "keypad mode left on";
}

TEST(StartMenuEndToEnd, ShowsTheMenuAndEndsWithZero) {
  TempDirectory home;
  TmuxSession session(BELEGIX_BINARY, home.path());
  ASSERT_TRUE(session.waitForText(13, "Startmenü :")) << session.row(13);
  EXPECT_EQ(session.row(13).find("Startmenü :"), 14u);
  // tmux trims trailing blanks, so comparing the whole row also shows that nothing else stands
  // beside the item.
  for (const auto& [row, text] : kItems) EXPECT_EQ(session.row(row), std::string(14, ' ') + text) << row;
  EXPECT_EQ(session.row(25), std::string(14, ' ') + "Bitte wählen !");
  // None of these keys is a menu item; the menu must go on waiting, so that the 0 below still ends
  // the program normally.
  session.keys("x Up Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a key right after ESC would be Alt+key
  session.keys("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);
  expectRestored(session);
}

TEST(StartMenuEndToEnd, ASmallTerminalAsksForMoreRoomAndGoesOnWhenEnlarged) {
  TempDirectory home;
  TmuxSession session(BELEGIX_BINARY, home.path(), "", 60, 20);
  ASSERT_TRUE(session.waitForText(1, "80 x 25")) << session.row(1);
  // A key typed while the terminal is too small must not end the program.
  session.keys("x");
  session.resize(80, 25);
  ASSERT_TRUE(session.waitForText(13, "Startmenü :")) << session.row(13);
  session.keys("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);
}

TEST(StartMenuEndToEnd, TermAndHangupRestoreTheTerminal) {
  // Each signal ends its program, so each one gets a session of its own.
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    TempDirectory home;
    TmuxSession session(BELEGIX_BINARY, home.path());
    ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
    session.keys("9");  // inside a dialog
    ASSERT_TRUE(session.waitForText(25, "ESC=Abbruch"));
    ::kill(session.pid(), signalNumber);
    ASSERT_TRUE(session.waitFor([&] { return session.ended(); })) << signalNumber;
    // For example 128 + 15 = 143 for SIGTERM. The shell reports the same number for a process the
    // signal killed outright, so only the check of the terminal below shows that the program
    // cleaned up first.
    EXPECT_EQ(session.exitStatus(), 128 + signalNumber);
    expectRestored(session);
  }
}

TEST(StartMenuEndToEnd, ClosingTheTerminalEndsTheProgram) {
  TempDirectory home;
  TmuxSession session(BELEGIX_BINARY, home.path());
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  // The pid is found through the pane and must be read before the pane is closed. A pid of -1
  // would make kill address a whole set of processes, hence the check.
  const int pid = session.pid();
  ASSERT_GT(pid, 0);
  session.closePane();
  // Signal 0 sends nothing; kill merely fails once the process no longer exists.
  EXPECT_TRUE(session.waitFor([&] { return ::kill(pid, 0) != 0; })) << "still running after its terminal closed";
}

TEST(StartMenuEndToEnd, HelpAndVersionPrintAndExit) {
  EXPECT_NE(e2e::run(std::string(BELEGIX_BINARY) + " --help").find("belegix"), std::string::npos);
  // Both programs name the one project version.
  EXPECT_EQ(e2e::run(std::string(BELEGIX_BINARY) + " --version"), "belegix " BELEGIX_VERSION "\n");
  EXPECT_EQ(e2e::run(std::string(START_BINARY) + " --version"), "start " BELEGIX_VERSION "\n");
}

}  // namespace

namespace {

TEST(StartUpEndToEnd, AChangedProgramFileIsReportedBeforeTheMenu) {
  TempDirectory home;
  const auto copy = home.path() / "belegix";
  std::filesystem::copy_file(BELEGIX_BINARY, copy);
  std::filesystem::copy_file(std::string(BELEGIX_BINARY) + ".chk", home.path() / "belegix.chk");
  {
    TmuxSession intact(copy.string(), home.path());
    ASSERT_TRUE(intact.waitForText(13, "Startmenü :"));
    // The unchanged copy must pass first, so that the warning further down can be put down to the
    // added byte.
    EXPECT_EQ(intact.row(25).find("Warnung"), std::string::npos);
    intact.keys("0");
    ASSERT_TRUE(intact.waitFor([&] { return intact.ended(); }));  // a running program file cannot be written
  }
  // The stream is a temporary and closes here, so the file is no longer open for writing when it
  // is executed.
  std::ofstream(copy, std::ios::app | std::ios::binary) << '\0';
  TmuxSession changed(copy.string(), home.path());
  ASSERT_TRUE(changed.waitForText(25, "Warnung: Die Programmdatei wurde verändert !"));
  changed.keys("Enter");
  EXPECT_TRUE(changed.waitForText(13, "Startmenü :"));
}

}  // namespace

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;
using testing_support::TempDirectory;

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
  bool ended = false;  // false: still running after 2 s, then killed
  int status = -1;
  std::string errors;
};

// Runs a program with stdin from /dev/null and stderr into a file; a program
// that has not ended after 2 s fails the test (a busy or waiting loop).
Outcome runBriefly(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::filesystem::path& directory) {
  const auto errors = directory / "stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(err, 1);
    ::dup2(err, 2);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    for (const auto& assignment : environment) ::putenv(const_cast<char*>(assignment.c_str()));
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Outcome outcome;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      outcome.ended = true;
      outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!outcome.ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  outcome.errors = readText(errors);
  return outcome;
}

TEST(StartChecks, ArgumentsSettingsAndInputAreCheckedInThisOrder) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"-x"}, {}, 2, "unbekanntes Argument: -x\nAufruf: PROGRAM [--help | --version]"},
      {{"--help", "extra"}, {}, 2, "unbekanntes Argument: extra"},
      {{}, {"BELEGIX_DISPLAY=bunt"}, 2, "BELEGIX_DISPLAY=bunt ist ungueltig: erlaubt sind colour, color oder mono"},
      {{"-x"}, {"BELEGIX_DISPLAY=bunt"}, 2, "unbekanntes Argument: -x"},
      // stdin is /dev/null: at its end and no terminal.
      {{}, {}, 1, "die Eingabe ist kein Terminal"},
      {{}, {"BELEGIX_DISPLAY=MONO", "NO_COLOR=1"}, 1, "die Eingabe ist kein Terminal"},
  };
  for (const char* binary : {BELEGIX_BINARY, START_BINARY}) {
    const std::string program = std::filesystem::path(binary).filename().string();
    for (const auto& c : cases) {
      TempDirectory home;
      std::vector<std::string> arguments{binary};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      const Outcome outcome = runBriefly(arguments, c.environment, home.path());
      const std::string label = program + " " + (c.arguments.empty() ? "" : c.arguments[0]) +
                                (c.environment.empty() ? "" : " " + c.environment[0]);
      ASSERT_TRUE(outcome.ended) << label << ": still running after 2 s";
      EXPECT_EQ(outcome.status, c.status) << label;
      std::string expected = program + ": " + c.message;
      if (const auto at = expected.find("PROGRAM"); at != std::string::npos) expected.replace(at, 7, program);
      EXPECT_EQ(outcome.errors.rfind(expected, 0), 0u) << label << ": " << outcome.errors;
    }
  }
}

TEST(StartChecks, ATerminalThatCannotAddressTheCursorIsRefusedWithTheTermToUse) {
  for (const char* term : {"dumb", "no-such-terminal", ""}) {
    TempDirectory home;
    TmuxSession session(BELEGIX_BINARY, home.path(), std::string("TERM=") + e2e::quoted(term));
    ASSERT_TRUE(session.waitFor([&] { return session.ended(); }, 2000)) << term << ": still running after 2 s";
    EXPECT_EQ(session.exitStatus(), 1) << term;
    std::string text;  // the message may wrap: compared without blanks
    for (const auto& row : session.rows())
      for (char c : row)
        if (c != ' ') text += c;
    EXPECT_NE(text.find("belegix:TERM"), std::string::npos) << text;
    EXPECT_NE(text.find("TERM=xterm-256color"), std::string::npos) << text;
  }
}

// A process that lost its controlling terminal gets no hang-up signal when
// the terminal closes; it sees the end of its input and must end too.
TEST(StartChecks, AClosedTerminalWithoutHangUpSignalEndsTheProgram) {
  TempDirectory home;
  TmuxSession session("setsid " + std::string(BELEGIX_BINARY), home.path());
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  const int pid = session.pid();
  ASSERT_GT(pid, 0);
  session.closePane();
  // The end comes at the next idle look at the input once tmux has closed
  // the pane, which on a loaded machine may itself take a while.
  EXPECT_TRUE(session.waitFor([&] { return ::kill(pid, 0) != 0; }, 5000)) << "still running after 5 s";
}

// How both programs end when their terminal does: a signal gives 128 and
// its number, silently; the end of the input (the terminal closed without
// a signal to a program in a session of its own) gives 1 and says so.
TEST(StartChecks, TheEndOfTheTerminalEndsBothProgramsWithTheirStatus) {
  struct Program {
    const char* binary;
    int row;  // where its first screen shows text
    const char* text;
  };
  for (const Program& p :
       {Program{BELEGIX_BINARY, 13, "Startmenü :"}, Program{START_BINARY, 25, "Bitte wählen (0-5)"}}) {
    const std::string name = std::filesystem::path(p.binary).filename().string();
    {
      TempDirectory home;
      TmuxSession session(std::string(p.binary) + " 2>stderr.txt", home.path());
      ASSERT_TRUE(session.waitForText(p.row, p.text)) << name << ": " << session.row(p.row);
      const int pid = session.pid();
      ASSERT_GT(pid, 0) << name;
      ASSERT_EQ(::kill(pid, SIGTERM), 0) << name;
      ASSERT_TRUE(session.waitFor([&] { return session.ended(); })) << name;
      EXPECT_EQ(session.exitStatus(), 128 + SIGTERM) << name;
      EXPECT_EQ(readText(home.path() / "stderr.txt"), "") << name;
    }
    {
      TempDirectory home;
      const auto status = home.path() / "status.txt";
      TmuxSession session("setsid sh -c " + e2e::quoted(std::string(p.binary) + " 2>stderr.txt; echo $? >status.txt"),
                          home.path());
      ASSERT_TRUE(session.waitForText(p.row, p.text)) << name << ": " << session.row(p.row);
      session.closePane();
      EXPECT_TRUE(session.waitFor([&] { return readText(status) == "1\n"; })) << name << ": " << readText(status);
      EXPECT_EQ(readText(home.path() / "stderr.txt"), name + ": die Eingabe des Terminals ist beendet\n") << name;
    }
  }
}

TEST(StartChecks, NoColourDrawsWithAttributesOnly) {
  TempDirectory home;
  std::filesystem::copy_file(std::filesystem::path(DIST_DIRECTORY) / "FORM.CON", home.path() / "FORM.CON");
  for (const char* display : {"", "BELEGIX_DISPLAY=Colour"}) {
    TmuxSession session(BELEGIX_BINARY, home.path(), std::string("NO_COLOR=1 ") + display);
    ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
    const std::regex colour(R"(\x1b\[[0-9;]*(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38;5;[0-9]+|48;5;[0-9]+)m)");
    for (int row : {13, 16, 25}) {
      const std::string line = session.rowWithColours(row);
      EXPECT_FALSE(std::regex_search(line, colour)) << display << " row " << row << ": " << line;
    }
    EXPECT_NE(session.rowWithColours(16).find("\x1b[7m1."), std::string::npos) << session.rowWithColours(16);
    session.keys("0");
    ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
    EXPECT_EQ(session.exitStatus(), 0);
  }
}

}  // namespace

namespace {

// While a file operation waits (here: the layout file, replaced by a named
// pipe that nobody reads, is opened to save the design), the message written
// before it is on the terminal already.
TEST(TerminalUpdates, AMessageBeforeAFileOperationIsShownWhileItRuns) {
  TempDirectory home;
  TempDirectory driveA;
  const std::filesystem::path dist(DIST_DIRECTORY);
  std::filesystem::copy_file(dist / "FORM.CON", home.path() / "FORM.CON");
  for (const char* name : {"FORMNAM.DAT", "RECHN1.DAT", "RECHN1.TXT"})
    std::filesystem::copy_file(dist / name, driveA.path() / name);
  TmuxSession session(BELEGIX_BINARY, home.path(), "BELEGIX_DRIVE_A=" + e2e::quoted(driveA.path().string()));
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  ASSERT_TRUE(e2e::chooseForm(session, "3", "1"));
  ASSERT_TRUE(session.waitForText(25, "2. direkt zum Formular")) << session.row(25);
  session.literal("2");
  ASSERT_TRUE(session.waitForText(23, "F1=HILFE")) << session.row(23);
  const auto layout = driveA.path() / "RECHN1.TXT";
  std::filesystem::remove(layout);
  ASSERT_EQ(::mkfifo(layout.c_str(), 0644), 0);
  session.keys("Escape");
  ASSERT_TRUE(session.waitForText(25, "wirklich abbrechen ?")) << session.row(25);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a key right after ESC would be Alt+key
  session.literal("j");
  EXPECT_TRUE(session.waitForText(25, "Formular wird gesichert, anschließend zum Startmenü !", 2000))
      << "not on the terminal while the layout file is opened: " << session.row(25);
  // Let the program go on: a reader opens the pipe and leaves.
  const int reader = ::open(layout.c_str(), O_RDONLY | O_NONBLOCK);
  if (reader >= 0) ::close(reader);
}

}  // namespace

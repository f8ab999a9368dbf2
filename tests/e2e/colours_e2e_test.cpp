/*
 * Runs the real program in a tmux session and compares the colour escape sequences of its screen
 * rows, with FORM.CON either in the home directory or only beside the program. Both tests wait for
 * the menu title on row 13 before they read colours, because the program draws in its own time.
 */
#include <gtest/gtest.h>

#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;
using testing_support::TempDirectory;

// The shipped FORM.CON gives a new user readable colours at once: light grey
// (SGR 37) on blue (44), the title in yellow (93), inverse numbers blue on
// light grey.
TEST(ColoursEndToEnd, TheStartMenuOfTheDemoHomeIsDrawnInTheShippedColours) {
  TempDirectory home;
  std::filesystem::copy_file(std::filesystem::path(DIST_DIRECTORY) / "FORM.CON", home.path() / "FORM.CON");
  TmuxSession session(BELEGIX_BINARY, home.path(), "TERM=tmux-256color BELEGIX_DISPLAY=colour");
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  const std::string title = session.rowWithColours(13);
  EXPECT_NE(title.find("\x1b[44m"), std::string::npos) << title;
  EXPECT_NE(title.find("\x1b[93mStartmenü :"), std::string::npos) << title;
  const std::string item = session.rowWithColours(16);
  // The sequence also fixes where the inverse ends: the normal colours return right after the dot,
  // before the blank.
  EXPECT_NE(item.find("\x1b[34m\x1b[47m1.\x1b[37m\x1b[44m Formular ausfüllen"), std::string::npos) << item;
  const std::string prompt = session.rowWithColours(25);
  EXPECT_NE(prompt.find("\x1b[34m\x1b[47m"), std::string::npos) << prompt;
}

TEST(ColoursEndToEnd, AHomeWithoutFormConGetsTheInstalledDefault) {
  TempDirectory install;
  TempDirectory home;
  const auto program = install.path() / "belegix";
  // The program runs from its own directory, so the FORM.CON copied beside it is the one to be
  // found while home starts empty.
  std::filesystem::copy_file(BELEGIX_BINARY, program);
  std::filesystem::copy_file(std::filesystem::path(DIST_DIRECTORY) / "FORM.CON", install.path() / "FORM.CON");
  TmuxSession session(program.string(), home.path(), "TERM=tmux-256color BELEGIX_DISPLAY=colour");
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  EXPECT_NE(session.rowWithColours(13).find("\x1b[93mStartmenü :"), std::string::npos);
  // Starting also leaves a FORM.CON in the home directory.
  EXPECT_TRUE(std::filesystem::exists(home.path() / "FORM.CON"));
}

}  // namespace

/*
 * Installs the build tree into a temporary prefix before each test and runs the installed programs
 * from there in a terminal session. Each test gives its program a temporary home of its own and
 * compares the file that appears there with the one in the distribution directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

using e2e::readFile;
using e2e::TmuxSession;
using testing_support::TempDirectory;

// The programs installed into a prefix of their own, as a user installs them.
class InstalledPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2>&1 puts cmake's error text into the output too, so the assertion below can show why an
    // install failed.
    const std::string output = e2e::run("cmake --install " + e2e::quoted(BUILD_DIRECTORY) + " --prefix " +
                                        e2e::quoted(prefix.path().string()) + " 2>&1");
    ASSERT_TRUE(std::filesystem::exists(prefix.path() / "bin" / "belegix")) << output;
  }
  TempDirectory prefix;
};

TEST_F(InstalledPrograms, BelegixFindsItsDefaultConfigurationAndItsChecksumMatches) {
  TempDirectory home;
  TmuxSession session((prefix.path() / "bin" / "belegix").string(), home.path());
  ASSERT_TRUE(session.waitForText(13, "Startmenü :")) << session.row(13);
  // Read after the wait for the menu, since a row not drawn yet would pass this check too.
  EXPECT_EQ(session.row(25).find("Warnung"), std::string::npos) << "the installed checksum does not match";
  EXPECT_EQ(readFile(home.path() / "FORM.CON"), readFile(std::filesystem::path(DIST_DIRECTORY) / "FORM.CON"));
  session.keys("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);
}

TEST_F(InstalledPrograms, StartOutsideADistributionDiskPrintsTheInstalledManual) {
  TempDirectory home;
  TmuxSession session((prefix.path() / "bin" / "start").string(), home.path());
  ASSERT_TRUE(session.waitForText(17, "1. Anleitung ausdrucken")) << session.row(17);
  EXPECT_EQ(session.row(25).find("Warnung"), std::string::npos) << "the installed checksum does not match";
  session.keys("1");
  const auto printed = home.path() / "LPT1.PRN";
  // The file can exist before its first bytes are in it, so existence alone could end the wait too
  // early.
  ASSERT_TRUE(session.waitFor([&] { return std::filesystem::exists(printed) && !readFile(printed).empty(); }));
  session.keys("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  const std::string manual = readFile(std::filesystem::path(DIST_DIRECTORY) / "Anleitg.txt");
  EXPECT_EQ(readFile(printed).substr(0, 40), manual.substr(0, 40));
}

}  // namespace

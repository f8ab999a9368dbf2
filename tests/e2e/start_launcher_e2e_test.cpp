/*
 * Runs the start program in a tmux pane, sending keys and reading screen rows back, then checks
 * the files it leaves on a drive C that is really a temporary directory. DistributionDisk supplies
 * the directories and the environment that points the program at them. installAndEnd takes a
 * session from the choice of 1 or 2 to the program's exit, and expectScriptReachesTheStartMenu
 * then opens a second session on the script the installation left. Test and program run side by
 * side, so a wait for a text or a file comes before the keys that depend on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;
const auto contentOf = [](const fs::path& path) { return e2e::readFile(path); };
using testing_support::TempDirectory;

// The distribution disk as shipped, in a directory of its own.
struct DistributionDisk {
  // Members are initialised in the order they are declared, so root has to stay first: the three
  // paths below are built from it.
  TempDirectory root;
  fs::path disk = root.path() / "dist";
  fs::path hardDisk = root.path() / "c";
  fs::path printer = root.path() / "printer.out";
  DistributionDisk() {
    // The copy lets a test run in the disk's directory without touching DIST_DIRECTORY.
    fs::copy(DIST_DIRECTORY, disk, fs::copy_options::recursive);
    // Only the hard disk is created. The printer file stays absent, so its existence later tells
    // whether anything was printed.
    fs::create_directories(hardDisk);
  }
  std::string environment() const {
    // The assignments become part of a shell command line, so the paths are quoted to survive
    // blanks and other special characters.
    return "BELEGIX_DRIVE_C=" + e2e::quoted(hardDisk.string()) + " BELEGIX_PRINTER=" + e2e::quoted(printer.string());
  }
};

// From the choice "1 oder 2": a new installation to its closing screen,
// whose command row is returned; the key after it ends start.
std::string installAndEnd(TmuxSession& session) {
  // The checks in here are EXPECT and not ASSERT because a failing ASSERT returns without a value,
  // which a function returning a string does not allow.
  session.keys("1");
  EXPECT_TRUE(session.waitForText(25, "Bitte eine Taste drücken !", 10000)) << session.row(25);
  session.keys("Enter");
  EXPECT_TRUE(session.waitForText(19, "I N S T A L L A T I O N  abgeschlossen !", 15000)) << session.row(19);
  // Read before the last key: that key ends the program, and the closing screen may be gone
  // afterwards.
  const std::string command = session.row(23);
  session.keys("Enter");
  EXPECT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);
  return command;
}

// The script beside the batch file starts the installed program in FORMHD,
// from any directory.
void expectScriptReachesTheStartMenu(const fs::path& script, const std::string& environment = "") {
  // A fresh, empty directory: a FORM.CON found in it at the end can only come from this session.
  TempDirectory elsewhere;
  TmuxSession installed(script.string(), elsewhere.path(), environment);
  ASSERT_TRUE(installed.waitForText(13, "Startmenü :")) << installed.row(13);
  // Row 25 is where a changed program file is reported, so this shows that the installed copy
  // still passes its own check.
  EXPECT_EQ(installed.row(25).find("Warnung"), std::string::npos) << installed.row(25);
  installed.keys("0");
  ASSERT_TRUE(installed.waitFor([&] { return installed.ended(); }));
  EXPECT_EQ(installed.exitStatus(), 0);
  EXPECT_FALSE(fs::exists(elsewhere.path() / "FORM.CON")) << "the program ran outside FORMHD";
}

TEST(StartEndToEnd, PrintsTheManualThenInstallsOnDriveC) {
  DistributionDisk d;
  TmuxSession session(START_BINARY, d.disk, d.environment());
  ASSERT_TRUE(session.waitForText(25, "Bitte wählen (0-5)")) << session.row(25);
  EXPECT_EQ(session.row(17), std::string(14, ' ') + "1. Anleitung ausdrucken     (9 Seiten)");
  // F1 and x are not among the choices 0 to 5. The printout starts only if the menu ignores them
  // and still takes the 1.
  session.keys("F1 x 1");
  ASSERT_TRUE(session.waitFor([&] { return fs::exists(d.printer) && fs::file_size(d.printer) > 1000; }));
  const std::string printed = contentOf(d.printer);
  // A form feed stands between pages and not after the last one, so the 9 pages of the menu text
  // give 8.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 8);
  // A long run of empty lines would mean that a page is padded to its end in addition to the form
  // feed.
  EXPECT_EQ(printed.find("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"), std::string::npos);

  session.keys("4");
  ASSERT_TRUE(session.waitForText(12, "Bitte Bezeichnung Ihrer Festplatte angeben (c-e) :"));
  session.keys("Escape");
  // An escape byte with a letter right behind it can be read as one Alt key. The pause makes them
  // two keys, so the prompt must outlive Escape and then accept a capital C.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  session.keys("C");
  ASSERT_TRUE(session.waitForText(25, "Bitte wählen (1 oder 2)"));
  // The ./ is there because the program file itself was copied into FORMHD; an installed start
  // names the program without it.
  EXPECT_EQ(installAndEnd(session), "cd " + (d.hardDisk / "FORMHD").string() + " && ./belegix");

  const fs::path formhd = d.hardDisk / "FORMHD";
  EXPECT_EQ(contentOf(formhd / "belegix"), contentOf(fs::path(START_BINARY).parent_path() / "belegix"));
  // Equal contents say nothing about the mode, and without the execute bit the command shown above
  // could not run.
  EXPECT_NE(fs::status(formhd / "belegix").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(contentOf(formhd / "FORM.CON"), contentOf(d.disk / "FORM.CON"));
  EXPECT_EQ(contentOf(formhd / "BEISP2.TXT"), contentOf(d.disk / "BEISP2.TXT"));
  EXPECT_EQ(contentOf(d.hardDisk / "BELEGIX.BAT"), contentOf(d.disk / "BATCH"));

  expectScriptReachesTheStartMenu(d.hardDisk / "belegix.sh");
}

// start as installed: it links the installed program instead of copying
// it, and the script on the drive runs that one from PATH.
TEST(StartEndToEnd, AnInstalledStartInstallsNoProgramFileAndItsScriptReachesTheMenu) {
  TempDirectory root;
  const fs::path prefix = root.path() / "prefix";
  // std::system hands this to a shell, hence the quotes around each path. The install log is
  // dropped, and the command is shown if it fails.
  const std::string install = std::string("'") + CMAKE_BINARY + "' --install '" + BUILD_DIRECTORY + "' --prefix '" +
                              prefix.string() + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  const fs::path home = root.path() / "home";
  const fs::path hardDisk = root.path() / "c";
  fs::create_directories(home);
  fs::create_directories(hardDisk);

  // The session works in the empty home directory, so the form files checked below cannot have
  // come from the working directory.
  TmuxSession session((prefix / "bin" / "start").string(), home,
                      "BELEGIX_DRIVE_C=" + e2e::quoted(hardDisk.string()));
  ASSERT_TRUE(session.waitForText(25, "Bitte wählen (0-5)")) << session.row(25);
  session.keys("4");
  ASSERT_TRUE(session.waitForText(12, "Bitte Bezeichnung Ihrer Festplatte angeben (c-e) :"));
  session.keys("c");
  ASSERT_TRUE(session.waitForText(25, "Bitte wählen (1 oder 2)"));
  EXPECT_EQ(installAndEnd(session), "cd " + (hardDisk / "FORMHD").string() + " && belegix");

  const fs::path formhd = hardDisk / "FORMHD";
  for (const auto& entry : fs::recursive_directory_iterator(hardDisk)) {
    if (!entry.is_regular_file()) continue;
    // rfind with position 0 looks at the start of the file only: it gives 0 for an ELF program and
    // npos for anything else. The literal is split because E is a hex digit and would otherwise be
    // read as part of \x7f.
    EXPECT_NE(contentOf(entry.path()).rfind("\x7f"
                                            "ELF",
                                            0),
              0u)
        << "a program file was copied: " << entry.path();
  }
  EXPECT_EQ(contentOf(formhd / "FORM.CON"), contentOf(fs::path(DIST_DIRECTORY) / "FORM.CON"));
  EXPECT_EQ(contentOf(formhd / "RECHN1.TXT"), contentOf(fs::path(DIST_DIRECTORY) / "RECHN1.TXT"));
  EXPECT_FALSE(fs::exists(formhd / "belegix.chk"));

  // The installed bin directory goes in front of the search path. $PATH stays outside the single
  // quotes so that the pane's shell expands it and the script still finds its other tools.
  expectScriptReachesTheStartMenu(hardDisk / "belegix.sh",
                                  "PATH=" + e2e::quoted((prefix / "bin").string()) + ":\"$PATH\"");
}

TEST(StartEndToEnd, TheStartHintStaysReadableAfterTheEnd) {
  DistributionDisk d;
  TmuxSession session(START_BINARY, d.disk, d.environment());
  ASSERT_TRUE(session.waitForText(25, "Bitte wählen (0-5)"));
  session.keys("5");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);
  const auto rows = session.rows();
  std::string all;
  // The hint spans several rows, so they are joined with line ends to be searched as one text.
  for (const auto& row : rows) all += row + "\n";
  // Nothing is installed on drive C yet, and the hint says so.
  EXPECT_NE(all.find("Auf Laufwerk C ist das Formularprogramm noch nicht installiert. Nach der\n"
                     "Installation (Punkt 4.) können Sie es jederzeit von der Kommandozeile aus\n"
                     "folgendermaßen starten :\n"
                     "cd " +
                     (d.hardDisk / "FORMHD").string() + " && ./belegix\n"),
            std::string::npos)
      << all;
  // 0 means the terminal is back on its normal screen; text on the alternate screen would vanish
  // when the program leaves it.
  EXPECT_EQ(session.format("#{alternate_on}"), "0");
  EXPECT_FALSE(fs::exists(d.printer));
}

}  // namespace

namespace {

TEST(StartEndToEnd, AChangedProgramFileIsReportedBeforeTheMenu) {
  testing_support::TempDirectory home;
  const auto copy = home.path() / "start";
  fs::copy_file(START_BINARY, copy);
  fs::copy_file(std::string(START_BINARY) + ".chk", home.path() / "start.chk");
  // One extra byte changes the copy while start.chk still describes the original. The temporary
  // stream closes at the end of this statement, so the byte is on disk before the program starts.
  std::ofstream(copy, std::ios::app | std::ios::binary) << '\0';
  e2e::TmuxSession changed(copy.string(), home.path());
  ASSERT_TRUE(changed.waitForText(25, "Warnung: Die Programmdatei wurde verändert !"));
  // The warning holds row 25 until a key is pressed; only then does the menu's prompt appear in
  // the same row.
  changed.keys("Enter");
  EXPECT_TRUE(changed.waitForText(25, "Bitte wählen (0-5)"));
  changed.keys("0");
  EXPECT_TRUE(changed.waitFor([&] { return changed.ended(); }));
}

}  // namespace

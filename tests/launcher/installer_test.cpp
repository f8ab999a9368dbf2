/*
 * Drives the launcher's hard disk installer and its removal on a test machine with scripted keys,
 * then compares the files on the drives, the screens and the counts of disk operations with what
 * is expected. A test fills a distribution, queues the keys of one run, lets the launcher run to
 * its end and looks at what it left behind. Screens are kept at key waits and at pauses, so a
 * picture that waits for no key is looked up among the pauses. Later runs in the same test get a
 * new launcher state but share the console and the disks, so the key script, events and screens
 * add up unless a test takes a position or resets the counts first.
 */
#include "launcher/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher_screens.h"
#include "platform/drive_locks.h"
#include "support/test_machine.h"

namespace {

using platform::FileOperation;
using platform::Key;
using testing_support::DiskTestMachine;
using testing_support::firstShowing;
namespace fs = std::filesystem;

constexpr auto kExecutable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
// The order here is not the order of copying. The installer brings FORMNAM.DAT last, after the
// five files of the two sample forms, and the tests on interrupted runs depend on that.
const std::vector<std::string> kSampleForms = {"FORMNAM.DAT", "RECHN1.DAT", "RECHN1.TXT",
                                               "RECHN1.ERE",  "BEISP2.DAT", "BEISP2.TXT"};

// A distribution disk in the home (the current directory), the main program
// in its own directory, hard disks C to E.
struct Installer {
  // Members are initialised in the order they are declared: the program directory is derived from
  // the machine's root, and the launcher state is built from both. Moving the state above them
  // would hand it members that do not exist yet.
  DiskTestMachine m;
  fs::path programs = m.root.path() / "prog";
  // The machine's locks: no key wait may find the users' lock held.
  launcher::LauncherState state{m.console, m.dos, m.printer, programs, m.locks};

  // Gives each distribution file a text of its own, so that a test can tell from the contents
  // which source a copy came from and whether a later run replaced it.
  Installer() {
    fs::create_directories(programs);
    // The text is split after the escape because a hexadecimal escape takes in every hex digit
    // that follows. Written in one piece, the E of ELF would become part of the number.
    m.writeFile(programs / "belegix",
                "\x7f"
                "ELF the program");
    fs::permissions(programs / "belegix", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    m.writeFile(programs / "belegix.chk", "0123456789abcdef\n");
    m.writeFile(m.dir() / "BATCH", "@ECHO OFF\r\nCD \\FORMHD\r\nBELEGIX\r\nCD \\\r\n");
    m.writeFile(m.dir() / "belegix.sh", "#!/bin/sh\n");
    fs::permissions(m.dir() / "belegix.sh", kExecutable);
    m.writeFile(m.dir() / "FORM.CON", "configuration v1");
    for (const auto& name : kSampleForms) m.writeFile(m.dir() / name, "sample " + name);
  }
  // The whole way from the launcher menu: item 4, drive, choice, end keys.
  void run(const std::string& keys) {
    // One character answers one key wait. "4d1 x" is menu item 4, drive d, choice 1, a blank for
    // the tree screen and x for the closing screen. A run that shows no tree screen needs "4d1x"
    // instead.
    m.console.type(keys);
    launcher::runLauncher(state);
    // A key left over means that the run ended early or skipped a screen that should have waited,
    // so this check also guards the number of screens shown.
    EXPECT_EQ(m.console.keysLeft(), 0u);
  }
  fs::path formhd(char drive) const { return m.dir(drive) / "FORMHD"; }
  std::string file(const fs::path& path) const { return m.readFile(path); }
};

// Rows come back padded with blanks to the screen width, which would make short expectations
// unwieldy. Leading blanks stay, because the indentation is part of what the tests check.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(Installer, ScreenAsksForTheHardDiskAndTakesOnlyCToE) {
  // Seven keys are queued in all: the menu item, four that the drive prompt must refuse, the D it
  // takes, and the ESC at the choice. That gives the seven key waits counted below.
  Installer i;
  // ESC, a function key and other letters at the drive prompt do nothing; "D" is taken as "d".
  i.m.console.type("4").press(Key::character(27)).press(Key::scan(platform::scancode::f1)).type("xaD");
  i.m.console.press(Key::character(27));  // ESC at the choice ends without a change
  launcher::runLauncher(i.state);
  const auto& waits = i.m.console.screensAtKeyWaits();
  ASSERT_EQ(waits.size(), 7u);
  const auto asked = firstShowing(waits, 12, "          Bitte Bezeichnung");
  ASSERT_TRUE(asked);
  const auto& prompt = waits[*asked];
  // The line character takes several bytes in UTF-8, so the string constructor that repeats a
  // single char cannot build the border. It is joined from 78 copies, and the two corners fill the
  // 80 columns.
  EXPECT_EQ(
      prompt.rowText(1), "╔" + [] {
        std::string s;
        for (int n = 0; n < 78; ++n) s += "═";
        return s;
      }() + "╗");
  // Single cells are compared as code page 437 bytes, while whole rows are compared as UTF-8 text.
  // BA is the double vertical line and C8 the lower left corner.
  EXPECT_EQ(prompt.bytes(4, 1, 1), "\xBA");
  EXPECT_EQ(prompt.bytes(4, 80, 1), "\xBA");
  EXPECT_EQ(prompt.bytes(7, 1, 1), "\xC8");
  EXPECT_EQ(prompt.rowText(2),
            "║  Automatische Installation des Programm's BELEGIX auf Festplatte." + std::string(12, ' ') + "║");
  EXPECT_EQ(prompt.at(2, 3).foreground, 0);
  EXPECT_EQ(prompt.at(2, 3).background, 7);
  EXPECT_EQ(prompt.at(6, 78).background, 7);  // 76 blanks from column 3
  EXPECT_EQ(prompt.at(6, 79).background, 0);
  // The prompt starts at column 11, which is offset 10, and is 51 characters long, so it ends at
  // column 61 and the typed letter belongs in column 62. The row holds only ASCII up to there, so
  // byte offsets and columns agree.
  EXPECT_EQ(prompt.rowText(12).substr(10, 51), "Bitte Bezeichnung Ihrer Festplatte angeben (c-e) : ");
  EXPECT_EQ(prompt.at(12, 62).background, 15);
  EXPECT_TRUE(prompt.cursorVisible());
  EXPECT_EQ(prompt.row(), 12);
  EXPECT_EQ(prompt.column(), 62);
  // Index 5 is the wait that the D answers. By then ESC, F1, x and a have all been refused, and
  // the input cell must still be blank.
  EXPECT_EQ(waits[5].bytes(12, 62, 1), " ");  // rejected keys are not shown

  const auto chosen = firstShowing(waits, 25, " Bitte wählen");
  ASSERT_TRUE(chosen);
  const auto& choice = waits[*chosen];
  // The drive was typed as a capital D and is shown in small letters, so the prompt normalises the
  // letter before it echoes it.
  EXPECT_EQ(choice.bytes(12, 62, 1), "d");
  EXPECT_EQ(trimmed(choice.rowText(17)), "          1. Installation");
  EXPECT_EQ(choice.at(17, 11).foreground, 15);
  EXPECT_EQ(choice.at(17, 14).foreground, 7);
  EXPECT_EQ(trimmed(choice.rowText(18)), "          2. Re-Installation");
  EXPECT_EQ(trimmed(choice.rowText(19)), "             (Dateien und Verzeichnisse wieder entfernen)");
  EXPECT_EQ(trimmed(choice.rowText(25)), " Bitte wählen (1 oder 2)");
  EXPECT_EQ(choice.at(25, 80).background, 15);

  // Leaving at the choice must come before any change to a disk, so not even the FORMHD directory
  // may exist on one of the three drives.
  for (char drive : {'C', 'D', 'E'}) EXPECT_TRUE(fs::is_empty(i.m.dir(drive))) << drive;
  EXPECT_EQ(trimmed(i.m.console.screen().rowText(12)), "");
}

TEST(Installer, NewInstallationMakesTheDirectoryAndCopiesEverything) {
  Installer i;
  // A distribution that may only be read: the copies are the user's own,
  // writable for the drive's group as the umask says.
  for (const auto& name : kSampleForms) fs::permissions(i.m.dir() / name, fs::perms::owner_read);
  // With a umask of 002, a program made with 777 ends up as 775 and a plain file made with 666 as
  // 664. The sources are 750 and 400, so these results show that the copies do not inherit the
  // source's permissions. The umask belongs to the whole process and is therefore put back right
  // after the run.
  const mode_t previous = ::umask(002);
  i.run("4d1 x");  // the tree screen and the final screen each wait for a key
  ::umask(previous);
  const fs::path target = i.formhd('D');
  ASSERT_TRUE(fs::is_directory(target));
  constexpr auto kRunnable =
      fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec;
  constexpr auto kWritable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write | fs::perms::others_read;
  EXPECT_EQ(i.file(i.m.dir('D') / "BELEGIX.BAT"), i.file(i.m.dir() / "BATCH"));
  EXPECT_EQ(i.file(i.m.dir('D') / "belegix.sh"), "#!/bin/sh\n");
  EXPECT_EQ(fs::status(i.m.dir('D') / "belegix.sh").permissions(), kRunnable);
  EXPECT_EQ(i.file(target / "belegix"),
            "\x7f"
            "ELF the program");
  EXPECT_EQ(fs::status(target / "belegix").permissions(), kRunnable);
  for (const auto& name : kSampleForms) EXPECT_EQ(fs::status(target / name).permissions(), kWritable) << name;
  EXPECT_EQ(i.file(target / "belegix.chk"), "0123456789abcdef\n");
  EXPECT_EQ(i.file(target / "FORM.CON"), "configuration v1");
  for (const auto& name : kSampleForms) EXPECT_EQ(i.file(target / name), "sample " + name) << name;
  EXPECT_TRUE(fs::is_empty(i.m.dir('C')));
  EXPECT_TRUE(fs::is_empty(i.m.dir('E')));

  const auto& waits = i.m.console.screensAtKeyWaits();
  // The waits are the menu, the drive prompt, the choice, the tree and the closing screen. A sixth
  // would mean that a disk message came up.
  ASSERT_EQ(waits.size(), 5u);
  const auto treeShown = firstShowing(waits, 12, "ROOT");
  ASSERT_TRUE(treeShown);
  const auto& tree = waits[*treeShown];
  EXPECT_EQ(trimmed(tree.rowText(9)), "Verzeichnisstruktur wurde folgendermaßen ergänzt :");
  EXPECT_EQ(tree.at(9, 1).foreground, 9);
  EXPECT_EQ(trimmed(tree.rowText(16)), "                           └──── FORMHD");
  EXPECT_EQ(trimmed(tree.rowText(25)), " Bitte eine Taste drücken !");
  // The installer clears below the heading box between screens, so row 8 is blank while the box's
  // corner in row 1 is still there.
  EXPECT_EQ(trimmed(tree.rowText(8)), "");  // rows 1 to 8 keep the box
  EXPECT_EQ(tree.bytes(1, 1, 1), "\xC9");
  const auto doneShown = firstShowing(waits, 24, "      Durch beliebigen Tastendruck");
  ASSERT_TRUE(doneShown);
  const auto& done = waits[*doneShown];
  EXPECT_EQ(done.rowText(19),
            "                   I N S T A L L A T I O N  abgeschlossen !                    "
            " ");
  EXPECT_EQ(trimmed(done.rowText(22)), "  ./belegix.sh  oder von jedem Verzeichnis aus durch diese Eingabe starten :");
  // The start command names the directory in full and runs the copied program with "./", since
  // FORMHD need not be on the search path.
  EXPECT_EQ(trimmed(done.rowText(23)), "cd " + target.string() + " && ./belegix");
  EXPECT_EQ(done.at(24, 1).background, 15);

  // Pauses as the screens give them: 2 s before the directory, 0.5 s before
  // the copies and after each of the eleven.
  const auto& events = i.m.console.events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "seconds 2"), 1);
  // Eleven copies and the pause ahead of them make 12: batch file, script, program, checksum,
  // FORM.CON and the six files of the sample forms.
  EXPECT_EQ(std::count(events.begin(), events.end(), "seconds 0.5"), 12);
  EXPECT_EQ(i.m.console.screen().foreground(), 7);
  EXPECT_EQ(trimmed(i.m.console.screen().rowText(19)), "");
}

// start in an installation: the installed belegix runs from PATH, so the
// drive gets the forms and a script that runs it, and no program file.
struct LinkedInstaller : Installer {
  // The base class is complete before this member is initialised, so the machine's root can
  // already be used here.
  fs::path installation = m.root.path() / "share" / "belegix";
  LinkedInstaller() {
    fs::create_directories(installation);
    // This script differs in text from the one in the distribution directory. A test that reads it
    // back from the drive knows that the installation's script was copied and not the other.
    m.writeFile(installation / "belegix.sh", "#!/bin/sh\nexec belegix\n");
    fs::permissions(installation / "belegix.sh", kExecutable);
    // A directory set here switches the installer to linking. Emptied again, the same fixture
    // installs by copying the program.
    state.installation = installation;
  }
};

TEST(Installer, AnInstalledStartLinksTheInstalledProgramInsteadOfCopyingIt) {
  LinkedInstaller i;
  i.run("4d1 x");
  const fs::path target = i.formhd('D');
  EXPECT_FALSE(fs::exists(target / "belegix"));
  EXPECT_FALSE(fs::exists(target / "belegix.chk"));
  EXPECT_EQ(i.file(i.m.dir('D') / "belegix.sh"), "#!/bin/sh\nexec belegix\n");
  EXPECT_NE(fs::status(i.m.dir('D') / "belegix.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(i.file(i.m.dir('D') / "BELEGIX.BAT"), i.file(i.m.dir() / "BATCH"));
  EXPECT_EQ(i.file(target / "FORM.CON"), "configuration v1");
  for (const auto& name : kSampleForms) EXPECT_EQ(i.file(target / name), "sample " + name) << name;
  // Two fewer than the eleven copies of a full installation, because the program and its checksum
  // file stay behind.
  EXPECT_EQ(i.m.dos.calls(FileOperation::copy), 9);
  const auto& done = i.m.console.screensAtKeyWaits().back();
  EXPECT_EQ(trimmed(done.rowText(19)), "                   I N S T A L L A T I O N  abgeschlossen !");
  // The command has no "./" here: belegix is found through PATH, and the change of directory only
  // selects the forms to work with.
  EXPECT_EQ(trimmed(done.rowText(23)), "cd " + target.string() + " && belegix");
}

// An update by an installed start over a drive that an earlier start
// filled from a distribution folder: only the script and the batch file
// are written, the copied program goes, the user's files stay.
TEST(Installer, AnInstalledStartsUpdateRemovesACopiedProgramAndKeepsTheForms) {
  LinkedInstaller i;
  // The first run has to be an ordinary one that copies the program, so that the linked run
  // afterwards finds a program file to take away.
  i.state.installation.clear();
  i.run("4e1 x");
  const fs::path target = i.formhd('E');
  ASSERT_TRUE(fs::exists(target / "belegix"));
  i.m.writeFile(target / "FORMNAM.DAT", "user's directory of forms");
  i.m.writeFile(target / "KUNDE1.DAT", "user form");
  i.m.writeFile(target / "KUNDE1.PCH", "records");
  i.m.writeFile(target / "FORM.CON", "adapted");
  i.m.writeFile(i.m.dir('E') / "BELEGIX.BAT", "old batch");
  // Both runs go through the same file system, so the counters start again here and the numbers
  // below belong to the update alone.
  i.m.dos.resetCounts();

  launcher::LauncherState linked{i.m.console, i.m.dos, i.m.printer, i.programs};
  linked.installation = i.installation;
  // The drive already has a usable form directory, so no tree screen appears and the blank between
  // choice and closing key is missing.
  i.m.console.type("4e1x");
  launcher::runLauncher(linked);
  EXPECT_EQ(i.m.console.keysLeft(), 0u);
  EXPECT_FALSE(fs::exists(target / "belegix"));
  EXPECT_FALSE(fs::exists(target / "belegix.chk"));
  EXPECT_EQ(i.file(i.m.dir('E') / "belegix.sh"), "#!/bin/sh\nexec belegix\n");
  EXPECT_EQ(i.file(i.m.dir('E') / "BELEGIX.BAT"), i.file(i.m.dir() / "BATCH"));
  EXPECT_EQ(i.file(target / "FORMNAM.DAT"), "user's directory of forms");
  EXPECT_EQ(i.file(target / "KUNDE1.DAT"), "user form");
  EXPECT_EQ(i.file(target / "KUNDE1.PCH"), "records");
  EXPECT_EQ(i.file(target / "FORM.CON"), "adapted");
  // The copies are the batch file and the script, and the two removals are the program and its
  // checksum file. Larger counts would mean that the update had touched something of the user's.
  EXPECT_EQ(i.m.dos.calls(FileOperation::copy), 2);
  EXPECT_EQ(i.m.dos.calls(FileOperation::remove), 2);
  EXPECT_EQ(trimmed(i.m.console.screensAtKeyWaits().back().rowText(23)), "cd " + target.string() + " && belegix");
}

TEST(Installer, InstallingAgainKeepsTheFormsAndTheConfigurationAndReplacesProgramAndBatch) {
  Installer i;
  i.run("4e1 x");
  const fs::path target = i.formhd('E');
  i.m.writeFile(target / "FORMNAM.DAT", "user's directory of forms");
  i.m.writeFile(target / "KUNDE1.DAT", "user form");
  i.m.writeFile(target / "FORM.CON", "adapted");
  // The distribution's configuration and program both change before the second run. That shows the
  // difference between them: the program must arrive anew, the configuration must not.
  i.m.writeFile(i.m.dir() / "FORM.CON", "configuration v2");
  i.m.writeFile(i.programs / "belegix", "new program");
  i.m.dos.resetCounts();

  launcher::LauncherState second{i.m.console, i.m.dos, i.m.printer, i.programs};
  i.m.console.type("4e1x");
  launcher::runLauncher(second);
  EXPECT_EQ(i.m.console.keysLeft(), 0u);  // no tree screen: one key fewer
  // FORMHD is there from the first run. An update must use it as it is and not try to make it
  // again.
  EXPECT_EQ(i.m.dos.calls(FileOperation::makeDirectory), 0);
  EXPECT_EQ(i.file(target / "FORMNAM.DAT"), "user's directory of forms");
  EXPECT_EQ(i.file(target / "KUNDE1.DAT"), "user form");
  EXPECT_EQ(i.file(target / "RECHN1.TXT"), "sample RECHN1.TXT");
  EXPECT_EQ(i.file(target / "FORM.CON"), "adapted") << "the user's colours and printer adaptation stay";
  EXPECT_EQ(i.file(target / "belegix"), "new program");
  EXPECT_EQ(i.file(i.m.dir('E') / "BELEGIX.BAT"), i.file(i.m.dir() / "BATCH"));
  EXPECT_EQ(i.m.dos.calls(FileOperation::copy), 4);  // batch file, script, program, checksum

  // An installation without FORM.CON gets the distribution's.
  fs::remove(target / "FORM.CON");
  launcher::LauncherState third{i.m.console, i.m.dos, i.m.printer, i.programs};
  // A missing FORM.CON does not make the drive a new one. The run still takes four keys and brings
  // the file without laying the samples over the user's forms.
  i.m.console.type("4e1x");
  launcher::runLauncher(third);
  EXPECT_EQ(i.file(target / "FORM.CON"), "configuration v2");
  EXPECT_EQ(i.file(target / "KUNDE1.DAT"), "user form");
}

// What counts is the form directory file, not FORMHD itself: the directory exists here, yet the
// run shows the tree screen and copies the samples, as on an empty drive. The short file is
// written and read back under a name in small letters, and must then hold the sample's text.
TEST(Installer, AnEmptyFormDirectoryCountsAsANewInstallation) {
  Installer i;
  fs::create_directories(i.formhd('C'));
  i.m.writeFile(i.formhd('C') / "formnam.dat", "short");  // fewer than 10 bytes
  i.run("4c1 x");
  EXPECT_EQ(i.file(i.formhd('C') / "formnam.dat"), "sample FORMNAM.DAT");
  EXPECT_EQ(i.file(i.formhd('C') / "BEISP2.DAT"), "sample BEISP2.DAT");
}

// Compared without trimming, so the blanks behind the text, which carry the row's colour, are part
// of the expectation.
const std::string kNotFinishedRow = "                I N S T A L L A T I O N  NICHT abgeschlossen !                  ";

TEST(Installer, AMissingDistributionFileIsReportedAndTheRestIsCopied) {
  Installer i;
  fs::remove(i.m.dir() / "RECHN1.TXT");
  // The usual five keys suffice, so a file missing from the distribution is reported without
  // waiting for a key. Only disk messages such as a full or write-protected disk stop for an
  // answer.
  i.run("4d1 x");
  EXPECT_FALSE(fs::exists(i.formhd('D') / "RECHN1.TXT"));
  EXPECT_TRUE(fs::exists(i.formhd('D') / "BEISP2.TXT"));
  const auto& events = i.m.console.events();
  // The failed copy is followed by a pause like the others, so the count stays at 12. The screen
  // that reports the failure is visible during that pause.
  EXPECT_EQ(std::count(events.begin(), events.end(), "seconds 0.5"), 12);
  // The closing screen names what is missing and claims nothing as done.
  const auto& closing = i.m.console.screensAtKeyWaits().back();
  EXPECT_EQ(trimmed(closing.rowText(14)), "  Folgende Dateien konnten nicht kopiert werden :");
  EXPECT_EQ(trimmed(closing.rowText(15)), "  RECHN1.TXT");
  EXPECT_EQ(closing.rowText(19), kNotFinishedRow);
  EXPECT_EQ(closing.at(19, 1).background, 15);
  EXPECT_EQ(trimmed(closing.rowText(20)),
            "  Die Installation ist unvollständig. Beheben Sie die Ursache und installieren");
  EXPECT_EQ(trimmed(closing.rowText(23)), "") << "no start command";
}

// ESC at a disk message ends the installation or update at once: no
// further copy is tried, and the closing screen names every file that is
// not there.
TEST(Installer, EscAtADiskMessageEndsTheInstallationAtOnce) {
  struct Case {
    const char* name;
    bool update;
    int copiesBefore;  // copies that work before the fault
    std::vector<std::string> missing;
  };
  // Names are those of the distribution, which is why the update lists BATCH and not BELEGIX.BAT.
  // In the new installation four copies succeed, so the list begins with the fifth file, FORM.CON,
  // and goes on in copying order with FORMNAM.DAT at the end.
  const Case cases[] = {
      {"new installation, FORM.CON",
       false,
       4,
       {"FORM.CON", "RECHN1.DAT", "RECHN1.TXT", "RECHN1.ERE", "BEISP2.DAT", "BEISP2.TXT", "FORMNAM.DAT"}},
      {"update onto a full disk", true, 0, {"BATCH", "belegix.sh", "belegix", "belegix.chk"}},
  };
  for (const auto& c : cases) {
    Installer i;
    // The update case first needs a complete installation on the drive. Without it, the second run
    // would count as new and show the tree screen, for which the script below has no key.
    if (c.update) i.run("4c1 x");
    i.m.dos.resetCounts();
    // A position is kept and not an iterator, since the next run appends to the events and could
    // invalidate one. The earlier installation has pauses of the same length, which must not be
    // counted.
    const auto eventsBefore = static_cast<std::ptrdiff_t>(i.m.console.events().size());
    // The fault holds for 100 calls, so a retry or a further copy would fail as well and show up
    // in the count of calls instead of passing unnoticed.
    i.m.dos.injectFault(FileOperation::copy, platform::DosError::diskFull, 100, c.copiesBefore);
    launcher::LauncherState again{i.m.console, i.m.dos, i.m.printer, i.programs};
    i.m.console.type(c.update ? "4c1" : "4c1 ");
    i.m.console.pressChar(27);  // one ESC, at the first message
    i.m.console.type("x");
    launcher::runLauncher(again);
    EXPECT_EQ(i.m.console.keysLeft(), 0u) << c.name;
    // The one extra call is the copy that met the fault: five calls for the new installation, one
    // for the update.
    EXPECT_EQ(i.m.dos.calls(FileOperation::copy), c.copiesBefore + 1) << c.name;
    const auto& events = i.m.console.events();
    // A copy given up with ESC is not followed by a pause. The new installation therefore has
    // five, one ahead of the copies and four after those that worked, and the update has just the
    // first.
    EXPECT_EQ(std::count(events.begin() + eventsBefore, events.end(), "seconds 0.5"), 1 + c.copiesBefore) << c.name;
    const auto& closing = i.m.console.screensAtKeyWaits().back();
    EXPECT_EQ(closing.rowText(19), kNotFinishedRow) << c.name;
    // The row starts with two blanks and separates the names with one. This blank and the one put
    // before each name give exactly that.
    std::string names = " ";
    for (const auto& name : c.missing) names += " " + name;
    EXPECT_EQ(trimmed(closing.rowText(15)), names) << c.name;
    EXPECT_EQ(trimmed(closing.rowText(23)), "") << c.name;
    if (!c.update) {
      EXPECT_FALSE(fs::exists(i.formhd('C') / "FORM.CON"));
    }
  }
}

// A new installation ended before its form directory counts as new the
// next time: that run brings what is missing.
TEST(Installer, ARunAfterAnEndedInstallationCopiesWhatIsMissing) {
  Installer i;
  // Four copies pass and the fifth, FORM.CON, fails once. The samples come after it, so none of
  // them has reached the drive when ESC ends the run.
  i.m.dos.injectFault(FileOperation::copy, platform::DosError::diskError, 1, 4);
  i.m.console.type("4c1 ");
  i.m.console.pressChar(27);
  i.m.console.type("x");
  launcher::runLauncher(i.state);
  // This is why FORMNAM.DAT must be copied last: its absence marks the installation as unfinished.
  // Copied earlier, it would make the next run an update, and the missing samples would never
  // arrive.
  EXPECT_FALSE(fs::exists(i.formhd('C') / "FORMNAM.DAT"));
  launcher::LauncherState again{i.m.console, i.m.dos, i.m.printer, i.programs};
  // The blank for the tree screen is needed again although FORMHD already exists, because the
  // screen goes with a new installation and not with the making of the directory.
  i.m.console.type("4c1 x");
  launcher::runLauncher(again);
  EXPECT_EQ(i.m.console.keysLeft(), 0u);
  EXPECT_EQ(i.file(i.formhd('C') / "FORM.CON"), "configuration v1");
  for (const auto& name : kSampleForms) EXPECT_EQ(i.file(i.formhd('C') / name), "sample " + name) << name;
  const auto& closing = i.m.console.screensAtKeyWaits().back();
  EXPECT_EQ(trimmed(closing.rowText(14)), "");
  EXPECT_EQ(trimmed(closing.rowText(19)), "                   I N S T A L L A T I O N  abgeschlossen !");
}

// The samples come only onto a drive without forms, and what decides that
// is looked at under the users' lock before every copy of them.
TEST(Installer, FormsThatAUserMadeWhileACopyMessageWaitedAreNotReplacedBySamples) {
  Installer i;
  const fs::path target = i.formhd('C');
  // The sixth copy (RECHN1.DAT) meets a disk error; meanwhile a user works.
  i.m.dos.injectFault(platform::FileOperation::copy, platform::DosError::diskError, 1, 5);
  // The hook runs at every key wait and so also checks that the users' lock is free each time,
  // since a lock held while a message waits would keep the users out. The files are written only
  // when the disk message is on the screen, between the failed copy and its retry.
  i.m.console.onKeyWait([&] {
    EXPECT_EQ(i.m.locks.driveLocksHeld(), 0);
    if (i.m.console.screen().rowText(25).find("Diskettenfehler !") == std::string::npos) return;
    i.m.writeFile(target / "FORMNAM.DAT", "the users' directory of forms");
    i.m.writeFile(target / "RECHN1.DAT", "the user's own header");
  });
  i.run("4c1  x");  // the tree screen, the message, the closing screen
  EXPECT_EQ(i.file(target / "FORMNAM.DAT"), "the users' directory of forms");
  EXPECT_EQ(i.file(target / "RECHN1.DAT"), "the user's own header");
  // The decision is taken again for the samples that follow and not just for the one being
  // retried, so the later ones stay away too.
  EXPECT_FALSE(fs::exists(target / "BEISP2.DAT"));
  EXPECT_EQ(i.file(target / "FORM.CON"), "configuration v1");
}

// A form directory that could not be read is no missing one.
TEST(Installer, AFormDirectoryWhoseReadIsGivenUpIsKept) {
  // With the read given up, the installer does not know whether forms exist. It has to assume that
  // they do, because taking the drive for a new one would replace the user's directory with the
  // sample.
  Installer i;
  const fs::path target = i.formhd('D');
  fs::create_directories(target);
  i.m.writeFile(target / "FORMNAM.DAT", "the users' directory of forms");
  i.m.dos.injectFault(platform::FileOperation::read, platform::DosError::diskError);
  i.m.console.type("4d1");
  i.m.console.pressChar(27);  // gives the read up
  i.m.console.type("x");      // the closing screen; no tree screen
  launcher::runLauncher(i.state);
  EXPECT_EQ(i.m.console.keysLeft(), 0u);
  EXPECT_EQ(i.file(target / "FORMNAM.DAT"), "the users' directory of forms");
  EXPECT_FALSE(fs::exists(target / "RECHN1.DAT"));
}

TEST(Removal, DeletesOnTheChosenDiskOnlyAndRemovesTheDirectory) {
  Installer i;
  i.run("4c1 x");
  // The second installation puts the system on two drives, so the removal can be seen to keep to
  // the drive that was typed.
  launcher::LauncherState second{i.m.console, i.m.dos, i.m.printer, i.programs};
  i.m.console.type("4e1 x");
  launcher::runLauncher(second);
  // Files that the user's work leaves behind must go as well, otherwise FORMHD would not be empty
  // and could not be removed.
  i.m.writeFile(i.formhd('E') / "KUNDE1.PCH", "records");
  i.m.writeFile(i.formhd('E') / "KUNDE1.ERE", "BT-1 = Nr.");
  i.m.writeFile(i.formhd('E') / "Blatt.tmp", "work");
  i.m.writeFile(i.formhd('E') / "Feld.tmp", "work");

  launcher::LauncherState third{i.m.console, i.m.dos, i.m.printer, i.programs};
  // The script ends with the answer. The removal has no closing screen that waits for a key, but a
  // message that stands for five seconds.
  i.m.console.type("4e2J");
  launcher::runLauncher(third);
  EXPECT_EQ(i.m.console.keysLeft(), 0u);
  EXPECT_FALSE(fs::exists(i.formhd('E')));
  EXPECT_FALSE(fs::exists(i.m.dir('E') / "BELEGIX.BAT"));
  EXPECT_FALSE(fs::exists(i.m.dir('E') / "belegix.sh"));
  EXPECT_TRUE(fs::exists(i.formhd('C') / "RECHN1.DAT"));  // the current disk is untouched
  EXPECT_TRUE(fs::exists(i.m.dir('C') / "BELEGIX.BAT"));
  EXPECT_TRUE(fs::exists(i.m.dir() / "BATCH"));  // and so is the distribution disk

  const auto& screen = i.m.console.screen();
  EXPECT_EQ(trimmed(screen.rowText(25)), " Re-Installation abgeschlossen, Dateien und Verzeichnisse MIRALUXA entfernt");
  EXPECT_EQ(screen.at(25, 80).background, 15);
  const auto& events = i.m.console.events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "seconds 0.3"), 11);
  EXPECT_EQ(events.back(), "seconds 5");
}

TEST(Removal, ADirectoryWithOtherFilesStaysAndOnlyTheSystemsFilesGo) {
  Installer i;
  i.run("4d1 x");
  // The extension fits none of the patterns that the removal deletes, so this file survives and
  // keeps the directory from being removed.
  i.m.writeFile(i.formhd('D') / "BRIEF.DOC", "not ours");
  launcher::LauncherState second{i.m.console, i.m.dos, i.m.printer, i.programs};
  i.m.console.type("4d2j");
  launcher::runLauncher(second);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(i.formhd('D'))) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"BRIEF.DOC"});
  EXPECT_EQ(trimmed(i.m.console.screen().rowText(25)),
            " Re-Installation abgeschlossen, Verzeichnis FORMHD konnte nicht entfernt werden");
}

// The installed forms are a data drive of the program: a user at work
// there keeps the removal out, and the lock file goes with the rest.
TEST(Removal, WaitsForTheFormsUsersAndTakesTheirLockFileWithTheDirectory) {
  using namespace std::chrono_literals;
  Installer i;
  i.run("4e1 x");
  // Two separate lock objects stand for two programs. They have to exclude each other although
  // both live in this process.
  platform::PosixDriveLocks user;
  ASSERT_EQ(user.lock(i.formhd('E'), platform::kDriveLockByte, platform::LockKind::shared, 0ms),
            platform::DosError::none);
  platform::PosixDriveLocks locks;
  // The short wait brings the message up after 50 milliseconds, so the test does not sit through a
  // normal waiting time.
  locks.setWaitTime(50ms);
  launcher::LauncherState withLocks{i.m.console, i.m.dos, i.m.printer, i.programs, locks};

  i.m.console.press(Key::character(27));  // gives up at the message
  // Called directly, the removal skips the menu and the question, so the single ESC queued above
  // goes to the lock message.
  launcher::removeSystem(withLocks, 'e');
  EXPECT_EQ(i.m.console.keysLeft(), 0u);
  EXPECT_EQ(i.m.console.screensAtKeyWaits().back().rowText(25).rfind("Datei gegen Zugriff gesperrt !", 0), 0u);
  // The lock is taken before the first deletion, so giving up leaves the forms complete and not
  // half removed.
  EXPECT_TRUE(fs::exists(i.formhd('E') / "RECHN1.DAT"));

  user.unlock(i.formhd('E'), platform::kDriveLockByte, platform::LockKind::shared);
  launcher::removeSystem(withLocks, 'e');
  // A lock file left in FORMHD would keep the directory in place, so its disappearance shows that
  // the lock file was taken along.
  EXPECT_FALSE(fs::exists(i.formhd('E')));
}

// As "del" says it: a file that is not there is not found; one that is
// there but could not be deleted (the user gave up at the disk message) is
// refused, not reported missing.
TEST(Removal, AFileThatCouldNotBeDeletedIsRefusedNotMissing) {
  Installer i;
  i.run("4d1 x");
  // Two deletions pass, those of the batch file and the script in the drive's root, and the third
  // is refused once.
  i.m.dos.injectFault(FileOperation::remove, platform::DosError::locked, 1, 2);  // FORMHD\belegix
  launcher::LauncherState second{i.m.console, i.m.dos, i.m.printer, i.programs};
  i.m.console.press(Key::character(27));  // gives up at the message
  launcher::removeSystem(second, 'd');
  EXPECT_EQ(i.m.console.keysLeft(), 0u);
  std::vector<std::string> answers;
  // The list also holds the pauses of the installation before, but that run writes its copy
  // results to rows 16 and 17 and adds nothing here. A deletion that works leaves row 15 empty, so
  // only the refusals and misses are collected, in the order in which they happened.
  for (const auto& screen : i.m.console.screensAtPauses())
    if (const std::string row = trimmed(screen.rowText(15)); !row.empty()) answers.push_back(row);
  const std::string refused = std::string(21, ' ') + "Zugriff verweigert";
  const std::string missing = std::string(21, ' ') + "Datei nicht gefunden";  // *.PCH, Blatt.tmp, Feld.tmp
  EXPECT_EQ(answers, (std::vector<std::string>{refused, missing, missing, missing}));
  EXPECT_TRUE(fs::exists(i.formhd('D') / "belegix"));
}

TEST(Removal, OfANeverInstalledSystemChangesNothingAndEnds) {
  Installer i;
  // The question comes even when nothing is installed. All four keys are used up, and the run ends
  // with the same five seconds as a real removal.
  i.run("4d2j");
  EXPECT_TRUE(fs::is_empty(i.m.dir('D')));
  EXPECT_EQ(i.m.console.events().back(), "seconds 5");
}

}  // namespace

namespace {

TEST(Installer, AWriteProtectedHardDiskIsReportedAndTheCopyRetriedAfterAKey) {
  Installer i;
  // The first two copies work and the third, the program's, fails once. Any key but ESC makes the
  // installer try the same copy again.
  i.m.dos.injectFault(platform::FileOperation::copy, platform::DosError::writeProtected, 1, 2);
  i.run("4d1 !x");  // "!" answers the message
  const auto& waits = i.m.console.screensAtKeyWaits();
  // The five waits of an undisturbed installation and one for the message.
  ASSERT_EQ(waits.size(), 6u);
  // The copies wait for no key but the message's.
  const auto message = firstShowing(waits, 12, std::string(25, ' ') + "Programmdateien werden kopiert");
  ASSERT_TRUE(message);
  EXPECT_NE(waits[*message].rowText(25).find("Diskette schreibgeschützt !"), std::string::npos)
      << waits[*message].rowText(25);
  EXPECT_EQ(i.m.console.screen().foreground(), 7);
  EXPECT_EQ(i.m.readFile(i.formhd('D') / "belegix.chk"), "0123456789abcdef\n");  // the third copy, retried
  // Eleven files and one repeated call: the failed attempt is counted as well.
  EXPECT_EQ(i.m.dos.calls(platform::FileOperation::copy), 12);
}

}  // namespace

namespace {

// Removal asks first: only "j" or "J" deletes; "n", ESC or any other key
// ends the launcher and leaves every file as it was.
TEST(Removal, AsksFirstAndOnlyJDeletes) {
  for (const auto& answer : {std::string("n"), std::string("\x1b"), std::string("x")}) {
    Installer i;
    i.run("4d1 x");
    i.m.writeFile(i.formhd('D') / "KUNDE1.PCH", "records");
    std::vector<std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(i.m.dir('D'))) before.push_back(entry.path().string());
    i.m.dos.resetCounts();
    launcher::LauncherState second{i.m.console, i.m.dos, i.m.printer, i.programs};
    i.m.console.type("4d2" + answer);
    launcher::runLauncher(second);
    EXPECT_EQ(i.m.console.keysLeft(), 0u);
    // The first run's screens are in this list too. The last entry is the question, since any of
    // the three answers ends the launcher without another key wait.
    const auto& waits = i.m.console.screensAtKeyWaits();
    EXPECT_EQ(trimmed(waits.back().rowText(25)),
              "Alle Formulare und Datensätze werden gelöscht !  Wirklich entfernen ? (j/n)");
    EXPECT_EQ(waits.back().at(25, 1).background, 15);
    // The patterns take files of the user's own too.
    EXPECT_EQ(trimmed(waits.back().rowText(24)),
              "  Auch eigene Dateien *.DAT, *.TXT, *.PCH und *.ERE in FORMHD werden gelöscht !");
    std::vector<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(i.m.dir('D'))) after.push_back(entry.path().string());
    EXPECT_EQ(after, before) << "answer " << answer;
    EXPECT_EQ(i.file(i.formhd('D') / "KUNDE1.PCH"), "records");
    // The directory listings would not show a file that was deleted and made again, so the count
    // of deletions is checked as well.
    EXPECT_EQ(i.m.dos.calls(FileOperation::remove), 0);
    EXPECT_EQ(trimmed(i.m.console.screen().rowText(25)), "") << "the screen is cleared as after ESC";
  }
}

// The manual page must not promise to keep a kind of file the removal deletes:
// every pattern the warning names stands in its account of the removal.
TEST(Removal, TheManualPageNamesEveryPatternTheWarningNames) {
  Installer i;
  i.run("4d1 x");
  launcher::LauncherState second{i.m.console, i.m.dos, i.m.printer, i.programs};
  i.m.console.type("4d2n");
  launcher::runLauncher(second);
  const std::string warning = i.m.console.screensAtKeyWaits().back().rowText(24);
  std::ifstream page(std::string(MAN_DIRECTORY) + "/start.1");
  ASSERT_TRUE(page) << "man/start.1";
  // The braces build the string from two iterators and so read the whole page. An empty second
  // iterator marks the end of the stream.
  const std::string manual{std::istreambuf_iterator<char>(page), {}};
  const auto removal = manual.find("Re-Installation");
  ASSERT_NE(removal, std::string::npos);
  // The account runs from the first mention to the next section heading of the manual page, which
  // the .SH macro begins. If no heading follows, the length is larger than what is left and substr
  // stops at the end of the page.
  const std::string account = manual.substr(removal, manual.find(".SH", removal) - removal);
  int patterns = 0;
  for (auto at = warning.find("*."); at != std::string::npos; at = warning.find("*.", at + 1)) {
    // Five characters are the star, the dot and a three-letter extension, for example "*.DAT". A
    // pattern of another length in the warning would be cut wrongly.
    const std::string pattern = warning.substr(at, 5);
    ++patterns;
    EXPECT_NE(account.find(pattern), std::string::npos) << pattern << " is missing from man/start.1";
  }
  // Without this check, a warning that no longer names patterns would let the loop run zero times
  // and the test pass with nothing compared.
  EXPECT_GT(patterns, 0) << "row 24: " << warning;
}

}  // namespace

namespace {

using launcher_testing::expectScreen;
using launcher_testing::Picture;

// The screen of a run whose row begins with text; the test fails when
// none does.
const platform::Screen* showing(const std::vector<platform::Screen>& screens, int row, const std::string& text,
                                std::size_t from = 0) {
  // A missing screen is recorded as a failure but does not end the test. The null pointer lets the
  // caller skip that one comparison and go on with the others. The pointer refers into the list
  // passed in and is valid only as long as that list does not change.
  const auto at = firstShowing(screens, row, text, from);
  if (!at) ADD_FAILURE() << "no screen shows \"" << text << "\" on row " << row;
  return at ? &screens[*at] : nullptr;
}

// The installer's heading box, rows 1 to 7, on every screen of an installation.
Picture withBox(Picture picture) {
  const std::string line = [] {
    std::string s;
    for (int n = 0; n < 78; ++n) s += "═";
    return s;
  }();
  const std::string blank = "║" + std::string(78, ' ') + "║";
  picture.rows.insert({{1, "╔" + line + "╗"},
                       {2, "║  Automatische Installation des Programm's BELEGIX auf Festplatte.            ║"},
                       {3, blank},
                       {4, blank},
                       {5, "║  Es wird automatisch ein Verzeichnis auf der Festplatte eingerichtet und     ║"},
                       {6, "║  und alle notwendigen Dateien werden dorthin kopiert.                        ║"},
                       {7, "╚" + line + "╝"}});
  // Each run gives the row, the first and last column, both included, and a colour letter. The
  // letter here stands for the black on grey that the first test checks cell by cell, up to column
  // 78.
  picture.runs.insert(picture.runs.begin(), {{2, 3, 73, 'i'}, {5, 3, 78, 'i'}, {6, 3, 78, 'i'}});
  return picture;
}

// The drive prompt with the drive typed, and the choice below it.
const std::map<int, std::string> kChoiceRows = {{12, "          Bitte Bezeichnung Ihrer Festplatte angeben (c-e) : d"},
                                                {17, "          1. Installation"},
                                                {18, "          2. Re-Installation"},
                                                {19, "             (Dateien und Verzeichnisse wieder entfernen)"}};
// In "1. Installation" the digit and the dot stand in columns 11 and 12 and keep the picture's
// basic colour. The run from 13 to 25 covers the blank and the twelve letters after it.
const std::vector<testing_support::ColourRun> kChoiceRuns = {
    {12, 62, 62, 'b'}, {17, 13, 25, 'g'}, {18, 13, 28, 'g'}, {19, 14, 57, 'g'}};

// Inserting into a map keeps an entry that is already there, so a row given in both arguments
// would keep the text of the first. The pictures here combine rows that do not overlap.
std::map<int, std::string> joined(std::map<int, std::string> rows, const std::map<int, std::string>& more) {
  rows.insert(more.begin(), more.end());
  return rows;
}
std::vector<testing_support::ColourRun> joined(std::vector<testing_support::ColourRun> runs,
                                               const std::vector<testing_support::ColourRun>& more) {
  runs.insert(runs.end(), more.begin(), more.end());
  return runs;
}

// The installer's screens whole, on the way of a new installation: the
// drive prompt, the choice, the directory being made, the tree, the copies,
// the closing screen and the screen left behind.
TEST(InstallerScreens, ANewInstallation) {
  Installer i;
  i.run("4d1 x");
  const auto& waits = i.m.console.screensAtKeyWaits();
  // The screens for making the directory and for copying wait for no key, so they can only be
  // found among the pauses.
  const auto& pauses = i.m.console.screensAtPauses();
  ASSERT_EQ(waits.size(), 5u);
  if (const auto* screen = showing(waits, 12, "          Bitte Bezeichnung"))
    expectScreen(
        *screen,
        withBox({{{12, "          Bitte Bezeichnung Ihrer Festplatte angeben (c-e) :"}}, 'w', {{12, 62, 62, 'b'}}}));
  if (const auto* screen = showing(waits, 25, " Bitte wählen"))
    expectScreen(*screen, withBox({joined(kChoiceRows, {{25, " Bitte wählen (1 oder 2)"}}), 'w',
                                   joined(kChoiceRuns, {{25, 1, 80, 'b'}})}));
  if (const auto* screen = showing(pauses, 13, std::string(21, ' ') + "Es wird"))
    expectScreen(*screen, withBox({{{12, "                         I N S T A L L A T I O N     läuft !"},
                                    {13, "                     Es wird ein Unterverzeichnis eingerichtet !"}},
                                   'w',
                                   {{12, 22, 64, 'b'}}}));
  if (const auto* screen = showing(waits, 9, "Verzeichnisstruktur"))
    expectScreen(*screen, withBox({{{9, "Verzeichnisstruktur wurde folgendermaßen ergänzt :"},
                                    {12, "ROOT (Haupverzeichnis) ────┬──── evtl. vorhandene Verzeichnisse"},
                                    {13, "                           │"},
                                    {14, "                           ."},
                                    {15, "                           │"},
                                    {16, "                           └──── FORMHD"},
                                    {17, "                           (Programmdateien + später Formulardateien)"},
                                    {25, " Bitte eine Taste drücken !"}},
                                   'w',
                                   {{9, 1, 50, 'h'},
                                    {12, 1, 63, 'g'},
                                    {13, 1, 29, 'g'},
                                    {14, 1, 29, 'g'},
                                    {15, 1, 29, 'g'},
                                    {16, 1, 40, 'g'},
                                    {17, 1, 69, 'g'},
                                    {25, 1, 80, 'b'}}}));
  // The first such pause is the one after the batch file. The count line looks the same after each
  // copy that works, so one of these screens stands for all.
  if (const auto* screen = showing(pauses, 16, std::string(16, ' ') + "1 Datei(en) kopiert"))
    expectScreen(*screen, withBox({{{12, "                         Programmdateien werden kopiert !"},
                                    {16, "                1 Datei(en) kopiert"}},
                                   'w',
                                   {{12, 9, 74, 'b'}}}));
  if (const auto* screen = showing(waits, 19, std::string(19, ' ') + "I N S T A L L A T I O N  abgeschlossen"))
    expectScreen(*screen,
                 withBox({{{19, "                   I N S T A L L A T I O N  abgeschlossen !"},
                           {20, "  Durch die Installation wurden im Verzeichnis des Laufwerks BELEGIX.BAT und"},
                           {21, "  belegix.sh angelegt, wodurch Sie das FORMULARPROGRAMM  von dort aus mit"},
                           {22, "  ./belegix.sh  oder von jedem Verzeichnis aus durch diese Eingabe starten :"},
                           {23, "cd " + i.formhd('D').string() + " && ./belegix"},
                           {24, "      Durch beliebigen Tastendruck kehren Sie zum Betriebssystem zurück !"}},
                          'w',
                          {{19, 1, 79, 'b'}, {24, 1, 79, 'b'}}}));
  // The screen that is left behind has no text and the plain grey colour throughout, and the
  // heading box is gone too.
  expectScreen(i.m.console.screen(), {{}, 'g', {}});
}

// A disk message during a copy, a copy that fails, and the closing screen
// that names what is missing.
TEST(InstallerScreens, ADiskMessageAndACopyThatFails) {
  Installer i;
  fs::remove(i.m.dir() / "RECHN1.TXT");
  // One run meets two different faults: the third copy stops at a message and works when retried,
  // and a later one fails for lack of its source file and is only reported.
  i.m.dos.injectFault(platform::FileOperation::copy, platform::DosError::writeProtected, 1, 2);
  i.run("4d1 !x");  // "!" answers the message
  const auto& waits = i.m.console.screensAtKeyWaits();
  const auto& pauses = i.m.console.screensAtPauses();
  const std::map<int, std::string> copying = {{12, "                         Programmdateien werden kopiert !"}};
  if (const auto* screen = showing(waits, 25, "Diskette"))
    expectScreen(
        *screen,
        withBox({joined(copying, {{25, "Diskette schreibgeschützt ! Bitte Fehler beseitigen und Taste drücken !"}}),
                 'w',
                 {{12, 9, 74, 'b'}, {25, 1, 80, 'm'}}}));
  // Row 25 has no text any more but still the message's colours: answering clears the words and
  // leaves the attributes of the row. The report takes two rows, the name of the file and a count
  // of 0.
  if (const auto* screen = showing(pauses, 16, std::string(8, ' ') + "Datei nicht kopiert"))
    expectScreen(*screen, withBox({joined(copying, {{16, "        Datei nicht kopiert - RECHN1.TXT"},
                                                    {17, "                0 Datei(en) kopiert"}}),
                                   'w',
                                   {{12, 9, 74, 'b'}, {25, 1, 80, 'm'}}}));
  // Row 23, where a complete installation gives the start command, is left out of the picture and
  // must therefore be empty.
  expectScreen(waits.back(),
               withBox({{{14, "  Folgende Dateien konnten nicht kopiert werden :"},
                         {15, "  RECHN1.TXT"},
                         {19, "                I N S T A L L A T I O N  NICHT abgeschlossen !"},
                         {20, "  Die Installation ist unvollständig. Beheben Sie die Ursache und installieren"},
                         {21, "  Sie noch einmal: Ihre Formulare, Datensätze und FORM.CON bleiben dabei"},
                         {22, "  erhalten."},
                         {24, "      Durch beliebigen Tastendruck kehren Sie zum Betriebssystem zurück !"}},
                        'w',
                        {{19, 1, 80, 'b'}, {24, 1, 79, 'b'}}}));
}

// The removal's screens whole: the question, a file not found (row 25
// keeps the colours of the passed-over condition), the end.
TEST(InstallerScreens, ARemoval) {
  Installer i;
  i.run("4d1 x");
  launcher::LauncherState second{i.m.console, i.m.dos, i.m.printer, i.programs};
  // The search for the removal's screens starts behind those of the installation, whose pauses are
  // in the same list.
  const auto pausesBefore = i.m.console.screensAtPauses().size();
  i.m.console.type("4d2j");
  launcher::runLauncher(second);
  EXPECT_EQ(i.m.console.keysLeft(), 0u);
  const auto& pauses = i.m.console.screensAtPauses();
  expectScreen(i.m.console.screensAtKeyWaits().back(),
               withBox({joined(kChoiceRows,
                               {{24, "  Auch eigene Dateien *.DAT, *.TXT, *.PCH und *.ERE in FORMHD werden gelöscht !"},
                                {25, "Alle Formulare und Datensätze werden gelöscht !  Wirklich entfernen ? (j/n)"}}),
                        'w', joined(kChoiceRuns, {{25, 1, 80, 'b'}})}));
  // From here on the pictures are not wrapped in the heading box, because the removal clears the
  // whole screen once the question has been answered.
  if (const auto* screen = showing(pauses, 15, std::string(21, ' ') + "Datei nicht gefunden", pausesBefore))
    expectScreen(*screen, {{{12, "                      Programmdateien werden gelöscht !"},
                            {15, "                     Datei nicht gefunden"}},
                           'w',
                           {{12, 22, 56, 'b'}, {15, 1, 80, 'u'}, {25, 1, 80, 'm'}}});
  // The last pause is the one of five seconds, during which nothing but the closing message is on
  // the screen.
  expectScreen(
      pauses.back(),
      {{{25, " Re-Installation abgeschlossen, Dateien und Verzeichnisse MIRALUXA entfernt"}}, 'w', {{25, 1, 80, 'b'}}});
}

}  // namespace

/*
 * Drives the launcher with scripted keys on a test machine and compares what it prints and shows
 * with fixed text, cell colours and printer job counts. Each test builds its own machine, so
 * files, printer output and recorded screens start afresh. Files and printer faults are set up
 * first, then the keys are queued and the launcher runs until one of them ends it. After that the
 * tests read the screens recorded at the key waits, the final screen and the printer. Printing and
 * the start command are also tested by direct calls, without the menu.
 */
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher_screens.h"
#include "platform/cp437.h"
#include "support/test_machine.h"

namespace {

using platform::Key;
using testing_support::DiskTestMachine;
using testing_support::firstShowing;
namespace fs = std::filesystem;
namespace scan = platform::scancode;

// state is built from members of m, and members are initialised in the order of their declaration,
// so m has to stay first.
struct Launcher {
  DiskTestMachine m;
  launcher::LauncherState state{m.console, m.dos, m.printer, m.root.path() / "prog"};

  // The keys are queued before the launcher starts, as it returns only once one of them ends it:
  // the script has to finish with "0" or "5". A key left over fails the test, since the launcher
  // then ended too early.
  void run(const std::string& keys) {
    m.console.type(keys);
    launcher::runLauncher(state);
    EXPECT_EQ(m.console.keysLeft(), 0u);
  }
  // The name asked for is fixed and has no extension, so fileName may differ from "Anleitg.txt" in
  // letter case only.
  void print(const std::string& fileName, std::string_view content) {
    m.writeFile(m.dir() / fileName, content);
    launcher::printTextFile(state, "Anleitg");
  }
};

// Screen rows come padded with blanks to 80 columns; leading blanks stay, because the tests check
// the indentation too.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(PrintTextFile, TurnsTheFileIntoPrinterLinesAndPages) {
  struct Case {
    const char* what;
    std::string file;
    std::string printed;
  };
  // A CR gives CR LF and swallows an LF right after it, so "A\rB" keeps its B. A form feed comes
  // out with CR LF behind it. The literal with ESC is split because "\x1bC" would be read as one
  // longer hex escape.
  const Case cases[] = {
      {"CR LF lines", "Zeile 1\r\nZeile 2\r\n", "Zeile 1\r\nZeile 2\r\n"},
      {"form feed starts a page", "Seite 1\r\n\fSeite 2\r\n", "Seite 1\r\n\f\r\nSeite 2\r\n"},
      {"tab, ESC and bare LF dropped",
       "A\tB\x1b"
       "C\nD\r\n",
       "ABCD\r\n"},
      {"only the LF after a CR is skipped", "A\rB\r\n", "A\r\nB\r\n"},
      {"code page bytes and DEL kept", "\x84\x94\x81\x7f\r\n", "\x84\x94\x81\x7f\r\n"},
      {"no line end at the end", "Ende", "Ende"},
      {"empty file", "", ""},
  };
  for (const auto& c : cases) {
    Launcher l;
    l.print("Anleitg.txt", c.file);
    EXPECT_EQ(l.m.printed(), c.printed) << c.what;
    // The empty file counts as a job as well.
    EXPECT_EQ(l.m.printer.jobsEnded(), 1) << c.what;
  }
}

TEST(PrintTextFile, ALineEndSplitBetweenTwoBlocksStaysOneLineEnd) {
  Launcher l;
  std::string file(4999, 'x');
  file += "\r\ny\r\n";  // CR is the last byte of the first 5000-byte block
  // 5004 bytes come before this run, so it also crosses the next block boundary at 10000 and has
  // to come out as one unbroken line.
  file += std::string(6000, 'z') + "\r\n";
  l.print("ANLEITG.TXT", file);  // found in any letter case
  const std::string expected = std::string(4999, 'x') + "\r\ny\r\n" + std::string(6000, 'z') + "\r\n";
  EXPECT_EQ(l.m.printed(), expected);
  EXPECT_EQ(l.m.printer.jobsEnded(), 1);
}

TEST(PrintTextFile, AMissingFilePrintsNothingAndIsNotCreated) {
  Launcher l;
  launcher::printTextFile(l.state, "KATALOG");
  EXPECT_TRUE(l.m.printed().empty());
  EXPECT_FALSE(std::filesystem::exists(l.m.dir() / "KATALOG.txt"));
  EXPECT_EQ(l.m.console.screen().rowText(25), std::string(80, ' '));  // and says nothing
}

TEST(LauncherMenu, ShowsTheItemsAndIgnoresEveryOtherKey) {
  Launcher l;
  l.m.writeFile(l.m.dir() / "Anleitg.txt", "Anleitung\r\n");
  l.m.writeFile(l.m.dir() / "KATALOG.txt", "Katalog\r\n");
  for (const Key key : {Key::scan(scan::f1), Key::scan(scan::f10), Key::scan(scan::alt1), Key::character(27),
                        Key::character(13), Key::character('3'), Key::character('9'), Key::character('x')})
    l.m.console.press(key);
  l.run("120");
  const auto& waits = l.m.console.screensAtKeyWaits();
  // Eight ignored keys and the three of "120" make eleven waits. waits[8] is the one at which "1"
  // is read, with all the ignored keys behind it.
  ASSERT_EQ(waits.size(), 11u);
  const auto& menu = waits.front();
  const std::pair<int, std::string> items[] = {{17, "1. Anleitung ausdrucken     (9 Seiten)"},
                                               {18, "2. Gesamtkatalog ausdrucken (9 Seiten)"},
                                               {20, "4. Programm auf Festplatte installieren"},
                                               {21, "5. Programm starten"},
                                               {22, "0. zum DOS"}};
  for (const auto& [row, text] : items) {
    // Columns count from 1: after 14 blanks the item's number stands in column 15 and its text
    // begins in column 18, which are the two cells checked for colour below.
    EXPECT_EQ(trimmed(menu.rowText(row)), std::string(14, ' ') + text) << row;
    EXPECT_EQ(menu.at(row, 15).foreground, 0) << row;
    EXPECT_EQ(menu.at(row, 15).background, 7) << row;
    EXPECT_EQ(menu.at(row, 18).foreground, 7) << row;
    EXPECT_EQ(menu.at(row, 18).background, 0) << row;
  }
  EXPECT_EQ(trimmed(menu.rowText(25)), std::string(13, ' ') + " Bitte wählen (0-5)");
  EXPECT_EQ(menu.at(25, 15).foreground, 15);
  // The ignored keys changed nothing; 1 and 2 each printed one job and kept the menu.
  EXPECT_EQ(waits[8].rowText(17), menu.rowText(17));
  EXPECT_EQ(l.m.printed(), "Anleitung\r\nKatalog\r\n");
  EXPECT_EQ(l.m.printer.jobsEnded(), 2);
  EXPECT_EQ(waits.back().rowText(25), menu.rowText(25));
  // "0." leaves a cleared screen in light grey on black.
  for (int row : {1, 17, 25}) EXPECT_EQ(trimmed(l.m.console.screen().rowText(row)), "") << row;
  // This cell was light grey behind the number of item 1, so blank text alone would not prove that
  // the colours were cleared too.
  EXPECT_EQ(l.m.console.screen().at(17, 15).background, 0);
  EXPECT_EQ(l.m.console.screen().foreground(), 7);
}

// The hint names the command for drive C, the installed program's from
// PATH when start lies in an installation, and says first when nothing is
// installed there yet.
TEST(LauncherMenu, StartHintTellsTheCommandAndEnds) {
  struct Case {
    bool installedOnC;
    bool linked;
    std::vector<std::string> rows;  // 17 to 19
    std::string command;
  };
  const Case cases[] = {
      {true,
       false,
       {"", "Sie können das Formularprogramm jederzeit von der Kommandozeile aus", "folgendermaßen starten :"},
       " && ./belegix"},
      {true,
       true,
       {"", "Sie können das Formularprogramm jederzeit von der Kommandozeile aus", "folgendermaßen starten :"},
       " && belegix"},
      {false,
       true,
       {"Auf Laufwerk C ist das Formularprogramm noch nicht installiert. Nach der",
        "Installation (Punkt 4.) können Sie es jederzeit von der Kommandozeile aus", "folgendermaßen starten :"},
       " && belegix"},
  };
  // The wording depends on installedOnC and the command on linked. The fourth pairing, neither of
  // them, is covered by the hint in MenuMessageEndAndHint.
  for (const auto& c : cases) {
    Launcher l;
    if (c.installedOnC) {
      fs::create_directories(l.m.dir('C') / "FORMHD");
      l.m.writeFile(l.m.dir('C') / "FORMHD" / "FORMNAM.DAT", std::string(25, ' '));
    }
    // Has to be set before run, as the launcher builds the hint while it runs.
    if (c.linked) l.state.installation = l.m.root.path() / "share" / "belegix";
    l.run("5");
    const auto& screen = l.m.console.screen();
    for (int row = 17; row <= 19; ++row)
      EXPECT_EQ(trimmed(screen.rowText(row)), c.rows[static_cast<std::size_t>(row - 17)]) << row;
    // Holds only while the temporary path is short and plain: a row over 80 columns would be cut
    // at the path's start, and a path with blanks would be quoted.
    EXPECT_EQ(trimmed(screen.rowText(20)), "cd " + (l.m.dir('C') / "FORMHD").string() + c.command);
    EXPECT_EQ(trimmed(screen.rowText(16)), "");
    EXPECT_EQ(screen.at(20, 1).foreground, 15);
    EXPECT_EQ(screen.foreground(), 7);
    EXPECT_TRUE(l.m.printed().empty());
  }
}

// The launcher's screens whole: the menu, a printer message over it, the
// screen left at "0." and the hint of "5.".
TEST(LauncherScreens, MenuMessageEndAndHint) {
  Launcher l;
  l.m.writeFile(l.m.dir() / "Anleitg.txt", "Seite\r\n");
  l.m.printer.injectNotReady(1);
  // "1" starts the print job, the blank answers the printer message and "0" ends, which gives
  // three waits: menu, message, menu.
  l.run("1 0");
  const auto& waits = l.m.console.screensAtKeyWaits();
  ASSERT_EQ(waits.size(), 3u);
  std::map<int, std::string> menu = {{4, "            ╔════════════════════════════════════════════════════╗"},
                                     {5, "            ║                   B E L E G I X                    ║"},
                                     {6, "            ║   Formulare entwerfen, ausfüllen und drucken       ║"},
                                     {7, "            ║                                                    ║"},
                                     {8, "            ║   Anleitung, Katalog und Installation              ║"},
                                     {9, "            ╚════════════════════════════════════════════════════╝"},
                                     {17, "              1. Anleitung ausdrucken     (9 Seiten)"},
                                     {18, "              2. Gesamtkatalog ausdrucken (9 Seiten)"},
                                     {20, "              4. Programm auf Festplatte installieren"},
                                     {21, "              5. Programm starten"},
                                     {22, "              0. zum DOS"}};
  // i: the item's number, g: its text.
  std::vector<testing_support::ColourRun> runs;
  // Runs colour blank cells too. Item 1 has 38 characters and so ends in column 52, but the run of
  // "0. zum DOS" goes on to 33 although its text ends in 24.
  for (const auto& [row, lastColumn] : {std::pair{17, 52}, {18, 52}, {20, 53}, {21, 33}, {22, 33}}) {
    runs.push_back({row, 15, 16, 'i'});
    runs.push_back({row, 17, lastColumn, 'g'});
  }
  menu[25] = "              Bitte wählen (0-5)";
  launcher_testing::expectScreen(waits[0], {menu, 'w', runs});
  // The message replaces the prompt in the same row, so the menu picture is reused with row 25
  // changed. Its colour fills all 80 columns, past the end of the text.
  menu[25] = "Drucker ist nicht bereit ! Bitte Fehler beseitigen und Taste drücken !";
  runs.push_back({25, 1, 80, 'm'});
  // The result may be empty, so it is asserted before it is dereferenced.
  const auto message = firstShowing(waits, 25, "Drucker");
  ASSERT_TRUE(message);
  launcher_testing::expectScreen(waits[*message], {menu, 'w', runs});
  launcher_testing::expectScreen(l.m.console.screen(), {{}, 'g', {}});

  // A new machine has nothing on drive C and no installation path, hence the longer wording
  // together with "./belegix".
  Launcher hint;
  hint.run("5");
  launcher_testing::expectScreen(hint.m.console.screen(),
                                 {{{17, "Auf Laufwerk C ist das Formularprogramm noch nicht installiert. Nach der"},
                                   {18, "Installation (Punkt 4.) können Sie es jederzeit von der Kommandozeile aus"},
                                   {19, "folgendermaßen starten :"},
                                   {20, "cd " + (hint.m.dir('C') / "FORMHD").string() + " && ./belegix"}},
                                  'w',
                                  {}});
}

TEST(LauncherMenu, APrinterNotReadyIsReportedRetriedAfterAKeyAndTheMenuComesBack) {
  Launcher l;
  l.m.writeFile(l.m.dir() / "Anleitg.txt", "Seite\r\n\f");
  l.m.printer.injectNotReady(1);
  l.run("1 0");  // the blank is the key after the message
  const auto& waits = l.m.console.screensAtKeyWaits();
  ASSERT_EQ(waits.size(), 3u);
  const auto message = firstShowing(waits, 25, "Drucker");
  ASSERT_TRUE(message);
  EXPECT_NE(waits[*message].rowText(25).find("Drucker ist nicht bereit !"), std::string::npos);
  // The wait right after the message has to show the prompt again, so a single key both dismisses
  // the message and leads back to the menu.
  EXPECT_EQ(trimmed(waits.at(*message + 1).rowText(25)), std::string(13, ' ') + " Bitte wählen (0-5)");
  // The text appears once and in one job: the retry neither loses nor repeats the line that met
  // the printer not ready.
  EXPECT_EQ(l.m.printed(), "Seite\r\n\f\r\n");
  EXPECT_EQ(l.m.printer.jobsEnded(), 1);
}

}  // namespace

namespace {

// Drive C in a directory of the given name; the command row of its start.
std::string commandRowFor(const std::string& directoryName) {
  DiskTestMachine m;
  const fs::path directory = m.root.path() / directoryName;
  platform::PosixFileSystem disk(m.dir(), {{'C', directory}});
  launcher::LauncherState state{m.console, disk, m.printer, m.root.path() / "prog"};
  // The drive is asked for in lower case although it is mapped as 'C'.
  return platform::fromCp437(launcher::startCommandRow(state, 'c'));
}

TEST(StartCommand, ALongPathGivesWayAtItsStartAndAnOddOneIsQuoted) {
  // These 81 characters exceed the row by themselves, so the path is cut however short the
  // temporary directory's name is.
  const std::string deep = std::string(40, 'a') + "/" + std::string(40, 'b');
  const std::string longRow = commandRowFor(deep);
  EXPECT_EQ(longRow.size(), 80u);
  EXPECT_EQ(longRow.rfind("cd ...", 0), 0u) << longRow;
  // "cd " and the command take 16 of the 80 columns, leaving 64 for the path: three dots and its
  // last 61 characters. The end stays whole, as it names the directory to change to.
  EXPECT_EQ(longRow.substr(longRow.size() - 28), std::string(8, 'b') + "/FORMHD && ./belegix") << longRow;

  // The blanks force quotes, which count towards the 80 columns and leave 62 for the path. The
  // dots stand inside the quotes, and the closing quote comes before the command.
  const std::string longQuoted = commandRowFor(std::string(40, 'a') + "/" + std::string(40, ' '));
  EXPECT_EQ(longQuoted.size(), 80u);
  EXPECT_EQ(longQuoted.rfind("cd '...", 0), 0u) << longQuoted;
  EXPECT_EQ(longQuoted.substr(longQuoted.size() - 29), std::string(8, ' ') + "/FORMHD' && ./belegix") << longQuoted;

  const std::string quoted = commandRowFor("Meine Formulare");
  EXPECT_EQ(quoted.rfind("cd '", 0), 0u) << quoted;
  // What precedes the directory's name depends on the temporary path, so only the two ends of the
  // row are compared.
  EXPECT_EQ(quoted.substr(quoted.size() - 37), "/Meine Formulare/FORMHD' && ./belegix") << quoted;
}

}  // namespace

/*
 * Drives the start menu on a scripted test machine and checks the screen, the colours and the
 * program state it leaves. Keys are queued on the console first; runStartMenu then draws the menu,
 * takes its keys and returns true to go on or false to end the program. The console keeps a
 * picture of the screen at each wait for a key, so screens that are gone by the return can still
 * be examined. An empty key queue afterwards shows that the items took exactly the keys meant for
 * them.
 */
#include "program/start_menu.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "frame/text.h"
#include "support/header_option_names.h"
#include "support/screen_picture.h"
#include "support/test_machine.h"

namespace program {
namespace {

using frame::ColourScheme;
using frame::cp;
using frame::DesignerState;
using frame::FormHeader;
using frame::PageBuffer;
using frame::PageView;
using frame::ProgramState;
using platform::Key;
using testing_support::ColourKey;
using testing_support::colourMap;
using testing_support::ColourRun;
using testing_support::firstShowing;
using testing_support::mapOf;
using testing_support::screenText;
using testing_support::TestMachine;
using testing_support::textOf;

class StartMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six different colours, so a part drawn in another part's colour shows up in the colour map.
    state().colours = ColourScheme{1, 14, 11, 7, 3, 15};
  }
  // A reference into the machine: what a test sets here is what the menu works on.
  ProgramState& state() { return *machine.state; }
  TestMachine machine;
};

TEST_F(StartMenuTest, TheMenuScreenWholeWithItsColours) {
  drawStartMenu(state());
  const auto& c = state().colours;
  const platform::Screen& screen = machine.console.screen();

  // The whole screen is compared, so stray text on a row not listed fails as well.
  EXPECT_EQ(screenText(screen), textOf({
                                    {13, "              Startmenü :"},
                                    {14, "              ═══════════"},
                                    {16, "              1. Formular ausfüllen"},
                                    {17, "              2. Formular entwerfen"},
                                    {18, "              3. Formular ändern"},
                                    {19, "              4. Formular duplizieren"},
                                    {20, "              5. Formular löschen"},
                                    {21, "              9. Druckertreiber/Bildschirmfarben ändern"},
                                    {22, "              0. Programmende, zurück zum Betriebssystem"},
                                    {25, "              Bitte wählen !"},
                                }));
  // n: normal text, f: the title in the frame colour, i: inverse (the item
  // digits and the prompt row).
  const ColourKey key = {
      {'n', {c.formText, c.background}}, {'f', {c.frameColour, c.background}}, {'i', {c.background, c.formText}}};
  // Each run is row, first column, last column and key letter. The title "Startmenü :" has 11
  // characters after 14 blanks, hence columns 15 to 25.
  std::vector<ColourRun> runs = {{13, 15, 25, 'f'}, {14, 15, 25, 'f'}, {25, 1, 80, 'i'}};
  // Columns 15 and 16 hold the digit and its full stop on each of the seven item rows.
  for (int row = 16; row <= 22; ++row) runs.push_back({row, 15, 16, 'i'});
  EXPECT_EQ(colourMap(screen, key), mapOf('n', runs));
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(StartMenuTest, EveryCallResetsTheFormStateToANewForm) {
  auto& s = state();
  // Everything from here to the key is set away from its initial value; a field already at that
  // value would pass without any reset.
  s.header.formName = cp("Rechnung 1990   ");
  s.header.pageCount = 4;
  s.header.macroLabel[2] = cp("Anrede     ");
  s.header.macroText[5] = std::string(50, 'x');
  s.header.paperHeightMm = 297;
  s.header.pitch = frame::Pitch::elite;
  s.header.rowsPerPage = 70;
  s.header.recordLength = 42;
  s.pageBuffer.setRow(7, "text");
  s.currentPage = 3;
  s.pageView = PageView{5, 6, 7, 8};
  s.designer = DesignerState{2, 2, 4, 'l'};
  s.editor.insertMode = frame::InsertMode::on;
  s.dataDrive = 'B';
  // A key that is no menu item: the call returns right after the reset, and no item can change the
  // state again.
  machine.console.type("x");
  EXPECT_TRUE(runStartMenu(s));

  FormHeader fresh;
  fresh.recordLength = 42;  // not one of the reset fields
  EXPECT_EQ(s.header, fresh);
  EXPECT_EQ(s.pageBuffer, PageBuffer{});
  EXPECT_EQ(s.currentPage, 1);
  // A sum stands for the four fields: 5, 6, 7 and 8 went in as 26, and 1 in each gives 4.
  EXPECT_EQ(s.pageView.topRow + s.pageView.cursorRow + s.pageView.cursorColumn + s.pageView.viewRow, 4);
  EXPECT_EQ(s.designer.doubleLineToggle, 1);
  EXPECT_EQ(s.designer.singleLineToggle, 1);
  EXPECT_EQ(s.designer.symbolIndex, 0);
  EXPECT_EQ(s.designer.lastDirection, 'r');
  EXPECT_EQ(s.editor.insertMode, frame::InsertMode::off);
  EXPECT_EQ(s.dataDrive, ' ');
  // The comparison with a fresh header would follow a changed default; this one pins the values
  // themselves.
  EXPECT_EQ(std::tuple(s.header.feedMode, s.header.initPrinter, s.header.paperEndSensorOff, s.header.formFeedAfter,
                       s.header.printQuality, s.header.pitch),
            std::tuple(frame::FeedMode::singleSheets, frame::YesNo::yes, frame::YesNo::no, frame::YesNo::no,
                       frame::PrintQuality::draft, frame::Pitch::pica));
}

TEST_F(StartMenuTest, KeysThatAreNoMenuDigitReturnWithTheMenuUnchanged) {
  drawStartMenu(state());
  // A copy, not a reference: the console's screen is drawn on again by each run below.
  const platform::Screen menu = machine.console.screen();
  // 6 and 8 are digits without an item; 27 and 13 are Esc and Enter as characters, and the scan
  // keys have no character at all.
  const Key keys[] = {Key::character('a'), Key::character('6'), Key::character('8'), Key::character(' '),
                      Key::character(27),  Key::character(13),  Key::scan(platform::scancode::up),
                      Key::scan(platform::scancode::f1), Key::scan(120)};
  // One key per run. The emptied queue shows that the key was taken and not left for the next run,
  // whose checks it would upset.
  for (const Key key : keys) {
    machine.console.press(key);
    EXPECT_TRUE(runStartMenu(state()));
    EXPECT_EQ(machine.console.keysLeft(), 0u);
    EXPECT_EQ(testing_support::screenText(machine.console.screen()), testing_support::screenText(menu)) << key.code;
    EXPECT_EQ(testing_support::colourCodes(machine.console.screen()), testing_support::colourCodes(menu)) << key.code;
  }
}

TEST_F(StartMenuTest, ItemNineIgnoresAllButOneTwoAndEsc) {
  machine.console.type("9");
  // 0 and 3 are items of the start menu, yet here they must do as little as the letters and the
  // blank.
  machine.console.type("xa0 3");
  machine.console.pressScan(platform::scancode::f2).pressScan(platform::scancode::down);
  machine.console.pressChar(27);
  EXPECT_TRUE(runStartMenu(state()));
  EXPECT_EQ(machine.console.keysLeft(), 0u);
  const auto& screens = machine.console.screensAtKeyWaits();
  ASSERT_GE(screens.size(), 2u);
  // The wait after the start menu's is item nine's.
  const auto menu = firstShowing(screens, 25, std::string(14, ' ') + "Bitte wählen !");
  ASSERT_TRUE(menu);
  // Ignored keys cause further waits with the same question, so the picture is found by its place
  // after the menu and not by counting from the end.
  const auto& asked = screens.at(*menu + 1);
  EXPECT_EQ(platform::fromCp437(asked.bytes(25, 1, 80)),
            "ESC=Abbruch  1.Druckertreiber ändern   2.Bildschirmfarben ändern    1/2 eingeben");
  EXPECT_EQ(asked.rowText(24), std::string(80, ' '));
  // ESC leaves row 25 blank in the normal colours.
  EXPECT_EQ(machine.row(25), std::string(80, ' '));
  EXPECT_EQ(machine.console.screen().at(25, 1).background, state().colours.background);
}

TEST_F(StartMenuTest, ItemNineTwoRunsTheColourSetUp) {
  // The colour set-up's hint waits for a key; ESC and "n" leave it unsaved.
  machine.console.type("9").type("q").type("2").type("x").pressChar(27).type("n");
  EXPECT_TRUE(runStartMenu(state()));
  EXPECT_EQ(machine.console.keysLeft(), 0u);
  const auto& screens = machine.console.screensAtKeyWaits();
  ASSERT_GE(screens.size(), 4u);
  const auto colourSetUp = firstShowing(screens, 24, "Bitte wählen Sie mit den CURSOR-Tasten");
  ASSERT_TRUE(colourSetUp);
  // The hint lies over a set-up screen that is already drawn, so one picture shows both.
  EXPECT_EQ(platform::fromCp437(screens[*colourSetUp].bytes(8, 1, 17)), "Gesamter Bereich:");
}

TEST_F(StartMenuTest, ItemNineOneRunsThePrinterAdaptation) {
  // Printer kind 3, then ESC at the first field and Enter through the other
  // 24 fields of the first screen, ESC at its check: nothing is saved.
  machine.console.type("9").type("1").type("3").pressChar(27);
  for (int field = 2; field <= 25; ++field) machine.console.type("\r");
  machine.console.pressChar(27);
  EXPECT_TRUE(runStartMenu(state()));
  EXPECT_EQ(machine.console.keysLeft(), 0u);
  const auto& screens = machine.console.screensAtKeyWaits();
  ASSERT_GE(screens.size(), 3u);
  const auto printerKinds = firstShowing(screens, 25, " Welche Druckerart");
  ASSERT_TRUE(printerKinds);
  // The third argument is a length, not a last column: 24 characters from column 10 on.
  EXPECT_EQ(platform::fromCp437(screens[*printerKinds].bytes(14, 10, 24)), "3. Typenraddrucker (TRD)");
  // The chosen kind stays in the running state although nothing was saved.
  EXPECT_EQ(state().printerProfile.printerType, "TRD");
  // Numeric input switched on for a field must not outlast the adaptation, or later fields would
  // inherit it.
  EXPECT_FALSE(state().editor.numericInput);
}

// A drive without forms (no form directory, or one that lists none) is
// named on row 25 by the items that choose a form, instead of a prompt for
// a number nothing answers; a key returns to the start menu.
TEST_F(StartMenuTest, ItemsThatChooseAFormTellADriveWithoutForms) {
  // Item 2 is left out because it designs a new form and has none to choose.
  for (const char item : {'1', '3', '4', '5'}) {
    for (const char drive : {'b', 'D'}) {
      // A new machine for each pair, so that the count of waits below starts at zero.
      TestMachine m;
      // Drive b stays without a directory file, typed in lower case; D gets one of 25 bytes that
      // lists nothing. Both must give the same hint.
      if (drive == 'D') m.writeFile(m.dir('D') / "FORMNAM.DAT", "0" + std::string(24, ' '));  // a head, no entries
      m.console.type(std::string{item, drive, 'x'});
      EXPECT_TRUE(runStartMenu(*m.state)) << item << drive;
      EXPECT_EQ(m.console.keysLeft(), 0u) << item << drive;
      const auto& waits = m.console.screensAtKeyWaits();
      // The menu, the drive question and the hint; a fourth wait would be the prompt for a form
      // number.
      ASSERT_EQ(waits.size(), 3u) << item << drive;
      // The hint names the drive in upper case however it was typed. The inner cast is needed
      // because toupper is undefined for negative char values.
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
      // The drive question is answered by the hint.
      const auto asked = firstShowing(waits, 25, "ESC=Abbruch  In welchem Disk-Laufwerk");
      ASSERT_TRUE(asked) << item << drive;
      const auto& hint = waits.at(*asked + 1);
      EXPECT_EQ(platform::fromCp437(hint.bytes(25, 1, 80)),
                "Keine Formulare auf " + std::string(1, letter) +
                    ": - Beispiele mit »start« installieren !  Taste drücken !  ")
          << item << drive;
      // The remainder keeps the low four bits, so 10 and 26 would both count as this colour.
      EXPECT_EQ(hint.at(25, 1).foreground % 16, 10) << "warning colours";
      EXPECT_EQ(m.row(25), std::string(80, ' ')) << item << drive;
    }
  }
  // A form directory that could not be read is no empty one: after ESC at
  // the disk message the menu comes back without the hint.
  TestMachine m;
  m.writeFile(m.dir('A') / "FORMNAM.DAT", std::string(75, '1'));
  // The directory file exists, but reading it fails, which sets this case apart from the two
  // drives above.
  m.dos.injectFault(platform::FileOperation::read, platform::DosError::diskError, 100);
  m.console.type("1a").pressChar(27);
  EXPECT_TRUE(runStartMenu(*m.state));
  EXPECT_EQ(m.console.keysLeft(), 0u);
  const auto& waits = m.console.screensAtKeyWaits();
  EXPECT_NE(waits.back().rowText(25).find("Diskettenfehler !"), std::string::npos) << waits.back().rowText(25);
  // Looks at each wait and not just the last, since the hint could have come and gone in between.
  for (const auto& screen : waits) EXPECT_EQ(screen.rowText(25).find("Keine Formulare"), std::string::npos);
}

TEST_F(StartMenuTest, ItemZeroEndsWithTheScreenClearedInWhiteOnBlack) {
  machine.console.type("0");
  EXPECT_FALSE(runStartMenu(state()));
  const platform::Screen& screen = machine.console.screen();
  EXPECT_EQ(screenText(screen), textOf({}));
  // With no runs listed, each cell must be 15 on 0. The fixture sets no colour to 0, so the black
  // does not come from the scheme.
  EXPECT_EQ(colourMap(screen, {{'w', {15, 0}}}), mapOf('w', {}));
}

}  // namespace
}  // namespace program

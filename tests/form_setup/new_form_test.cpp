/*
 * Plays the creation of a form from start to end with queued keys, either through item "2" of the
 * start menu or by calling createNewForm directly. Script holds the key sequence of each dialog,
 * and the tests string these together in the order the program asks: form dialog, printer
 * settings, raster question, macro keys. Checks then look at the files on drive A, the printer
 * output, the state and the screens recorded at key waits. Tests that run several cases build a
 * fresh machine for each, so files from one case cannot hide a failure in the next.
 */
#include "form_setup/new_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/text.h"
#include "printing/control_codes.h"
#include "printing/profile_fixture.h"
#include "printing/raster_print.h"
#include "program/start_menu.h"
#include "storage/form_header.h"
#include "support/test_machine.h"
#include "support/write_faults.h"

namespace form_setup {
namespace {

using frame::cp;
using frame::padded;
using testing_support::TestMachine;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

// The steps of item "2." as keys, for a form on drive A with 2 pages, kind
// 1, the proposed printer settings of a 9-pin printer and no raster.
struct Script {
  platform::HeadlessConsole& keys;
  void field(const std::string& text) { keys.type(text).pressChar(kEnter); }
  // The answers are name, drive, page count and kind, then "j" to confirm. Tests rely on these
  // values: 2 pages give the layout size, and the name leads to the base name rechn1.
  void formDialog() {
    field("Rechnung 1990");
    field("a");
    field("2");
    field("1");
    keys.pressChar('j');
  }
  // Height, width, feed, reset, paper end, form feed, quality, spacing,
  // reverse feed: wide paper asks no pitch.
  void printerSettings() {
    // Enter accepts the proposed value, so nine of them leave the settings as proposed. A question
    // added to this dialog would shift the keys that follow it.
    for (int question = 0; question < 9; ++question) keys.pressChar(kEnter);
    keys.pressChar('j');
  }
  // The raster looks at the keyboard once per printed row.
  void rasterRows(int rows) { keys.idle(rows); }
  void macroKeys() {
    for (int field = 0; field < 12; ++field) keys.pressChar(kEnter);
    keys.pressChar('j');
  }
};

class NewFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six different values, so that a colour taken from the wrong member shows up in the attribute
    // checks, such as foreground 14 on background 1.
    state().colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    state().printerProfile = printing_test::epsonProfile("009");
    program::resetFormState(state(), state());
  }
  frame::ProgramState& state() { return *machine.state; }
  platform::HeadlessConsole& keys() { return machine.console; }
  std::string fileOnA(const std::string& name) const { return machine.readFile(machine.dir('A') / name); }
  bool driveAIsEmpty() const { return machine.entries(machine.dir('A')).empty(); }
  TestMachine machine;
  // Must stay declared after machine: members are initialised in order of declaration, and script
  // keeps a reference to the console inside machine.
  Script script{machine.console};
};

TEST_F(NewFormTest, ItemTwoCreatesTheFilesByteForByteAndShowsPageOne) {
  keys().pressChar('2');
  script.formDialog();
  script.printerSettings();
  keys().pressChar('n');  // no raster
  script.macroKeys();
  keys().pressChar(kEsc).pressChar('j');  // leaves the designer
  EXPECT_TRUE(program::runStartMenu(state()));
  EXPECT_EQ(keys().keysLeft(), 0u);

  // Directory: counter 1, count 1, then the entry of list number 1.
  EXPECT_EQ(fileOnA("FormNam.dat"),
            "1" + std::string(9, ' ') + "1" + std::string(14, ' ') + "Rechnung 1990   rechn1   ");

  frame::FormHeader expected;
  expected.formName = padded("Rechnung 1990", 16);
  expected.pageCount = 2;
  // 305 / 25.4 * 6 = 72.05 lines, which gives 72 rows.
  expected.rowsPerPage = 72;  // 305 mm at 1/6 inch
  expected.columnsPerRow = 77;
  expected.recordLength = 22;
  const std::string header = fileOnA("rechn1.DAT");
  // Checked first because substr throws if its start lies beyond the end of the string, as offset
  // 416 would in a header cut short.
  ASSERT_EQ(header.size(), 500u);
  EXPECT_EQ(header, storage::buildHeaderBlock(expected));
  // The comparison above relies on buildHeaderBlock for both sides of the format; the literal
  // bytes here and below catch a change of the format itself.
  EXPECT_EQ(header.substr(0, 50), "Rechnung 1990           2 E0D30521000P1727712JNN0 ");
  EXPECT_EQ(header.substr(416, 84), std::string(73, ' ') + "22       \r\n");
  // Two pages of 72 rows by 77 columns are 11088 blanks, with no line ends between the rows.
  EXPECT_EQ(fileOnA("rechn1.TXT"), std::string(2 * 72 * 77, ' '));
  EXPECT_EQ(machine.entries(machine.dir('A')), (std::vector<std::string>{"FormNam.dat", "rechn1.DAT", "rechn1.TXT"}));
  // Answering "n" to the raster question must leave the printer alone, its set-up included.
  EXPECT_TRUE(machine.printed().empty());

  // The designer showed page 1 (the screen before ESC).
  const auto& designer = keys().screensAtKeyWaits().back();
  EXPECT_EQ(designer.bytes(1, 1, 3), cp("S.║"));
  EXPECT_EQ(designer.bytes(2, 1, 1), "1");
}

TEST_F(NewFormTest, TheNewFormStateIsLeftForTheDesigner) {
  script.formDialog();
  script.printerSettings();
  keys().pressChar('n');
  script.macroKeys();
  // Text of an earlier form in the buffer; it has to be cleared, or the new form would open with
  // row 5 filled.
  state().pageBuffer.setRow(5, "left over");
  ASSERT_TRUE(createNewForm(state()));
  EXPECT_EQ(state().currentPage, 1);
  EXPECT_EQ(state().listNumber, 1);
  EXPECT_EQ(state().formBaseName, "rechn1");
  EXPECT_EQ(state().pageBuffer, frame::PageBuffer{});
  // The wait message of the macro dialog stays up while the files are made.
  EXPECT_EQ(machine.text(25, 28, 25), "B I T T E   W A R T E N !");
}

TEST_F(NewFormTest, LeavingAnyStepReturnsWithNothingWritten) {
  // Each case queues valid answers up to one step and leaves there, so the steps before it have
  // run completely when the drive is checked.
  const struct {
    const char* step;
    void (*keys)(Script&);
  } cases[] = {
      {"form dialog", [](Script& s) { s.keys.type("Name").pressChar(kEsc); }},
      {"printer settings",
       [](Script& s) {
         s.formDialog();
         s.keys.pressChar(kEnter).pressChar(kEnter).pressChar(kEsc);
       }},
      {"macro keys",
       [](Script& s) {
         s.formDialog();
         s.printerSettings();
         s.keys.pressChar('n');
         s.field("Anrede");
         s.keys.pressChar(kEsc);
       }},
      {"raster menu 0",
       [](Script& s) {
         s.formDialog();
         s.printerSettings();
         s.keys.pressChar('j');
         // The raster runs before its menu appears, so the 72 looks at the keyboard must be queued
         // ahead of the "0" that answers the menu.
         s.rasterRows(72);
         s.keys.pressChar('0');
       }},
      {"printer settings of raster menu 3",
       [](Script& s) {
         s.formDialog();
         s.printerSettings();
         s.keys.pressChar('j');
         s.rasterRows(72);
         s.keys.pressChar('3').pressChar(kEsc);
       }},
  };
  for (const auto& c : cases) {
    TestMachine fresh;
    fresh.state->printerProfile = printing_test::epsonProfile("009");
    Script steps{fresh.console};
    fresh.console.pressChar('2');
    c.keys(steps);
    // The result is true here as well as after a completed form, so it does not tell the two
    // apart; the empty drive does.
    EXPECT_TRUE(program::runStartMenu(*fresh.state)) << c.step;
    EXPECT_EQ(fresh.console.keysLeft(), 0u) << c.step;
    EXPECT_TRUE(fresh.entries(fresh.dir('A')).empty()) << c.step;
  }
}

TEST_F(NewFormTest, RasterQuestionAndMenu) {
  script.formDialog();
  script.printerSettings();
  keys().pressChar('x');  // anything but n prints the raster
  script.rasterRows(72);
  keys().pressChar('2');  // once more, then on
  script.rasterRows(72);
  script.macroKeys();
  ASSERT_TRUE(createNewForm(state()));
  const auto& waits = keys().screensAtKeyWaits();
  // The loop has no break, so the last matching screen is kept. The pointer stays valid because
  // this console records no further key waits after the call.
  const platform::Screen* questionScreen = nullptr;
  for (const auto& screen : waits)
    if (screen.bytes(25, 1, 10) == "Raster zur") questionScreen = &screen;
  ASSERT_NE(questionScreen, nullptr);
  EXPECT_EQ(platform::fromCp437(questionScreen->bytes(25, 1, 75)),
            "Raster zur Ermittlung der Druckstellen ausdrucken ?   Ja oder Nein eingeben");
  // The 51 columns of the question and three blanks put "J" in column 55 and "N" in column 63.
  // These two letters stand out from the inverse text around them.
  EXPECT_EQ(questionScreen->at(25, 55).foreground, 14);  // "J"
  EXPECT_EQ(questionScreen->at(25, 55).background, 1);
  EXPECT_EQ(questionScreen->at(25, 56).foreground, 1);  // "a oder " inverse
  EXPECT_EQ(questionScreen->at(25, 56).background, 7);
  EXPECT_EQ(questionScreen->at(25, 63).foreground, 14);  // "N"
  EXPECT_EQ(questionScreen->at(25, 64).background, 7);

  const platform::Screen* menu = nullptr;
  for (const auto& screen : waits)
    if (screen.bytes(10, 25, 2) == "1.") menu = &screen;
  ASSERT_NE(menu, nullptr);
  const struct {
    int row, column;
    const char* text;
  } items[] = {{10, 25, "1. weiter im Programm"},
               {12, 25, "2. weiterer Raster-Ausdruck"},
               {14, 25, "3. Druckereinstellungen  ändern"},
               {15, 27, " anschließend Raster-Ausdruck"},
               {18, 25, "0. Abbruch (Neustart)"}};
  // The text is converted to code page 437 first, so that its size counts screen columns: "ä" and
  // "ß" are one byte there but two in UTF-8.
  for (const auto& item : items)
    EXPECT_EQ(menu->bytes(item.row, item.column, static_cast<int>(cp(item.text).size())), cp(item.text));
  EXPECT_EQ(menu->at(10, 25).background, 7);  // numbers inverse
  EXPECT_EQ(menu->at(10, 28).background, 1);  // texts normal

  // Two print runs of the form's set-up and its raster.
  TestMachine reference;
  reference.state->printerProfile = state().printerProfile;
  reference.state->header = state().header;
  reference.console.idle(72);
  printing::printerSetUp(*reference.state, reference.state->header);
  printing::rasterPrint(*reference.state, reference.state->header);
  // An empty reference would let the comparison below pass with nothing printed at all.
  ASSERT_FALSE(reference.printed().empty());
  // One run comes from the question and one from menu item 2, and each includes the printer
  // set-up.
  EXPECT_EQ(machine.printed(), reference.printed() + reference.printed());
  EXPECT_EQ(fileOnA("rechn1.TXT").size(), 2u * 72u * 77u);
}

TEST_F(NewFormTest, MenuItemThreeAsksThePrinterSettingsAgainBeforeTheRaster) {
  script.formDialog();
  script.printerSettings();
  keys().pressChar('j');
  script.rasterRows(72);
  keys().pressChar('3');
  // Height 210 mm this time: 50 rows.
  keys().pressScan(platform::scancode::home).type("210").pressChar(kEnter);
  for (int question = 0; question < 8; ++question) keys().pressChar(kEnter);
  keys().pressChar('j');
  // The second raster follows the new height, so it looks at the keyboard 50 times instead of 72.
  script.rasterRows(50);
  script.macroKeys();
  ASSERT_TRUE(createNewForm(state()));
  // 210 / 25.4 * 6 = 49.6, so the row count is rounded to the nearest line and not cut off to 49.
  EXPECT_EQ(state().header.rowsPerPage, 50);
  EXPECT_EQ(fileOnA("rechn1.TXT").size(), 2u * 50u * 77u);
}

TEST_F(NewFormTest, TooLittleFreeSpaceWarnsAndCreationGoesOn) {
  // (2 + 2 pages) x 72 x 77 + 1000
  frame::FormHeader grid;
  grid.pageCount = 2;
  grid.rowsPerPage = 72;
  // One page is 72 x 77 = 5544 bytes, four pages are 22176, and 1000 more make 23176. The columns
  // are not set above, so the default of FormHeader has to be 77 for this to hold.
  EXPECT_EQ(spaceNeededForNewForm(grid), 23176u);

  // The two values lie on either side of the limit: one byte too few warns, while exactly enough
  // does not.
  for (const std::uint64_t free : {23175u, 23176u}) {
    TestMachine fresh;
    fresh.state->colours = state().colours;
    fresh.state->printerProfile = printing_test::epsonProfile("009");
    fresh.dos.limitFreeSpace(free);
    Script steps{fresh.console};
    steps.formDialog();
    steps.printerSettings();
    fresh.console.pressChar('n');
    steps.macroKeys();
    const bool warned = free < 23176u;
    // Queued just for the run that warns; in the other run the key would remain and fail the
    // keysLeft check.
    if (warned) fresh.console.pressChar('x');
    ASSERT_TRUE(createNewForm(*fresh.state)) << free;
    EXPECT_EQ(fresh.console.keysLeft(), 0u) << free;
    const auto& lastWait = fresh.console.screensAtKeyWaits().back();
    const std::string warning = "Diskettenspeicherplatz zu gering ! Fehler beseitigen und Taste drücken !";
    // Comparing the match with warned tests both directions: the text must be there at 23175 and
    // must be absent at 23176.
    EXPECT_EQ(platform::fromCp437(lastWait.bytes(25, 1, 72)) == warning, warned) << free;
    if (warned) {
      EXPECT_EQ(lastWait.at(25, 1).foreground, 26);
      EXPECT_EQ(lastWait.at(25, 80).foreground, 26);
      EXPECT_EQ(lastWait.at(25, 80).background, 0);
      int beeps = 0;
      for (const auto& event : fresh.console.events()) beeps += event == "beep";
      EXPECT_EQ(beeps, 3);
      // The warning row is blank again once the key has been pressed.
      EXPECT_EQ(fresh.row(25), std::string(80, ' '));
    }
    EXPECT_EQ(fresh.readFile(fresh.dir('A') / "rechn1.TXT").size(), 2u * 72u * 77u) << free;
  }
}

TEST_F(NewFormTest, ASecondFormGetsTheNextNumberAndListPlace) {
  for (const char* name : {"Rechnung 1990", "Rechnung 1991"}) {
    keys().pressChar('2');
    script.field(name);
    script.field("a");
    script.field("1");
    script.field("2");
    keys().pressChar('j');
    script.printerSettings();
    keys().pressChar('n');
    script.macroKeys();
    keys().pressChar(kEsc).pressChar('j');  // leaves the designer
    EXPECT_TRUE(program::runStartMenu(state()));
  }
  EXPECT_EQ(fileOnA("FormNam.dat").substr(0, 25), "2" + std::string(9, ' ') + "2" + std::string(14, ' '));
  // Entry 2 starts at 25 + 25 = 50. Taking everything to the end of the file also proves that no
  // further entry follows.
  EXPECT_EQ(fileOnA("FormNam.dat").substr(50), "Rechnung 1991   rechn2   ");
  // Offset 38 of the header holds the kind, which is "2" for these forms and "1" in the header
  // spelled out in the first test.
  EXPECT_EQ(fileOnA("rechn2.DAT").substr(38, 1), "2");
  EXPECT_EQ(fileOnA("rechn2.TXT").size(), 72u * 77u);
}

// Told as soon as the drive is known, before the printer settings, the
// raster and the macro keys are asked.
TEST_F(NewFormTest, AFullDirectorySaysSoAfterTheFormDialogAndWritesNoFiles) {
  // Counter and count are padded to 25 bytes together, and each of the 96 entries below is 16 + 5
  // + 3 + 1 = 25 bytes, matching the layout the program writes.
  std::string directory = "96" + std::string(8, ' ') + "96" + std::string(13, ' ');
  for (int number = 1; number <= 96; ++number)
    directory += padded("Form " + std::to_string(number), 16) + "formx" + padded(std::to_string(number), 3) + " ";
  machine.writeFile(machine.dir('A') / "FormNam.dat", directory);
  // No keys for later dialogs are queued, because the message has to come straight after this one.
  script.formDialog();
  keys().pressChar('x');
  EXPECT_FALSE(createNewForm(state()));
  EXPECT_EQ(keys().keysLeft(), 0u);
  EXPECT_EQ(platform::fromCp437(keys().screensAtKeyWaits().back().bytes(25, 1, 50)),
            "Formularverzeichnis voll, Formular nicht angelegt ");
  EXPECT_EQ(fileOnA("FormNam.dat"), directory);
  EXPECT_EQ(machine.entries(machine.dir('A')).size(), 1u);
}

// Whichever of its files could not be written, a new form is not listed:
// the directory stays as it was and the designer does not start.
TEST_F(NewFormTest, AFormWhoseFilesCouldNotBeWrittenIsNotListed) {
  // The count picks the file operation that fails: 0 hits the first layout page, 1 the second
  // page, 2 the header.
  for (const int writesThatWork : {0, 1, 2}) {  // layout pages, header
    for (const auto& fault : testing_support::kWriteFaults) {
      SCOPED_TRACE(std::string(fault.name) + " after " + std::to_string(writesThatWork));
      TestMachine fresh;
      fresh.state->printerProfile = printing_test::epsonProfile("009");
      Script steps{fresh.console};
      steps.formDialog();
      steps.printerSettings();
      fresh.console.pressChar('n');
      steps.macroKeys();
      // Armed last, right before the call, so that none of the preparation uses up the writes that
      // are meant to succeed.
      testing_support::failNextWrite(fresh.dos, fresh.console, fault, writesThatWork);
      fresh.console.pressChar(' ');  // the key the warning waits for
      EXPECT_FALSE(createNewForm(*fresh.state));
      EXPECT_EQ(fresh.console.keysLeft(), 0u);
      const auto& waits = fresh.console.screensAtKeyWaits();
      EXPECT_EQ(platform::fromCp437(waits.back().bytes(25, 1, 57)),
                "Daten konnten nicht gespeichert werden !  Taste drücken !");
      // A missing directory is the proof that the form was not listed, since these machines start
      // without one.
      EXPECT_FALSE(testing_support::fs::exists(fresh.dir('A') / "FormNam.dat"));
    }
  }
}

}  // namespace
}  // namespace form_setup

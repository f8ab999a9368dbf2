/*
 * Runs the whole designer on scripted keys and checks the screens, the page buffer, the layout and
 * header files and the printer output. A test fills the key script, calls run, which adds ESC and
 * "j" to leave, and then looks at the screen snapshots taken at the key waits. Snapshot 0 is the
 * first drawing, and snapshot n normally shows the result of the first n keys. The script must be
 * complete beforehand, since the designer reads keys until it is left. Later tests cover printing,
 * page changes, macro keys and help in the same way.
 */
#include "designer/designer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "designer_machine.h"
#include "printing/control_codes.h"
#include "printing/profile_fixture.h"
#include "storage/form_header.h"
#include "support/write_faults.h"

namespace designer {
namespace {

using designer_test::DesignerMachine;
using designer_test::kColours;
using frame::cp;
namespace scan = platform::scancode;
constexpr std::uint8_t kEsc = 27;
// Light green is colour 10, and adding 16 makes it blink.
constexpr int kBlinkingLightGreen = 26;

// Puts the scripted console and its snapshots in reach of a test. On the screen, form row r of an
// unscrolled view is at row 3 + r and form column c at column 3 + c, which is where sums such as 3
// + 14 in the tests come from.
struct DesignerRun : DesignerMachine {
  using DesignerMachine::DesignerMachine;
  platform::HeadlessConsole& keys() { return machine.console; }
  // Runs the designer on the scripted keys, then leaves it with ESC and "j".
  void run() {
    // The leaving keys are added last, so the final snapshot shows the question on row 25 and the
    // one before it the designer as the test's own keys left it. Tests that count back from
    // waits().size() depend on this.
    keys().pressChar(kEsc).pressChar('j');
    runDesigner(state);
    // A key left over would mean that the designer ended earlier than the script expects.
    EXPECT_EQ(keys().keysLeft(), 0u);
  }
  const std::vector<platform::Screen>& waits() const { return machine.console.screensAtKeyWaits(); }
  // UTF-8 text of the screen at key wait i.
  std::string textAt(std::size_t wait, int row, int column, int length) const {
    return platform::fromCp437(waits().at(wait).bytes(row, column, length));
  }
  std::string row1(int length) const { return platform::fromCp437(std::string(state.pageBuffer.row(1, length))); }
};

TEST(Designer, StartsOnAClearedScreenWithTheFirstPageAndLeavesWithItStored) {
  DesignerRun d(99, 77, 2);
  d.putOnDisk(1, 1, "Rechnung");
  // The fixture already loaded the blank page 1, so the page has to be read again to bring the
  // text written to the disk into the buffer.
  EXPECT_TRUE(storage::loadDesignPage(d.state, d.state));
  d.state.pageView = frame::PageView{5, 9, 9, 5};  // the designer starts at the first cell anyway
  // A line mode left on from before must be switched off by the designer; the last check of the
  // test looks at it.
  d.state.designer.lineMode = frame::LineMode::Double;
  d.keys().type("Ab");
  d.run();
  const auto& first = d.waits().front();
  EXPECT_EQ(platform::fromCp437(first.bytes(4, 1, 12)), " 1║Rechnung ");
  EXPECT_EQ(platform::fromCp437(first.bytes(1, 1, 3)), "S.║");
  EXPECT_EQ(first.row(), 4);
  EXPECT_EQ(first.column(), 4);
  EXPECT_TRUE(first.cursorVisible());
  // Snapshot 2 follows the two typed letters, and "Ab" has replaced "Re" without moving "chnung".
  EXPECT_EQ(d.textAt(2, 4, 4, 8), "Abchnung") << "overwrite, no insert mode";
  EXPECT_EQ(d.waits()[2].column(), 6);
  EXPECT_EQ(d.textAt(3, 25, 1, 80), "wirklich abbrechen ? mit j/n bestätigen   (Entwurf wird automatisch gesichert)  ");
  EXPECT_TRUE(d.waits()[3].at(25, 1).foreground == kColours.headerText);
  EXPECT_EQ(d.text(25, 12, 53), "Formular wird gesichert, anschließend zum Startmenü !");
  EXPECT_EQ(d.layoutPage(1).substr(0, 9), "Abchnung ");
  EXPECT_EQ(d.state.designer.lineMode, frame::LineMode::Off);
}

// A page that could not be stored stays in memory and on the screen, with
// the warning on row 25, whether the store was for a page change or for
// leaving; the layout file keeps what it had.
TEST(Designer, APageThatCouldNotBeStoredStaysInMemoryAndOnScreen) {
  const char* const kWarning = "Daten konnten nicht gespeichert werden !  Taste drücken !";
  for (const bool leaving : {false, true}) {
    for (const auto& fault : testing_support::kWriteFaults) {
      SCOPED_TRACE(std::string(leaving ? "leaving, " : "page change, ") + fault.name);
      DesignerRun d(10, 40, 2);
      // Taken before the fault is set, as the comparison at the end needs the file exactly as it
      // was before the failed store.
      const std::string layout = d.machine.readFile(d.machine.dir('A') / "test1.TXT");
      d.keys().type("Ab");
      if (leaving) {
        d.keys().pressChar(kEsc).pressChar('j');
      } else {
        // The first Ctrl+PgDn moves to the last row and the second changes the page, which is what
        // triggers the store.
        for (int push = 0; push < 2; ++push) d.keys().pressScan(platform::scancode::ctrlPageDown);
      }
      // Set after the fixture has created the layout file, so the fault hits the store made by the
      // designer and not the preparation.
      testing_support::failNextWrite(d.machine.dos, d.machine.console, fault);
      d.keys().pressChar(' ');  // the key the warning waits for
      // The designer goes on with the page; the script ends there.
      EXPECT_THROW(designer::runDesigner(d.state), platform::ScriptExhausted);
      const auto& waits = d.waits();
      ASSERT_GE(waits.size(), 2u);
      // The last snapshot is the wait at which the script ran out, back in the designer. The one
      // before it is the wait for the key that dismisses the warning.
      EXPECT_EQ(platform::fromCp437(waits[waits.size() - 2].bytes(25, 1, 57)), kWarning);
      EXPECT_EQ(d.state.currentPage, 1);
      EXPECT_EQ(d.row1(2), "Ab");
      EXPECT_EQ(d.text(4, 4, 2), "Ab");
      EXPECT_EQ(d.machine.readFile(d.machine.dir('A') / "test1.TXT"), layout);
    }
  }
}

TEST(Designer, EscAsksFirstAndOnlyJLeaves) {
  DesignerRun d;
  // F1 at the second question counts as an answer other than j. Had it opened the help, the help
  // pages would have taken the ESC and "J" that follow. The capital letter leaves as well, so this
  // test calls runDesigner itself instead of adding another ESC and "j".
  d.keys().pressChar(kEsc).pressChar('n').type("x").pressChar(kEsc).pressScan(scan::f1).pressChar(kEsc).pressChar('J');
  runDesigner(d.state);
  EXPECT_EQ(d.keys().keysLeft(), 0u);
  EXPECT_EQ(d.textAt(2, 25, 1, 80), std::string(80, ' ')) << "n clears the question";
  EXPECT_TRUE(d.waits()[2].at(25, 1).foreground == kColours.frameColour);
  EXPECT_EQ(d.textAt(2, 4, 4, 1), " ") << "and the designer goes on";
  EXPECT_EQ(d.layoutPage(1).substr(0, 2), "x ") << "J stores the page";
}

TEST(Designer, BackspaceBlanksTheCellUnderTheCursorAndStepsLeft) {
  DesignerRun d;
  d.keys().type("abc").pressChar(8);
  d.keys().pressChar(8);
  // After "abc" the cursor is on column 4, so the first Backspace has to blank this letter and
  // step to column 3. The second blanks the "c" and steps to column 2, which leaves "ab".
  d.state.pageBuffer.at(1, 4) = 'd';
  d.run();
  EXPECT_EQ(d.textAt(4, 4, 4, 4), "abc ") << "the first Backspace blanks column 4";
  EXPECT_EQ(d.waits()[4].column(), 3 + 3) << "and leaves the cursor on the third letter";
  EXPECT_EQ(d.row1(5), "ab   ");
  EXPECT_EQ(d.layoutPage(1).substr(0, 5), "ab   ");
}

TEST(Designer, TabHomeEndEnterAndDel) {
  DesignerRun d(20, 30);
  d.keys().type("12345");
  d.keys().pressChar(9);             // column 14
  d.keys().pressScan(scan::home);    // column 1
  d.keys().pressScan(scan::del);     // blank at 1, column 2
  d.keys().pressScan(scan::end);     // column 30
  d.keys().pressChar(9);             // stays at 30
  d.keys().pressChar(13).type("n");  // row 2, column 1
  d.run();
  // The five typed digits are keys 1 to 5, so the snapshot after Tab is number 6. Tab adds 8
  // columns, from 6 to 14; from column 30 it would pass the end of the row and stays.
  const std::size_t afterTab = 6, afterHome = 7, afterDel = 8, afterEnd = 9, afterSecondTab = 10, afterEnter = 11;
  EXPECT_EQ(d.waits()[afterTab].column(), 3 + 14);
  EXPECT_TRUE(d.waits()[afterTab].at(2, 3 + 14).foreground == kColours.background) << "ruler mark";
  EXPECT_EQ(d.waits()[afterHome].column(), 4);
  EXPECT_EQ(d.waits()[afterDel].column(), 5);
  EXPECT_EQ(d.waits()[afterEnd].column(), 3 + 30);
  EXPECT_EQ(d.waits()[afterSecondTab].column(), 3 + 30);
  EXPECT_EQ(d.waits()[afterEnter].row(), 5);
  EXPECT_EQ(d.waits()[afterEnter].column(), 4);
  EXPECT_EQ(d.row1(6), " 2345 ");
  EXPECT_EQ(d.state.pageBuffer.at(2, 1), 'n');
}

TEST(Designer, KeysOutsideTheTableChangeNothing) {
  DesignerRun d;
  // Codes 1 and 2 are ignored when they arrive as plain characters, although Alt keys write the
  // same codes into the page. Snapshots 1 to 5 follow the five ignored keys, and the section sign
  // comes after them.
  d.keys().pressChar(1).pressChar(255).pressChar(2).pressScan(scan::insert).pressScan(scan::ctrlLeft);
  d.keys().pressChar(21);  // the section sign is text
  d.run();
  EXPECT_EQ(d.row1(3), "§  ");
  for (std::size_t wait = 1; wait <= 5; ++wait) {
    EXPECT_EQ(d.waits()[wait].column(), 4) << wait;
    EXPECT_EQ(d.textAt(wait, 4, 4, 1), " ") << wait;
  }
}

TEST(Designer, FieldMarksAndTheFieldHint) {
  DesignerRun d;
  // The four keys write one cell each. The hint appears with the start mark, survives the typed
  // "#" and is cleared by F7, so snapshots 1 to 4 show its whole life.
  d.keys().pressScan(scan::f5).type("#").pressScan(scan::f7).pressScan(scan::f6);
  d.run();
  EXPECT_EQ(d.row1(5), "»#°« ");
  EXPECT_EQ(d.textAt(1, 25, 1, 80),
            "Leerzeichen oder Vorgabetext eingeben. Am Ende des Feldes F6 drücken !" + std::string(10, ' '));
  EXPECT_TRUE(d.waits()[1].at(25, 1).foreground == kColours.headerText);
  EXPECT_EQ(d.textAt(2, 25, 1, 5), "Leerz") << "typing keeps the hint";
  EXPECT_EQ(d.textAt(3, 25, 1, 80), std::string(80, ' ')) << "F7 clears it";
  EXPECT_EQ(d.textAt(4, 25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(d.textAt(4, 4, 4, 4), "»#°«");
}

TEST(Designer, ControlCodeKeysWriteTheirCodeAndExplainIt) {
  const struct {
    std::uint8_t scanCode;
    char code;
    const char* message;
  } cases[] = {
      {scan::altF, 1, "Steuerzeichen zum EIN und AUS-schalten der FETTSCHRIFT"},
      {scan::altB, 1, "Steuerzeichen zum EIN und AUS-schalten der FETTSCHRIFT"},
      {scan::altU, 2, "Steuerzeichen zum EIN und AUS-schalten UNTERSTREICHEN"},
      {scan::altI, 3, "Steuerzeichen zum EIN und AUS-schalten der KURSIVSCHRIFT"},
      {scan::altK, 3, "Steuerzeichen zum EIN und AUS-schalten der KURSIVSCHRIFT"},
      {120, 4, "Individuelles Steuerzeichen 1, aktiviert von Ihnen im SETUP festgelegte Funktion"},
      {121, 5, "Individuelles Steuerzeichen 2, aktiviert von Ihnen im SETUP festgelegte Funktion"},
      {122, 6, "Individuelles Steuerzeichen 3, aktiviert von Ihnen im SETUP festgelegte Funktion"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    DesignerRun d;
    d.keys().pressScan(c.scanCode);
    d.run();
    EXPECT_EQ(d.state.pageBuffer.at(1, 1), c.code);
    EXPECT_EQ(d.waits()[1].column(), 5);
    const std::string message = c.message;
    // The messages are plain ASCII, so size() equals the number of screen columns. The three
    // longest fill all 80, which is why the colour of column 80 is checked just for the shorter
    // ones.
    EXPECT_EQ(d.textAt(1, 25, 1, 80), message + std::string(80 - message.size(), ' '));
    EXPECT_TRUE(d.waits()[1].at(25, 1).foreground == kColours.headerText);
    if (message.size() < 80) {
      EXPECT_TRUE(d.waits()[1].at(25, 80).foreground == kColours.formText) << "blanked in normal colours";
    }
    EXPECT_EQ(d.waits()[1].at(4, 4).code, c.code) << "shown as its glyph";
  }
}

TEST(Designer, LineModesSwitchWithF9AndF10) {
  DesignerRun d;
  d.keys().pressScan(scan::f9).pressScan(scan::f9).pressScan(scan::f9).pressScan(scan::f10).pressScan(scan::f10);
  d.run();
  // An active mode is recognised by its label alone: blinking on black, while an inactive one has
  // the key-bar colours. The F9 label is on row 23 and the F10 label on row 24, both from column
  // 51.
  const auto isBlinking = [&](std::size_t wait, int row, int column) {
    const auto& cell = d.waits()[wait].at(row, column);
    return cell.foreground == kBlinkingLightGreen && cell.background == 0;
  };
  const auto isKeyBar = [&](std::size_t wait, int row, int column) {
    const auto& cell = d.waits()[wait].at(row, column);
    return cell.foreground == kColours.keyBarText && cell.background == kColours.keyBarBackground;
  };
  EXPECT_EQ(d.textAt(0, 23, 51, 13), "F9 =Grafik ═║");
  // First F9: double lines on.
  EXPECT_EQ(d.textAt(1, 23, 51, 13), "F9 =Grafik ║═");
  EXPECT_TRUE(isBlinking(1, 23, 51));
  EXPECT_EQ(d.textAt(1, 25, 1, 80),
            "    Jetzt mit CURSOR-Tasten Linien ziehen !  nochmal F9 = Grafikmodus AUS" + std::string(7, ' '));
  // Second F9: off again.
  EXPECT_TRUE(isKeyBar(2, 23, 51));
  EXPECT_EQ(d.textAt(2, 25, 1, 80), std::string(80, ' '));
  // Third F9 on, then F10 switches to single lines.
  EXPECT_TRUE(isBlinking(3, 23, 51));
  // Switching to single lines must put out the double-line label in the same step, since one
  // lineMode value holds the current mode.
  EXPECT_TRUE(isKeyBar(4, 23, 51));
  EXPECT_TRUE(isBlinking(4, 24, 51));
  EXPECT_EQ(d.textAt(4, 24, 51, 13), "F10=Grafik ─│");
  EXPECT_EQ(d.textAt(4, 24, 37, 13), "F8=Grafik ╣╫╒");
  EXPECT_EQ(d.textAt(4, 25, 5, 70), "Jetzt mit CURSOR-Tasten Linien ziehen !  nochmal F10 = Grafikmodus AUS");
  // Second F10: off.
  EXPECT_TRUE(isKeyBar(5, 24, 51));
  EXPECT_EQ(d.textAt(5, 25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(d.state.designer.doubleLineToggle, 1);
  EXPECT_EQ(d.state.designer.singleLineToggle, 1);
}

// The character depends on the direction of the previous move and on the new key. After moving
// down, Left needs a corner open to the top and the left, "╝"; after moving left, Up needs one
// open to the right and the top, "╚". A move along the same axis gives a straight line, also when
// it turns back.
TEST(Designer, ArrowKeysDrawTheJoiningLineCharacter) {
  const struct {
    std::uint8_t key;
    char lastDirection;
    const char *doubleGlyph, *singleGlyph;
  } cases[] = {
      {scan::left, 'd', "╝", "┘"},  {scan::left, 'u', "╗", "┐"},  {scan::left, 'l', "═", "─"},
      {scan::left, 'r', "═", "─"},  {scan::right, 'd', "╚", "└"}, {scan::right, 'u', "╔", "┌"},
      {scan::right, 'l', "═", "─"}, {scan::right, 'r', "═", "─"}, {scan::up, 'l', "╚", "└"},
      {scan::up, 'r', "╝", "┘"},    {scan::up, 'u', "║", "│"},    {scan::up, 'd', "║", "│"},
      {scan::down, 'l', "╔", "┌"},  {scan::down, 'r', "╗", "┐"},  {scan::down, 'u', "║", "│"},
      {scan::down, 'd', "║", "│"},
  };
  for (const auto& c : cases) {
    for (bool doubleLine : {true, false}) {
      SCOPED_TRACE(std::string(1, c.lastDirection) + " then key " + std::to_string(c.key) +
                   (doubleLine ? " double" : " single"));
      DesignerRun d(20, 20, 1);
      // Set before the designer starts, so these cases rely on the start leaving the last
      // direction alone, unlike the line mode.
      d.state.designer.lastDirection = c.lastDirection;
      d.keys().pressScan(doubleLine ? scan::f9 : scan::f10).pressScan(c.key);
      d.run();
      // Written also where the step cannot move the cursor (the page's first cell).
      EXPECT_EQ(platform::fromCp437(std::string(1, d.state.pageBuffer.at(1, 1))),
                doubleLine ? c.doubleGlyph : c.singleGlyph);
      // Two keys were pressed, so snapshot 2 shows the cell after drawing; the screen must agree
      // with the buffer.
      EXPECT_EQ(d.textAt(2, 4, 4, 1), platform::fromCp437(std::string(1, d.state.pageBuffer.at(1, 1))));
    }
  }
}

TEST(Designer, DoubleLineDownAfterRightTurnsTheCornerThenGoesStraight) {
  DesignerRun d;
  d.keys().pressScan(scan::f9).pressScan(scan::right).pressScan(scan::down).pressScan(scan::down);
  d.keys().pressScan(scan::f9).pressScan(scan::down).pressScan(scan::right);
  d.run();
  // Right draws "═" at column 1 and moves to column 2. Down turns there with "╗", and the second
  // Down draws "║" on row 2 and stops on row 3. An arrow draws on the cell it leaves, not on the
  // one it reaches.
  EXPECT_EQ(d.row1(3), "═╗ ");
  EXPECT_EQ(platform::fromCp437(std::string(1, d.state.pageBuffer.at(2, 2))), "║");
  EXPECT_EQ(d.state.pageBuffer.at(3, 2), ' ') << "the cell the cursor stops on is not drawn";
  EXPECT_EQ(d.state.pageBuffer.at(4, 2), ' ') << "with the mode off nothing is drawn";
  EXPECT_EQ(d.state.designer.lastDirection, 'r') << "the direction is kept with the mode off";
}

TEST(Designer, F8CyclesThroughTheJunctionSymbols) {
  DesignerRun d;
  d.state.pageBuffer.at(1, 1) = 'A';
  // 31 presses cover one full cycle and its restart: one press that writes nothing, 28 symbols,
  // another press that writes nothing, and the first symbol again.
  for (int press = 0; press < 31; ++press) d.keys().pressScan(scan::f8);
  d.run();
  // The first press just reports the code already under the cursor, 65 for "A".
  EXPECT_EQ(d.textAt(1, 25, 1, 80), "F8 drücken bis Symbol paßt, mit Cursor weiter, und F9 bzw F10. SYMBOL Nr==> 65  ");
  EXPECT_TRUE(d.waits()[1].at(25, 1).foreground == kColours.headerText);
  EXPECT_TRUE(d.waits()[1].at(25, 77).foreground == kColours.frameColour);
  EXPECT_EQ(d.waits()[1].at(4, 4).code, 'A') << "the first F8 writes nothing";
  const std::string symbols = "┤╡╢╖╕╣╜╛┴┬├┼╞╟╩╦╠╬╧╨╤╥╙╘╒╓╫╪";
  // Converted to code page 437, each symbol is a single byte, so the index into codes counts
  // presses. Symbol i is written by press i + 2, because the first press writes nothing.
  const std::string codes = cp(symbols);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::size_t wait = i + 2;
    const auto code = static_cast<unsigned char>(codes[i]);
    EXPECT_EQ(d.waits()[wait].at(4, 4).code, code) << "press " << wait;
    EXPECT_EQ(d.textAt(wait, 25, 76, 5), " " + std::to_string(code) + " ");
    EXPECT_EQ(d.waits()[wait].column(), 4) << "the cursor stays";
  }
  EXPECT_EQ(static_cast<unsigned char>(codes.front()), 180);
  EXPECT_EQ(static_cast<unsigned char>(codes.back()), 216);
  EXPECT_EQ(d.waits()[30].at(4, 4).code, 216) << "after ╪ one press writes nothing";
  EXPECT_EQ(d.waits()[31].at(4, 4).code, 180) << "and the next writes ┤ again";
  EXPECT_EQ(d.state.designer.symbolIndex, 2);
}

TEST(Designer, F8SwitchesTheLineModesOffAndContinuesItsCycleElsewhere) {
  DesignerRun d;
  // The first F8 switches double lines off and writes nothing, the second writes "┤". Right then
  // moves without drawing, and the next F8 goes on with "╡" at once, as the cycle does not restart
  // on a new cell.
  d.keys().pressScan(scan::f9).pressScan(scan::f8).pressScan(scan::f8).pressScan(scan::right);
  d.keys().pressScan(scan::f8).pressScan(scan::f9);
  d.run();
  EXPECT_EQ(d.row1(3), "┤╡ ");
  EXPECT_TRUE(d.waits()[2].at(23, 51).foreground == kColours.keyBarText);
  // The label goes back to the key-bar colours but keeps the swapped characters that F9 gave it.
  EXPECT_EQ(d.textAt(2, 23, 51, 13), "F9 =Grafik ║═");
  EXPECT_TRUE(d.waits()[6].at(23, 51).foreground == kBlinkingLightGreen) << "the next F9 switches double lines on";
}

TEST(Designer, DateFields) {
  const struct {
    char answer;
    int columns, startColumn;
    const char* written;
    int rowAfter, columnAfter;
  } cases[] = {
      // The cursor on the cell after the end mark, at most on the row's last column.
      {'1', 77, 70, "» TT.MM.", 1, 77},
      {'1', 77, 5, "» TT.MM.JJ«", 1, 16},
      {'2', 77, 5, "» Tag. Monat Jahr  «", 1, 25},
      {'2', 77, 60, "» Tag. Monat Jahr", 1, 77},
      {'2', 77, 58, "» Tag. Monat Jahr  «", 1, 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    DesignerRun d(10, c.columns);
    d.keys().pressScan(scan::end).pressScan(scan::home);
    for (int column = 1; column < c.startColumn; ++column) d.keys().pressScan(scan::right);
    d.keys().pressScan(scan::f2).pressChar(static_cast<std::uint8_t>(c.answer));
    d.run();
    // End, Home, startColumn - 1 presses of Right and F2 come before the prompt, which makes
    // startColumn + 2 keys. The answer is the next key, so the result is in the following
    // snapshot.
    const std::size_t prompt = static_cast<std::size_t>(c.startColumn) + 2;
    EXPECT_EQ(d.textAt(prompt, 25, 1, 80),
              "Darstellung Datum : 1= zB. 15.03.89  2= zB. 15. März 1989  1 oder 2 eingeben !" + std::string(2, ' '));
    EXPECT_TRUE(d.waits()[prompt].at(25, 21).foreground == kColours.frameColour);
    EXPECT_TRUE(d.waits()[prompt].at(25, 1).foreground == kColours.headerText);
    EXPECT_TRUE(d.waits()[prompt].at(25, 22).foreground == kColours.formText);
    const std::string written = c.written;
    // Counted in code page 437, where a field mark is one byte; the UTF-8 text is longer than the
    // number of cells it fills.
    const int length = static_cast<int>(cp(written).size());
    EXPECT_EQ(platform::fromCp437(std::string(d.state.pageBuffer.row(1).substr(
                  static_cast<std::size_t>(c.startColumn - 1), static_cast<std::size_t>(length)))),
              written);
    const auto& after = d.waits()[prompt + 1];
    EXPECT_EQ(after.row(), 3 + c.rowAfter);
    EXPECT_EQ(after.column(), 3 + c.columnAfter);
    EXPECT_EQ(platform::fromCp437(after.bytes(4, 3 + c.startColumn, length)), written) << "shown";
    EXPECT_EQ(platform::fromCp437(after.bytes(25, 1, 80)), std::string(80, ' '));
  }
}

TEST(Designer, DateFieldWithAnotherAnswerWritesNothing) {
  DesignerRun d;
  // F1 at the second prompt is taken as an answer too. If it opened the help, the ESC and "j"
  // added by run would be used up there.
  d.keys().pressScan(scan::f2).pressChar('3').pressScan(scan::f2).pressScan(scan::f1);
  d.run();
  EXPECT_EQ(d.state.pageBuffer, frame::PageBuffer{});
  EXPECT_EQ(d.textAt(2, 25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(d.waits()[2].column(), 4);
}

std::string times(int count, const std::string& text) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// A 3-row, 30-column page: text with one closed field, a field without an
// end mark, and design text with control codes and lines whose last "»"
// opens a field to the row's end.
struct PrintRun : DesignerRun {
  explicit PrintRun(const std::string& printerType = "009") : DesignerRun(3, 30) {
    state.printerProfile = printing_test::epsonProfile(printerType);
    state.header.lineSpacing72 = 10;
    state.pageBuffer.setRow(1, cp("Name: »#   Herr «  x"));
    state.pageBuffer.setRow(2, cp("Ort »offen bis zum Rand"));
    // The literals are split after the control code because a hex escape takes in all hex digits
    // that follow; "\x01fett" in one piece would read the "fe" as part of the escape.
    state.pageBuffer.setRow(3, cp("\x01"
                                  "fett"
                                  "\x01 ╔══╗ «nicht» "));
    state.pageBuffer.setRow(4, "below the page");
  }
  // What the printer set-up of this form sends.
  std::string setUpBytes() const {
    testing_support::TestMachine other;
    other.state->header = state.header;
    other.state->printerProfile = state.printerProfile;
    printing::printerSetUp(*other.state, other.state->header);
    return other.printed();
  }
};

TEST(DesignerPrint, EntryFieldsOnlyPrintsTheFieldInteriorsWithFill) {
  for (const char* type : {"009", "UNI"}) {
    SCOPED_TRACE(type);
    PrintRun d(type);
    const frame::PageBuffer before = d.state.pageBuffer;
    d.keys().pressScan(scan::right).pressScan(scan::f4).idle(1).pressChar('1');
    d.run();
    // The profile "UNI" gets a plain letter as fill, the other one the shaded block, which is a
    // single byte in code page 437.
    const std::string fill = std::string(type) == "UNI" ? "O" : cp("░");
    // Row 1 has 7 blanks up to and including the start mark, 9 cells of field and 14 blanks, 30 in
    // all. Row 2 has 5 blanks, 18 cells of text with filled gaps and 7 fills to the row's end. Row
    // 3 opens its field with the last "»" in cell 19, which leaves 11 fills.
    const std::string rows = "       #" + fill + fill + fill + "Herr" + fill + std::string(14, ' ') + "\r\n" +
                             "     offen" + fill + "bis" + fill + "zum" + fill + "Rand" + fill + fill + fill + fill +
                             fill + fill + fill + "\r\n" + std::string(19, ' ') + times(11, fill) + "\r\n";
    EXPECT_EQ(d.machine.printed(), d.setUpBytes() + rows);
    EXPECT_EQ(d.state.pageBuffer, before);
    // The print prompt polls for its answer instead of waiting, so it takes no snapshot of its
    // own. Number 2 is therefore the designer after Right and the whole print run.
    EXPECT_EQ(d.waits()[2].column(), 5) << "the cursor stays";
  }
}

TEST(DesignerPrint, WithTheDesignTextPrintsEachRowUnchanged) {
  PrintRun d;
  d.keys().pressScan(scan::f4).pressChar('2');
  d.run();
  std::string rows;
  for (int row = 1; row <= 3; ++row) rows += std::string(d.state.pageBuffer.row(row, 30)) + "\r\n";
  EXPECT_EQ(d.machine.printed(), d.setUpBytes() + rows);
  // A printed row is 30 characters plus carriage return and line feed, so row 3 starts at byte 64.
  // Its control codes must reach the printer unchanged.
  EXPECT_EQ(rows.substr(64, 6), cp("\x01"
                                   "fett"
                                   "\x01"));
}

TEST(DesignerPrint, PromptAlternatesItsHintUntilAKeyAndOtherKeysPrintNothing) {
  PrintRun d;
  const frame::PageBuffer before = d.state.pageBuffer;
  d.keys().pressScan(scan::f4).idle(2).pressChar('3');
  d.run();
  EXPECT_TRUE(d.machine.printed().empty());
  EXPECT_EQ(d.state.pageBuffer, before);
  const auto& pauses = d.keys().screensAtPauses();
  // The two idle polls find no key and the third finds "3", so the hint pair is shown three times.
  ASSERT_EQ(pauses.size(), 6u) << "three pairs of 0.7 seconds, a poll after each pair";
  for (std::size_t i = 0; i < pauses.size(); ++i) {
    const std::string row = platform::fromCp437(pauses[i].bytes(25, 1, 80));
    // The first 57 columns are the fixed question; the hint behind it alternates, starting with
    // the one about paging back.
    EXPECT_EQ(row.substr(0, 57), "aktuelle Seite wird 1=ohne 2=mit Spaltentext ausgedruckt ");
    EXPECT_EQ(row.substr(57), i % 2 == 0 ? "(evtl. zurückblättern) " : "(1 oder 2 eingeben)    ");
  }
  EXPECT_EQ(pauses[0].at(25, 1).foreground, kBlinkingLightGreen);
  EXPECT_EQ(pauses[0].at(25, 1).background, 0);
  EXPECT_EQ(pauses[0].at(25, 9).foreground, kColours.headerText);
  EXPECT_EQ(pauses[0].at(25, 21).foreground, kColours.frameColour);
  EXPECT_EQ(pauses[0].at(25, 28).foreground, kColours.frameColour);
  EXPECT_EQ(pauses[0].at(25, 58).foreground, kColours.headerText);
  EXPECT_EQ(d.textAt(1, 25, 1, 80), std::string(80, ' '));
  for (const auto& event : d.keys().events()) EXPECT_TRUE(event == "key" || event == "seconds 0.7") << event;
}

TEST(DesignerPages, TypingOnTheLastCellStoresThePageAndGoesOn) {
  DesignerRun d(2, 3, 2);
  d.putOnDisk(2, 1, "p2");
  d.keys().pressScan(scan::down).pressScan(scan::end).type("x").type("y");
  d.run();
  // The page holds 2 times 3 cells, so "x" on row 2, column 3 is byte 6. It has to be stored
  // before page 2 is loaded over the buffer.
  EXPECT_EQ(d.layoutPage(1), "     x");
  EXPECT_EQ(d.layoutPage(2), "y2    ") << "page 2 was loaded, written at its first cell and stored on ESC";
  // Down, End and "x" are three keys, so this snapshot shows page 2 before "y" is typed.
  const auto& onPageTwo = d.waits()[3];
  EXPECT_EQ(platform::fromCp437(onPageTwo.bytes(2, 1, 1)), "2");
  EXPECT_EQ(platform::fromCp437(onPageTwo.bytes(4, 1, 6)), " 1║p2 ");
  EXPECT_EQ(onPageTwo.row(), 4);
  EXPECT_EQ(onPageTwo.column(), 4);
}

TEST(DesignerPages, TypingOnTheLastCellOfTheLastPageKeepsTheCursorThere) {
  DesignerRun d(2, 3, 1);
  d.keys().pressScan(scan::down).pressScan(scan::end).type("x");
  d.run();
  EXPECT_EQ(d.layoutPage(1), "     x");
  EXPECT_EQ(d.waits()[3].row(), 5);
  EXPECT_EQ(d.waits()[3].column(), 6);
  EXPECT_EQ(d.textAt(3, 5, 6, 1), "x");
  // The letter is written first and the step after it meets the end of the form, which gives one
  // beep and one message while the cursor stays on the cell.
  EXPECT_EQ(std::count(d.keys().events().begin(), d.keys().events().end(), "beep"), 1);
  EXPECT_EQ(platform::fromCp437(d.keys().screensAtPauses().at(0).bytes(25, 24, 30)), "Ende des Formulares erreicht !");
}

TEST(DesignerMacros, F3EditsTheMacroKeysAndRedrawsTheDesigner) {
  DesignerRun d;
  d.state.pageBuffer.setRow(1, "Kopf");
  // "K" overwrites the same letter and moves the cursor to column 2, the position that must
  // survive the macro screen. The screen has 12 fields left with Enter, one here and 11 in the
  // loop, and then asks for "j".
  d.keys().type("K").pressScan(scan::f3).type("Anrede").pressChar(13);
  for (int field = 0; field < 11; ++field) d.keys().pressChar(13);
  d.keys().pressChar('j');
  d.run();
  EXPECT_EQ(d.state.header.macroLabel[0], "Anrede     ");
  // The last snapshot is the question after ESC, so the one before it is the designer redrawn
  // after the macro screen.
  const auto& after = d.waits()[d.waits().size() - 2];
  EXPECT_EQ(platform::fromCp437(after.bytes(1, 1, 3)), "S.║");
  EXPECT_EQ(platform::fromCp437(after.bytes(4, 1, 7)), " 1║Kopf");
  EXPECT_EQ(platform::fromCp437(after.bytes(24, 65, 16)), "ESC=zumStartmenü");
  EXPECT_EQ(after.column(), 5) << "the cursor where it was";
}

// The output is as long as the input: marks and text outside a field become blanks, and blanks
// inside a field become the fill. In "x«y»z»w" the second "»" is inside an open field and is kept
// as text. An end mark without a start is just a blank.
TEST(EntryFieldsOnly, MarksAndTextBecomeBlanks) {
  const char fill = '.';
  const struct {
    const char *design, *printed;
  } cases[] = {
      {"ab»c d«ef", "   c.d   "}, {"»«x»", "    "}, {"x«y»z»w", "    z»w"}, {"»a«»b«", " a  b "}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(entryFieldsOnly(cp(c.design), fill), cp(c.printed)) << c.design;
}

}  // namespace
}  // namespace designer

namespace designer {
namespace {

TEST(DesignerHelp, F1ShowsTheDesignHelpPagesThenTheDesignerAgain) {
  DesignerRun d;
  // The digits are used up by the help pages and do not reach the form; the stored row "AB "
  // proves it.
  d.keys().type("A").pressScan(scan::f1).type("123").type("B");  // three help pages, each left with a key
  d.run();
  // Waits: first draw, after "A", help pages 1 to 3, back in the designer.
  EXPECT_EQ(d.textAt(2, 1, 1, 39), "           F2 = DATUM Erzeugung eines D");
  EXPECT_EQ(d.textAt(3, 1, 1, 39), "Syntax zum Entwurf von Eingabefeldern: ");
  EXPECT_EQ(d.textAt(5, 4, 4, 2), "A ") << "the page rows are drawn again";
  EXPECT_EQ(d.textAt(5, 1, 1, 3), "S.║") << "and the designer's frame";
  EXPECT_EQ(d.layoutPage(1).substr(0, 3), "AB ");
}

}  // namespace
}  // namespace designer

namespace designer {
namespace {

// Joins key lists for the table below. The first list is taken by value, so it can be extended and
// returned without touching the caller's list.
std::vector<platform::Key> operator+(std::vector<platform::Key> a, const std::vector<platform::Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Sequences that push against a page edge: a step or typing that pushes
// changes the page, a page key on its second push, and a counter left by
// one key never holds the cursor back from the next.
TEST(DesignerPages, NoKeySequenceTrapsTheCursorOnAPage) {
  const platform::Key pgUp = platform::Key::scan(scan::pageUp), pgDn = platform::Key::scan(scan::pageDown),
                      ctrlPgUp = platform::Key::scan(scan::ctrlPageUp),
                      ctrlPgDn = platform::Key::scan(scan::ctrlPageDown), up = platform::Key::scan(scan::up),
                      down = platform::Key::scan(scan::down), left = platform::Key::scan(scan::left),
                      end = platform::Key::scan(scan::end), enter = platform::Key::character(13),
                      backspace = platform::Key::character(8), typed = platform::Key::character('x');
  const struct {
    const char* name;
    std::vector<platform::Key> keys;
    int page, row, column;  // where the cursor ends
  } cases[] = {
      {"typing on the last cell after PgDn stopped at the last row", {pgDn, pgDn, end, typed}, 3, 1, 1},
      {"Down on the last row after Ctrl+PgDn", {ctrlPgDn, down}, 3, 1, 1},
      {"pushing on with every key after Ctrl+PgDn and Down", {ctrlPgDn, down, pgDn, ctrlPgDn}, 3, 30, 1},
      {"Up on row 1 after Ctrl+PgUp", {ctrlPgUp, up}, 1, 30, 1},
      {"Backspace on the first cell after PgUp stopped at row 1", {pgUp, backspace}, 1, 30, 10},
      {"Left on the first cell after Ctrl+PgUp", {ctrlPgUp, left}, 1, 30, 10},
      {"PgDn pushing twice", {pgDn, pgDn, pgDn}, 3, 1, 1},
      {"Ctrl+PgDn twice", {ctrlPgDn, ctrlPgDn}, 3, 1, 1},
      {"a page key that does not push leaves the page alone",
       std::vector<platform::Key>{ctrlPgUp} + std::vector<platform::Key>(20, enter) + std::vector<platform::Key>{pgUp},
       2, 4, 1},
      {"typing in the middle after a push leaves the page alone", {pgDn, pgDn, typed, typed}, 2, 30, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DesignerRun d(30, 10, 3);
    d.state.currentPage = 2;
    // The fixture has loaded page 1; without this load the buffer would hold page 1 under the
    // number of page 2 and be stored there.
    EXPECT_TRUE(storage::loadDesignPage(d.state, d.state));
    for (const auto key : c.keys) d.keys().press(key);
    d.run();
    EXPECT_EQ(d.state.currentPage, c.page);
    EXPECT_EQ(d.state.pageView.cursorRow, c.row);
    EXPECT_EQ(d.state.pageView.cursorColumn, c.column);
  }
}

TEST(DesignerPages, TypingOnTheLastCellOfTheFormAfterAPushShowsTheEndMessage) {
  DesignerRun d(2, 3, 1);
  d.keys().pressScan(scan::ctrlPageDown).pressScan(scan::end).type("x");
  d.run();
  EXPECT_EQ(d.layoutPage(1), "     x");
  // The single beep belongs to the typed letter. The Ctrl+PgDn before it is a first push and must
  // stay silent even on the last page.
  EXPECT_EQ(std::count(d.keys().events().begin(), d.keys().events().end(), "beep"), 1);
  ASSERT_FALSE(d.keys().screensAtPauses().empty());
  EXPECT_EQ(platform::fromCp437(d.keys().screensAtPauses().at(0).bytes(25, 24, 30)), "Ende des Formulares erreicht !");
  EXPECT_EQ(d.waits()[3].row(), 5);
  EXPECT_EQ(d.waits()[3].column(), 6);
}

TEST(Designer, LineModeStaysOnWithItsIndicatorsAfterHelpAndMacros) {
  const struct {
    const char* name;
    std::uint8_t modeKey;
    int labelRow;
    const char* message;
  } modes[] = {
      {"double", scan::f9, 23, "Jetzt mit CURSOR-Tasten Linien ziehen !  nochmal F9 = Grafikmodus AUS"},
      {"single", scan::f10, 24, "Jetzt mit CURSOR-Tasten Linien ziehen !  nochmal F10 = Grafikmodus AUS"},
  };
  for (const auto& mode : modes) {
    for (const bool help : {true, false}) {
      SCOPED_TRACE(std::string(mode.name) + (help ? " after F1" : " after F3"));
      DesignerRun d;
      d.keys().pressScan(mode.modeKey);
      if (help) {
        d.keys().pressScan(scan::f1).type("123");  // three help pages
      } else {
        d.keys().pressScan(scan::f3);
        // All 12 macro fields are passed with Enter, and "j" then confirms.
        for (int field = 0; field < 12; ++field) d.keys().pressChar(13);
        d.keys().pressChar('j');
      }
      d.keys().pressScan(scan::right);
      d.run();
      // Counted from the end, the snapshots are the leaving question, the designer after Right and
      // the designer before Right. Counting backwards works for both ways, although help and
      // macros use different numbers of keys.
      const auto& back = d.waits()[d.waits().size() - 3];  // in the designer again, before Right
      EXPECT_EQ(back.at(mode.labelRow, 51).foreground, kBlinkingLightGreen);
      EXPECT_EQ(back.at(mode.labelRow, 51).background, 0);
      // The F9 message is one character shorter than the F10 message, so the row is cut to the
      // length of the one expected.
      EXPECT_EQ(platform::fromCp437(back.bytes(25, 5, 70)).substr(0, std::string_view(mode.message).size()),
                mode.message);
      EXPECT_EQ(platform::fromCp437(back.bytes(24, 37, 13)), "F8=Grafik ╣╫╒");
      EXPECT_NE(d.state.designer.lineMode, frame::LineMode::Off);
      EXPECT_EQ(d.row1(1), mode.modeKey == scan::f9 ? "═" : "─") << "Right draws a line";
    }
  }
}

}  // namespace
}  // namespace designer

namespace designer {
namespace {

// The header file as a form has it: the block, then its record index.
std::string headerFileWithRecords(const frame::FormHeader& header) {
  std::string bytes = storage::buildHeaderBlock(header) + "Meier           0001\r\n";
  // Lets the test notice a header that was rebuilt from memory as a whole instead of having its
  // macro bytes replaced.
  bytes[24] = '7';  // a byte the header in memory does not hold
  return bytes;
}

TEST(DesignerMacros, F3ChangesAreWrittenIntoTheHeaderOnLeavingAndNothingElse) {
  for (const bool usesF3 : {true, false}) {
    SCOPED_TRACE(usesF3 ? "with F3" : "without F3");
    DesignerRun d;
    // A macro text that is not edited, placed in the file as well; passing its field with Enter
    // must keep it.
    d.state.header.macroText[1] = frame::padded("alt", frame::kMacroTextWidth);
    const auto headerPath = d.machine.dir('A') / "test1.DAT";
    const std::string before = headerFileWithRecords(d.state.header);
    d.machine.writeFile(headerPath, before);
    if (usesF3) {
      // The fields alternate between a label and its text, so the second entry is the text of the
      // first macro. With the 10 Enters below, all 12 fields are passed.
      d.keys().pressScan(scan::f3).type("Anrede").pressChar(13).type("Sehr geehrte").pressChar(13);
      for (int field = 0; field < 10; ++field) d.keys().pressChar(13);
      d.keys().pressChar('j');
    }
    d.run();
    const std::string after = d.machine.readFile(headerPath);
    ASSERT_EQ(after.size(), before.size());
    // Six texts of 50 bytes start at offset 50 and six labels of 11 bytes at 350, so the macros
    // end before byte 416. The bytes on both sides, including the record index, must stay as they
    // were.
    const std::size_t macroBytes = 50, macroEnd = 50 + 6 * frame::kMacroTextWidth + 6 * frame::kMacroLabelWidth;
    EXPECT_EQ(after.substr(0, macroBytes), before.substr(0, macroBytes));
    EXPECT_EQ(after.substr(macroEnd), before.substr(macroEnd));
    const std::string written = storage::buildHeaderBlock(d.state.header).substr(macroBytes, macroEnd - macroBytes);
    EXPECT_EQ(after.substr(macroBytes, macroEnd - macroBytes),
              usesF3 ? written : before.substr(macroBytes, macroEnd - macroBytes));
    if (usesF3) {
      EXPECT_EQ(after.substr(350, 11), "Anrede     ");
      EXPECT_EQ(after.substr(50, 12), "Sehr geehrte");
      // The second text starts at 50 + 50 = 100 and still holds the old value.
      EXPECT_EQ(after.substr(100, 3), "alt");
    }
  }
}

TEST(DesignerMacros, AMissingHeaderFileIsNotCreated) {
  DesignerRun d;
  d.keys().pressScan(scan::f3);
  // The macro screen is confirmed as usual, so leaving the designer comes to the point where the
  // header would be written; without a header file none may appear.
  for (int field = 0; field < 12; ++field) d.keys().pressChar(13);
  d.keys().pressChar('j');
  d.run();
  EXPECT_FALSE(d.machine.fileExists(d.machine.dir('A') / "test1.DAT"));
}

}  // namespace
}  // namespace designer

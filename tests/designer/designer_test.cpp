#include "designer/designer.h"

#include <gtest/gtest.h>

#include "designer_machine.h"
#include "printing/control_codes.h"
#include "printing/profile_fixture.h"

namespace designer {
namespace {

using designer_test::DesignerMachine;
using designer_test::kColours;
using frame::cp;
namespace scan = platform::scancode;
constexpr std::uint8_t kEsc = 27;
constexpr int kBlinkingLightGreen = 26;

struct DesignerRun : DesignerMachine {
  using DesignerMachine::DesignerMachine;
  platform::HeadlessConsole& keys() { return machine.console; }
  // Runs the designer on the scripted keys, then leaves it with ESC and "j".
  void run() {
    keys().pressChar(kEsc).pressChar('j');
    runDesigner(state);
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
  storage::loadDesignPage(d.state);
  d.state.pageView = frame::PageView{5, 9, 9, 5};  // the designer starts at the first cell anyway
  d.state.designer.lineMode = frame::LineMode::Double;
  d.keys().type("Ab");
  d.run();
  const auto& first = d.waits().front();
  EXPECT_EQ(platform::fromCp437(first.bytes(4, 1, 12)), " 1║Rechnung ");
  EXPECT_EQ(platform::fromCp437(first.bytes(1, 1, 3)), "S.║");
  EXPECT_EQ(first.row(), 4);
  EXPECT_EQ(first.column(), 4);
  EXPECT_TRUE(first.cursorVisible());
  EXPECT_EQ(d.textAt(2, 4, 4, 8), "Abchnung") << "overwrite, no insert mode";
  EXPECT_EQ(d.waits()[2].column(), 6);
  EXPECT_EQ(d.textAt(3, 25, 1, 80), "wirklich abbrechen ? mit j/n bestätigen   (Entwurf wird automatisch gesichert)  ");
  EXPECT_TRUE(d.waits()[3].at(25, 1).foreground == kColours.headerText);
  EXPECT_EQ(d.text(25, 12, 53), "Formular wird gesichert, anschließend zum Startmenü !");
  EXPECT_EQ(d.layoutPage(1).substr(0, 9), "Abchnung ");
  EXPECT_EQ(d.state.designer.lineMode, frame::LineMode::Off);
}

TEST(Designer, EscAsksFirstAndOnlyJLeaves) {
  DesignerRun d;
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
      d.state.designer.lastDirection = c.lastDirection;
      d.keys().pressScan(doubleLine ? scan::f9 : scan::f10).pressScan(c.key);
      d.run();
      // Written also where the step cannot move the cursor (the page's first cell).
      EXPECT_EQ(platform::fromCp437(std::string(1, d.state.pageBuffer.at(1, 1))),
                doubleLine ? c.doubleGlyph : c.singleGlyph);
      EXPECT_EQ(d.textAt(2, 4, 4, 1), platform::fromCp437(std::string(1, d.state.pageBuffer.at(1, 1))));
    }
  }
}

TEST(Designer, DoubleLineDownAfterRightTurnsTheCornerThenGoesStraight) {
  DesignerRun d;
  d.keys().pressScan(scan::f9).pressScan(scan::right).pressScan(scan::down).pressScan(scan::down);
  d.keys().pressScan(scan::f9).pressScan(scan::down).pressScan(scan::right);
  d.run();
  EXPECT_EQ(d.row1(3), "═╗ ");
  EXPECT_EQ(platform::fromCp437(std::string(1, d.state.pageBuffer.at(2, 2))), "║");
  EXPECT_EQ(d.state.pageBuffer.at(3, 2), ' ') << "the cell the cursor stops on is not drawn";
  EXPECT_EQ(d.state.pageBuffer.at(4, 2), ' ') << "with the mode off nothing is drawn";
  EXPECT_EQ(d.state.designer.lastDirection, 'r') << "the direction is kept with the mode off";
}

TEST(Designer, F8CyclesThroughTheJunctionSymbols) {
  DesignerRun d;
  d.state.pageBuffer.at(1, 1) = 'A';
  for (int press = 0; press < 31; ++press) d.keys().pressScan(scan::f8);
  d.run();
  EXPECT_EQ(d.textAt(1, 25, 1, 80), "F8 drücken bis Symbol paßt, mit Cursor weiter, und F9 bzw F10. SYMBOL Nr==> 65  ");
  EXPECT_TRUE(d.waits()[1].at(25, 1).foreground == kColours.headerText);
  EXPECT_TRUE(d.waits()[1].at(25, 77).foreground == kColours.frameColour);
  EXPECT_EQ(d.waits()[1].at(4, 4).code, 'A') << "the first F8 writes nothing";
  const std::string symbols = "┤╡╢╖╕╣╜╛┴┬├┼╞╟╩╦╠╬╧╨╤╥╙╘╒╓╫╪";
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
  d.keys().pressScan(scan::f9).pressScan(scan::f8).pressScan(scan::f8).pressScan(scan::right);
  d.keys().pressScan(scan::f8).pressScan(scan::f9);
  d.run();
  EXPECT_EQ(d.row1(3), "┤╡ ");
  EXPECT_TRUE(d.waits()[2].at(23, 51).foreground == kColours.keyBarText);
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
      {'1', 77, 70, "» TT.MM.", 2, 1},
      {'1', 77, 5, "» TT.MM.JJ«", 1, 14},
      {'2', 77, 5, "» Tag. Monat Jahr  «", 1, 19},
      {'2', 77, 60, "» Tag. Monat Jahr", 1, 74},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    DesignerRun d(10, c.columns);
    d.keys().pressScan(scan::end).pressScan(scan::home);
    for (int column = 1; column < c.startColumn; ++column) d.keys().pressScan(scan::right);
    d.keys().pressScan(scan::f2).pressChar(static_cast<std::uint8_t>(c.answer));
    d.run();
    const std::size_t prompt = static_cast<std::size_t>(c.startColumn) + 2;
    EXPECT_EQ(d.textAt(prompt, 25, 1, 80),
              "Darstellung Datum : 1= zB. 15.03.89  2= zB. 15. März 1989  1 oder 2 eingeben !" + std::string(2, ' '));
    EXPECT_TRUE(d.waits()[prompt].at(25, 21).foreground == kColours.frameColour);
    EXPECT_TRUE(d.waits()[prompt].at(25, 1).foreground == kColours.headerText);
    EXPECT_TRUE(d.waits()[prompt].at(25, 22).foreground == kColours.formText);
    const std::string written = c.written;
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
    printing::printerSetUp(*other.state);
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
    const std::string fill = std::string(type) == "UNI" ? "O" : cp("░");
    const std::string rows = "       #" + fill + fill + fill + "Herr" + fill + std::string(14, ' ') + "\r\n" +
                             "     offen" + fill + "bis" + fill + "zum" + fill + "Rand" + fill + fill + fill + fill +
                             fill + fill + fill + "\r\n" + std::string(19, ' ') + times(11, fill) + "\r\n";
    EXPECT_EQ(d.machine.printed(), d.setUpBytes() + rows);
    EXPECT_EQ(d.state.pageBuffer, before);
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
  ASSERT_EQ(pauses.size(), 6u) << "three pairs of 0.7 seconds, a poll after each pair";
  for (std::size_t i = 0; i < pauses.size(); ++i) {
    const std::string row = platform::fromCp437(pauses[i].bytes(25, 1, 80));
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
  EXPECT_EQ(d.layoutPage(1), "     x");
  EXPECT_EQ(d.layoutPage(2), "y2    ") << "page 2 was loaded, written at its first cell and stored on ESC";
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
  EXPECT_EQ(std::count(d.keys().events().begin(), d.keys().events().end(), "beep"), 1);
  EXPECT_EQ(platform::fromCp437(d.keys().screensAtPauses().at(0).bytes(25, 24, 30)), "Ende des Formulares erreicht !");
}

TEST(DesignerMacros, F3EditsTheMacroKeysAndRedrawsTheDesigner) {
  DesignerRun d;
  d.state.pageBuffer.setRow(1, "Kopf");
  d.keys().type("K").pressScan(scan::f3).type("Anrede").pressChar(13);
  for (int field = 0; field < 11; ++field) d.keys().pressChar(13);
  d.keys().pressChar('j');
  d.run();
  EXPECT_EQ(d.state.header.macroLabel[0], "Anrede     ");
  const auto& after = d.waits()[d.waits().size() - 2];
  EXPECT_EQ(platform::fromCp437(after.bytes(1, 1, 3)), "S.║");
  EXPECT_EQ(platform::fromCp437(after.bytes(4, 1, 7)), " 1║Kopf");
  EXPECT_EQ(platform::fromCp437(after.bytes(24, 65, 16)), "ESC=zumStartmenü");
  EXPECT_EQ(after.column(), 5) << "the cursor where it was";
}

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

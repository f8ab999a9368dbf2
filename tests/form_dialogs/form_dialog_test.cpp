/*
 * Feeds scripted keys to the drive question and the form dialog and checks what they return, store
 * and draw. The keys are queued on the headless console before the call, because the call runs to
 * its end by itself and takes its input from that queue. The console keeps a picture of the screen
 * at each key wait, so a test can look back at a state that has since been drawn over. Entered
 * values are read back from the program state, which the tests pass for several parameters of one
 * call.
 */
#include "form_dialogs/form_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/text.h"
#include "support/header_option_names.h"
#include "support/test_machine.h"
#include "support/screen_picture.h"

namespace form_dialogs {
namespace {

using frame::padded;
using testing_support::firstShowing;
using testing_support::TestMachine;
namespace scan = platform::scancode;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlY = 25;

// Row 22 once the dialog has come to the form's kind.
const std::string kKindPrompt = std::string(20, ' ') + "1 oder 2 eingeben";

// A UTF-8 text as a whole screen row of 80 glyphs.
std::string asRow(const std::string& text) { return platform::fromCp437(padded(frame::cp(text), 80)); }

class FormDialogTest : public ::testing::Test {
 protected:
  // The tests compare colour numbers, so the scheme is fixed: 7 on 1 is normal text, 1 on 7
  // inverse, and 14 the frame colour.
  void SetUp() override { state().colours = frame::ColourScheme{1, 14, 11, 7, 3, 15}; }
  frame::ProgramState& state() { return *machine.state; }
  platform::HeadlessConsole& keys() { return machine.console; }
  const platform::Screen& screen() const { return machine.console.screen(); }
  // Types a field's text and ends it with Enter.
  void field(const std::string& text) { keys().type(text).pressChar(kEnter); }
  bool inverse(const platform::Screen& s, int row, int column) const {
    return s.at(row, column).foreground == 1 && s.at(row, column).background == 7;
  }
  TestMachine machine;
};

// The keys x, F1, g and 1 are passed over without an answer; the small c ends the question and is
// returned and stored as a capital.
TEST_F(FormDialogTest, DataDriveQuestionIgnoresOtherKeysAndTakesSmallLetters) {
  // A screen full of # shows how far the question clears: rows 13 to 24 must turn blank while row
  // 12 keeps its marks.
  for (int row = 1; row <= 25; ++row) state().screen.writeAt(row, 1, std::string(80, '#'));
  keys().pressChar('x').pressScan(scan::f1).pressChar('g').pressChar('1').pressChar('c');
  EXPECT_EQ(askDataDrive(state(), state()), 'C');
  EXPECT_EQ(state().dataDrive, 'C');
  // The picture at the first key wait is needed because, by the time the call returns, the wait
  // text has replaced the question in row 25.
  const auto& asked = keys().screensAtKeyWaits().front();
  EXPECT_EQ(asked.rowText(25), "ESC=Abbruch  In welchem Disk-Laufwerk befinden sich die FORMULAR-Dateien (A-F) ?");
  // "ESC=Abbruch" fills columns 1 to 11, columns 12 and 13 are the gap, and the question starts at
  // column 14.
  EXPECT_TRUE(inverse(asked, 25, 1));
  EXPECT_FALSE(inverse(asked, 25, 12));  // the gap between the two texts is in the normal colours
  EXPECT_TRUE(inverse(asked, 25, 14));
  EXPECT_EQ(asked.rowText(12), std::string(80, '#'));
  for (int row = 13; row <= 24; ++row) EXPECT_EQ(asked.rowText(row), std::string(80, ' ')) << row;
  const std::string wait = "B I T T E   W A R T E N !";
  EXPECT_EQ(machine.row(25), std::string(24, ' ') + wait + std::string(80 - 24 - wait.size(), ' '));
  EXPECT_EQ(screen().at(25, 25).foreground, 26);
  EXPECT_EQ(screen().at(25, 25).background, 0);
}

TEST_F(FormDialogTest, DataDriveQuestionLeftWithEsc) {
  keys().pressChar('g').pressChar(kEsc);
  EXPECT_EQ(askDataDrive(state(), state()), std::nullopt);
  // The drive is still the blank it was before the question, so an ignored g leaves no trace
  // either.
  EXPECT_EQ(state().dataDrive, ' ');
}

// The fields are answered in the order name, drive, page count, kind, and the j then answers the
// closing question. The small a must be stored as A, and the name filled up to 16 characters.
TEST_F(FormDialogTest, NewModeScreenAndValues) {
  field("Rechnung 1990");
  field("a");
  field("2");
  field("1");
  keys().pressChar('j');
  EXPECT_EQ(formDialog(state(), state(), state(), FormDialogMode::newForm), frame::DialogResult::done);
  EXPECT_EQ(state().header.formName, padded("Rechnung 1990", 16));
  EXPECT_EQ(state().dataDrive, 'A');
  EXPECT_EQ(state().header.pageCount, 2);
  EXPECT_EQ(state().header.formKind, frame::FormKind::prePrinted);

  const auto& waits = keys().screensAtKeyWaits();
  const auto& naming = waits.front();
  EXPECT_EQ(naming.rowText(25),
            asRow("ESC:Abbruch              max 16 Zeichen, Groß-/Kleinschrift und Umlaute möglich"));
  // Column 80 lies beyond the hint's last letter, so this shows that the inverse bar spans the
  // row.
  EXPECT_TRUE(inverse(naming, 25, 80));
  // Each field's label comes up with the field: its first wait shows it.
  const auto driveShown = firstShowing(waits, 10, std::string(17, ' ') + "Diskettenlaufwerk für Daten");
  ASSERT_TRUE(driveShown);
  const auto& drive = waits[*driveShown];
  EXPECT_EQ(drive.rowText(25), asRow("Auf dem angegebenen Diskettenlaufwerk werden Ihre Formular-Entwürfe gesichert"));
  EXPECT_TRUE(inverse(drive, 10, 55));
  const auto pagesShown = firstShowing(waits, 12, std::string(17, ' ') + "Seitenanzahl");
  ASSERT_TRUE(pagesShown);
  const auto& pages = waits[*pagesShown];
  // The page count has no hint: the text of the drive field must be gone from row 25 while the
  // inverse bar stays.
  EXPECT_EQ(pages.rowText(25), std::string(80, ' '));
  EXPECT_TRUE(inverse(pages, 25, 1));

  // The last key wait is the j/n question, when every field has its value, so one picture is
  // enough to compare the whole layout.
  const auto& last = waits.back();
  const struct {
    int row, column;
    const char* text;
  } texts[] = {
      {1, 71, "INSERT:AUS"},
      {4, 21, "Bitte  gewünschte  Werte  eingeben oder"},
      {5, 21, "vorgegebene Werte mit ENTER übernehemen"},
      {8, 18, "Formularname : Rechnung 1990   "},
      {10, 18, "Diskettenlaufwerk für Daten (A-F) : "},
      {10, 55, "A"},
      {12, 18, "Seitenanzahl : 2"},
      {14, 18, "--------------------------------------------"},
      {16, 18, "1. Gedrucktes Formular, zB. Behördenvordruck"},
      {17, 18, "   (Formulartexte werden nicht ausgedruckt)"},
      {19, 18, "2. Eigener Formular-Entwurf auf Leerblatt"},
      {20, 18, "   (Formulartexte werden mit ausgedruckt)"},
      {22, 21, "1 oder 2 eingeben : 1"},
      {25, 22, "Alle Angaben richtig ?   j/n eingeben"},
  };
  // The length is counted after conversion to code page 437, where an umlaut takes one byte and
  // one screen cell; in UTF-8 it takes two, and the comparison would read too many columns. The
  // screen's bytes are converted back for comparing.
  for (const auto& t : texts) {
    const std::string expected = t.text;
    EXPECT_EQ(platform::fromCp437(last.bytes(t.row, t.column, static_cast<int>(frame::cp(expected).size()))), expected)
        << t.row;
  }
  EXPECT_TRUE(inverse(last, 4, 21));
  // The line starts at column 18, which puts "nicht" in columns 43 to 47; column 48 is the blank
  // after it and must be back in the text colour.
  EXPECT_EQ(last.at(17, 43).foreground, 14);  // "nicht" in the frame colour
  EXPECT_EQ(last.at(17, 48).foreground, 7);
  EXPECT_EQ(last.at(20, 43).foreground, 14);  // "mit"
  EXPECT_EQ(last.at(20, 42).foreground, 7);
}

TEST_F(FormDialogTest, FieldsAreEditedAgainUntilTheirValuesAreValid) {
  keys().pressChar(kCtrlY).pressChar(kEnter);  // 16 blanks
  keys().type(" Name").pressChar(kEnter);      // leading blank: sent back with its text
  keys().pressScan(scan::home).pressScan(scan::del).pressChar(kEnter);
  // G and 7 are no drives, b is. After that 0, a blank and x are refused as page count before 9 is
  // taken, and 3 and 0 as kind before 2.
  field("G");
  field("7");
  field("b");
  field("0");
  field(" ");
  field("x");
  field("9");
  field("3");
  field("0");
  field("2");
  keys().pressChar('j');
  formDialog(state(), state(), state(), FormDialogMode::newForm);
  EXPECT_EQ(state().header.formName, padded("Name", 16));
  EXPECT_EQ(state().dataDrive, 'B');
  EXPECT_EQ(state().header.pageCount, 9);
  EXPECT_EQ(state().header.formKind, frame::FormKind::ownDesign);
  // An empty queue shows that each refused value was asked for again: the script has exactly one
  // answer for each attempt.
  EXPECT_EQ(keys().keysLeft(), 0u);
}

TEST_F(FormDialogTest, NAtTheQuestionShowsTheDialogAgainWithTheValuesJustEntered) {
  field("Erster");
  field("c");
  field("3");
  field("2");
  keys().pressChar('n');
  // One picture is kept per key, so the number of keys queued so far is the index of the second
  // pass's first picture. Here that is 7 + 2 + 2 + 2 + 1 = 14, counted from 0.
  const std::size_t firstPass = keys().keysLeft();
  // Enter alone takes over the value shown, so the second and third pass succeed only if the
  // dialog offers the values of the first.
  for (int i = 0; i < 4; ++i) keys().pressChar(kEnter);
  keys().pressChar('N');
  for (int i = 0; i < 4; ++i) keys().pressChar(kEnter);
  keys().pressChar(kEsc);  // any key but n accepts, ESC too
  EXPECT_EQ(formDialog(state(), state(), state(), FormDialogMode::newForm), frame::DialogResult::done);
  const auto& again = keys().screensAtKeyWaits().at(firstPass);
  EXPECT_EQ(again.bytes(8, 33, 16), padded("Erster", 16));
  EXPECT_EQ(again.rowText(12), std::string(80, ' ')) << "drawn from a cleared screen";
  // The last picture belongs to the question that ends the third pass, after two rounds of values
  // being carried over.
  const auto& third = keys().screensAtKeyWaits().back();
  EXPECT_EQ(third.bytes(10, 55, 1), "C");
  EXPECT_EQ(third.bytes(12, 33, 1), "3");
  EXPECT_EQ(third.bytes(22, 41, 1), "2");
  EXPECT_EQ(state().header.formName, padded("Erster", 16));
  EXPECT_EQ(state().header.pageCount, 3);
}

TEST_F(FormDialogTest, EscInAnyFieldCancels) {
  const struct {
    const char* field;
    int fieldsBefore;
  } cases[] = {{"name", 0}, {"drive", 1}, {"page count", 2}, {"kind", 3}};
  const char* values[] = {"Name", "d", "4", "2"};
  // Each case gets a machine of its own, so no value from the case before can stand in a field.
  // For "page count", "Name" and "d" are entered first, then an x is typed and ESC pressed in the
  // middle of the edit.
  for (const auto& c : cases) {
    TestMachine fresh;
    for (int i = 0; i < c.fieldsBefore; ++i) fresh.console.type(values[i]).pressChar(kEnter);
    fresh.console.type("x").pressChar(kEsc);
    EXPECT_EQ(formDialog(*fresh.state, *fresh.state, *fresh.state, FormDialogMode::newForm),
              frame::DialogResult::cancelled)
        << c.field;
    EXPECT_EQ(fresh.console.keysLeft(), 0u) << c.field;
    EXPECT_EQ(fresh.state->header.formKind, frame::FormKind::prePrinted) << c.field;
  }
}

// A kind that an odd file holds shows as its digit (0 as a blank) and is
// not taken over; 1 or 2 must be typed.
TEST(FormDialog, AnOddStoredKindIsShownButNotTaken) {
  for (const auto& [stored, shown] : {std::pair{'7', "7"}, std::pair{'0', " "}}) {
    TestMachine m;
    m.state->dataDrive = 'A';
    m.state->header.formName = padded("Alt", 16);
    m.state->header.formKind = frame::HeaderOption<frame::FormKind>::unknown(stored);
    // Change mode asks only for name and kind: Enter keeps "Alt", the next Enter is refused at the
    // odd kind, then come 2, Enter and j. That makes the five key waits expected below.
    m.console.pressChar(kEnter).pressChar(kEnter).type("2").pressChar(kEnter).pressChar('j');
    EXPECT_EQ(formDialog(*m.state, *m.state, *m.state, FormDialogMode::change), frame::DialogResult::done);
    const auto& screens = m.console.screensAtKeyWaits();
    ASSERT_EQ(screens.size(), 5u) << stored;
    const auto asked = firstShowing(screens, 22, kKindPrompt);
    ASSERT_TRUE(asked) << stored;
    EXPECT_EQ(screens[*asked].bytes(22, 41, 1), shown);
    EXPECT_EQ(screens[*asked].row(), 22);
    EXPECT_EQ(screens.at(*asked + 1).row(), 22) << stored << ": Enter on it asks again";
    EXPECT_EQ(m.state->header.formKind, frame::FormKind::ownDesign);
    EXPECT_EQ(m.console.keysLeft(), 0u);
  }
}

TEST_F(FormDialogTest, ChangeModeKeepsDriveAndPagesAndAsksNameAndKind) {
  state().dataDrive = 'E';
  state().header.formName = padded("Alt", 16);
  state().header.pageCount = 4;
  state().header.formKind = frame::FormKind::ownDesign;
  // Three steps to the right put the cursor behind "Alt", so the typed text is added to the old
  // name instead of overwriting it.
  for (int i = 0; i < 3; ++i) keys().pressScan(scan::right);
  keys().type("Neu").pressChar(kEnter);
  field("1");
  keys().pressChar('j');
  formDialog(state(), state(), state(), FormDialogMode::change);
  EXPECT_EQ(state().header.formName, padded("AltNeu", 16));
  EXPECT_EQ(state().dataDrive, 'E');
  EXPECT_EQ(state().header.pageCount, 4);
  EXPECT_EQ(state().header.formKind, frame::FormKind::prePrinted);
  const auto& screens = keys().screensAtKeyWaits();
  const auto asked = firstShowing(screens, 22, kKindPrompt);
  ASSERT_TRUE(asked.has_value());
  const auto& kind = screens[*asked];
  EXPECT_EQ(kind.bytes(10, 55, 1), "E");
  // The drive is shown for information but not as an input field, and the page count row stays
  // empty.
  EXPECT_FALSE(inverse(kind, 10, 55));
  EXPECT_EQ(kind.rowText(12), std::string(80, ' '));
  EXPECT_TRUE(inverse(kind, 22, 41));
}

}  // namespace
}  // namespace form_dialogs

/*
 * Drives the colour dialog with scripted keys on a headless machine and checks three results: the
 * screens recorded at each key wait, the colours left in the program state, and the bytes of
 * FORM.CON. All keys are queued before the dialog starts, so a script has to contain the ESC and
 * the answer that end it. The screen recorded at wait n shows the effect of the keys before key n,
 * counted from 0. The stored file holds two equal colour records, so a test can see which one was
 * rewritten and that the rest stayed as it was.
 */
#include "dialog_kit/colour_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/configuration.h"
#include "program/start_menu.h"
#include "support/test_machine.h"

namespace {

using platform::Key;
using testing_support::TestMachine;
namespace scan = platform::scancode;

const Key kAnyKey = Key::character('x');  // ends the first-draw hint
const Key kEsc = Key::character(27);
const Key kLeft = Key::scan(scan::left), kRight = Key::scan(scan::right), kUp = Key::scan(scan::up),
          kDown = Key::scan(scan::down), kF2 = Key::scan(scan::f2), kF3 = Key::scan(scan::f3);

// Six different values, so a check against one member cannot pass by finding another member's
// colour. The background is 1, which lets Right step to 2 without wrapping.
const frame::ColourScheme kStored{1, 14, 15, 7, 3, 0};

// m has to stay declared before state, because the reference is initialised from the machine's own
// program state.
struct SetupScreen {
  TestMachine m;
  frame::ProgramState& state = *m.state;
  std::string fileBefore;

  explicit SetupScreen(int displayKind = 2) : m(displayKind) {
    state.displayKind = displayKind;
    // Layout: 200 blanks, a ten-byte record at 200, a second one at 210, then "tail". The bytes
    // before and after the records reveal a write that goes to the wrong place or changes the
    // length.
    fileBefore = std::string(200, ' ') + frame::colourRecord(kStored) + frame::colourRecord(kStored) + "tail";
    m.writeFile(m.dir() / "FORM.CON", fileBefore);
    state.colours = kStored;
  }
  // Queues the whole script first, because setUpColours returns only when the dialog is over. No
  // key may be left: a leftover would mean the dialog ended earlier than the script expects.
  void run(const std::vector<Key>& keys) {
    for (const auto& key : keys) m.console.press(key);
    dialog_kit::setUpColours(state);
    EXPECT_EQ(m.console.keysLeft(), 0u);
  }
  std::string file() const { return m.readFile(m.dir() / "FORM.CON"); }
  // Screen shown while key n was awaited: n = 0 is the first draw, n = 2 the state after two keys.
  // An n beyond the last wait throws through at().
  const platform::Screen& atKeyWait(std::size_t n) const { return m.console.screensAtKeyWaits().at(n); }
};

// The palette mark of colour c as UTF-8.
std::string mark(const platform::Screen& screen, int c) { return platform::fromCp437(screen.bytes(2, 10 + 4 * c, 1)); }

TEST(ColourSetup, FirstDrawShowsListPreviewPaletteAndHint) {
  SetupScreen s;
  s.run({kAnyKey, kEsc, Key::character('n')});
  const auto& first = s.atKeyWait(0);
  EXPECT_EQ(first.rowText(8).substr(0, 17), "Gesamter Bereich:");
  EXPECT_EQ(first.at(8, 1).foreground, 9);
  EXPECT_EQ(first.at(9, 1).foreground, 0);  // element 1 selected
  EXPECT_EQ(first.at(9, 1).background, 7);
  EXPECT_EQ(first.at(13, 1).foreground, 7);
  EXPECT_EQ(first.at(13, 1).background, 0);
  EXPECT_EQ(first.bytes(7, 33, 24), "Formularname : TestBlatt");
  EXPECT_EQ(first.at(7, 33).foreground, kStored.headerText);
  EXPECT_EQ(first.at(7, 33).background, kStored.background);
  EXPECT_EQ(first.at(8, 35).foreground, kStored.frameColour);
  EXPECT_EQ(first.at(15, 33).foreground, kStored.background);  // "07" inverse
  EXPECT_EQ(first.at(15, 33).background, kStored.formText);
  EXPECT_EQ(platform::fromCp437(first.bytes(15, 36, 36)), "Eintragsfeld 3 : »aktueller Eintrag«");
  EXPECT_EQ(first.bytes(19, 33, 40), "F1=...... F2=...... F3=...... F4=.......");
  EXPECT_EQ(first.at(19, 33).foreground, kStored.keyBarText);
  EXPECT_EQ(first.at(19, 33).background, kStored.keyBarBackground);
  // "F1=......" fills columns 33 to 41, so column 42 is the gap before F2 and keeps the form's
  // background instead of the bar's.
  EXPECT_EQ(first.at(19, 42).background, kStored.background);
  EXPECT_EQ(mark(first, 1), "█");  // palette starts on the background colour
  EXPECT_EQ(first.at(2, 14).foreground, 1);
  // Colour 2 stands for the colours that are not chosen: they get the small square, the chosen one
  // the full block.
  EXPECT_EQ(mark(first, 2), "■");
  EXPECT_EQ(first.rowText(24).substr(0, 13), "Bitte wählen");
  // after the hint, rows 24 and 25 are blank until the next key
  const auto& second = s.atKeyWait(1);
  EXPECT_EQ(second.rowText(24), std::string(80, ' '));
  EXPECT_EQ(second.rowText(25), std::string(80, ' '));
}

TEST(ColourSetup, LegendFollowsTheFirstKeyAfterTheHint) {
  SetupScreen s;
  s.run({kAnyKey, kRight, kEsc, Key::character('n')});
  // Wait 0 shows the hint and wait 1 the blank rows; the legend is there at wait 2, after Right
  // has been handled.
  const auto& screen = s.atKeyWait(2);
  EXPECT_EQ(screen.rowText(25).substr(0, 11), "ESC=Abbruch");
  EXPECT_EQ(screen.bytes(25, 13, 37), "F2=gespeicherte Farbeinstellung laden");
  EXPECT_EQ(screen.bytes(25, 51, 28), "F3=Farbeinstellung speichern");
  EXPECT_EQ(screen.at(25, 1).foreground, 0);
  EXPECT_EQ(screen.at(25, 1).background, 7);
}

TEST(ColourSetup, PaletteWrapsAtBothEnds) {
  SetupScreen s;
  // The file still says 1, so the wrap seen below also proves that the palette starts from the
  // colours in the state and not from the stored record.
  s.state.colours.background = 15;
  s.run({kAnyKey, kRight, kLeft, kEsc, Key::character('n')});
  // Right and Left cancel out (15 -> 0 -> 15), so this alone would hold even if both keys did
  // nothing. The screens at waits 2 and 3 show the step in between.
  EXPECT_EQ(s.state.colours.background, 15);
  const auto& afterRight = s.atKeyWait(2);
  EXPECT_EQ(afterRight.at(9, 33).background, 0);  // the preview shows the new background at once
  // Colour 0 is the special case of the chosen mark: a shaded cell in foreground 7, where colour 1
  // gets a full block in its own colour.
  EXPECT_EQ(mark(afterRight, 0), "░");
  EXPECT_EQ(afterRight.at(2, 10).foreground, 7);
  EXPECT_EQ(mark(afterRight, 15), "■");
  EXPECT_EQ(mark(s.atKeyWait(3), 15), "█");
  EXPECT_EQ(mark(s.atKeyWait(3), 0), "■");
}

// Leaves the dialog directly after the wrap, so the 0 is checked in the state and not just on the
// screen.
TEST(ColourSetup, RightOn15GivesZero) {
  SetupScreen s;
  s.state.colours.background = 15;
  s.run({kAnyKey, kRight, kEsc, Key::character('n')});
  EXPECT_EQ(s.state.colours.background, 0);
}

TEST(ColourSetup, UpOnTheFirstElementSelectsTheLast) {
  SetupScreen s;
  s.run({kAnyKey, kUp, kRight, kEsc, Key::character('n')});
  auto expected = kStored;
  // The new value comes from the palette, which still stands on the background colour: 1 + 1 = 2.
  // The old keyBarText plays no part in it.
  expected.keyBarText = kStored.background + 1;
  // Comparing the whole scheme shows that moving the selection changed no other element.
  EXPECT_EQ(s.state.colours, expected);
  const auto& afterUp = s.atKeyWait(2);
  EXPECT_EQ(afterUp.at(18, 1).background, 7);  // "Schrift" selected
  EXPECT_EQ(afterUp.at(9, 1).background, 0);
}

TEST(ColourSetup, OnePaletteValueServesAllElements) {
  SetupScreen s;
  s.state.colours.background = 4;
  // 12 is far from the palette's 4, so the two readings of Right differ clearly: 5 from the
  // palette, 13 from the element itself.
  s.state.colours.frameColour = 12;
  // Down to frameColour: Right gives palette + 1, not frameColour + 1; then
  // Down to headerText and Left gives that palette value - 1.
  s.run({kAnyKey, kDown, kRight, kDown, kLeft, kLeft, kEsc, Key::character('n')});
  EXPECT_EQ(s.state.colours.background, 4);
  EXPECT_EQ(s.state.colours.frameColour, 5);
  // The palette stands on 5 after the Right above; two Lefts make it 4 and then 3. Starting from
  // the stored headerText would give a different result.
  EXPECT_EQ(s.state.colours.headerText, 3);
  EXPECT_EQ(s.atKeyWait(3).at(8, 35).foreground, 5);  // preview frame in the new colour
}

TEST(ColourSetup, DownOnTheLastElementSelectsTheFirst) {
  SetupScreen s;
  s.run({kAnyKey, kUp, kDown, kRight, kEsc, Key::character('n')});
  EXPECT_EQ(s.state.colours.background, kStored.background + 1);
  // The selection passed over keyBarText on its way back. Being selected does not give an element
  // the palette value; only Left and Right do.
  EXPECT_EQ(s.state.colours.keyBarText, kStored.keyBarText);
}

TEST(ColourSetup, F2BringsBackTheStoredColoursAndKeepsThePaletteValue) {
  SetupScreen s;
  // F2 shows the hint again, so the second kAnyKey is needed to end it before Up counts. Up then
  // reaches the background from the frame colour, which means F2 keeps the selected element as
  // well.
  s.run({kAnyKey, kRight, kRight, kDown, kRight, kF2, kAnyKey, kUp, kRight, kEsc, Key::character('n')});
  // palette 1 -> 2 -> 3 (background), 4 (frame); F2 restores; Up to background: 5
  auto expected = kStored;
  expected.background = 5;
  EXPECT_EQ(s.state.colours, expected);
  // Keys 0 to 5 end with F2, so wait 6 is the first screen after it.
  const auto& afterF2 = s.atKeyWait(6);  // the first-draw hint again
  EXPECT_EQ(afterF2.rowText(24).substr(0, 13), "Bitte wählen");
  EXPECT_EQ(mark(afterF2, 4), "█");
  EXPECT_EQ(afterF2.at(8, 35).foreground, kStored.frameColour);
  EXPECT_EQ(s.file(), s.fileBefore);
}

TEST(ColourSetup, NoAtTheQuestionKeepsTheColoursWithoutWriting) {
  SetupScreen s;
  // The 'a' at the palette is ignored, and so are F3 and 'x' at the question: F3 does not save
  // there. The capital N is accepted like the n used elsewhere.
  s.run({kAnyKey, kRight, Key::character('a'), kEsc, Key::scan(scan::f3), Key::character('x'), Key::character('N')});
  EXPECT_EQ(s.state.colours.background, kStored.background + 1);
  EXPECT_EQ(s.file(), s.fileBefore);
  const auto& question = s.atKeyWait(4);
  EXPECT_EQ(question.rowText(25),
            "Farbinstellungen abspeichern ?      Ja/Nein      (j bzw. n eingeben)" + std::string(12, ' '));
  // The text is 68 characters long, so 69 is the first cell of the padding and 80 the end of the
  // row.
  for (const int column : {1, 69, 80}) {  // the whole row is a black on grey bar
    EXPECT_EQ(question.at(25, column).foreground, 0) << column;
    EXPECT_EQ(question.at(25, column).background, 7) << column;
  }
  EXPECT_EQ(s.m.console.screen().rowText(9), std::string(80, ' '));  // cleared on the way out
}

// Keeps the screen at every pause, where the confirmations are shown.
class PauseWatchingConsole final : public platform::Console {
 public:
  // Keeps only a reference, so the wrapped console has to outlive this one. Keys, pauses, beeps
  // and the date go through to it, while the drawing stays on this console's own screen.
  explicit PauseWatchingConsole(platform::HeadlessConsole& keys) : keys_(keys) {}
  Key waitKey() override { return keys_.waitKey(); }
  std::optional<Key> pollKey() override { return keys_.pollKey(); }
  void pauseTicks(int ticks) override { keys_.pauseTicks(ticks); }
  void pauseSeconds(double seconds) override {
    // Copied before the pause is passed on; the dialog clears the screen later, so the final
    // screen no longer shows the confirmation.
    screensAtPauses.push_back(screen());
    keys_.pauseSeconds(seconds);
  }
  void beep() override { keys_.beep(); }
  platform::Date today() override { return keys_.today(); }
  int displayKind() const override { return keys_.displayKind(); }
  std::vector<platform::Screen> screensAtPauses;

 private:
  platform::HeadlessConsole& keys_;
};

class SavingAtTheQuestion : public ::testing::TestWithParam<int> {};

// The parameter is the display kind. SetupScreen supplies the file, the keys and the devices, but
// its run() is not used, because that would draw on the plain console instead of the watching one.
TEST_P(SavingAtTheQuestion, YesWritesTheRecordOfTheDisplayAndConfirms) {
  SetupScreen s(GetParam());
  PauseWatchingConsole console(s.m.console);
  // A second program state over the same dos and printer, so the record is written to the FORM.CON
  // that s.file() reads.
  frame::ProgramState state(console, s.m.dos, s.m.printer);
  state.displayKind = GetParam();
  state.colours = kStored;
  for (const auto& key : {kAnyKey, kRight, kEsc, Key::character('J')}) s.m.console.press(key);
  dialog_kit::setUpColours(state);

  auto changed = kStored;
  changed.background = kStored.background + 1;
  // Kind 2 owns the record at 200, kind 3 the one directly behind it: 200 + 10 = 210.
  const std::size_t offset = GetParam() == 2 ? 200 : 210;
  auto expected = s.fileBefore;
  // Exactly ten bytes are exchanged in the expected text, so the other display's record and the
  // tail must come out unchanged.
  expected.replace(offset, 10, frame::colourRecord(changed));
  EXPECT_EQ(s.file(), expected);

  // Fixes the order too: both two-second pauses come after the answer, none between the keys.
  EXPECT_EQ(s.m.console.events(), (std::vector<std::string>{"key", "key", "key", "key", "seconds 2", "seconds 2"}));
  ASSERT_FALSE(console.screensAtPauses.empty());
  const auto& shown = console.screensAtPauses.front();
  EXPECT_EQ(shown.rowText(25), "Farbinstellungen wurden gesichert !" + std::string(45, ' '));
  // The confirmation already uses the colours just chosen, not the ones the dialog started with.
  EXPECT_EQ(shown.at(25, 1).foreground, changed.formText);
  EXPECT_EQ(shown.at(25, 1).background, changed.headerText);
  // left on a cleared light grey on black screen
  EXPECT_EQ(console.screen().rowText(25), std::string(80, ' '));
  EXPECT_EQ(console.screen().at(25, 1).foreground, 7);
  EXPECT_EQ(console.screen().at(25, 1).background, 0);
}

INSTANTIATE_TEST_SUITE_P(DisplayKinds, SavingAtTheQuestion, ::testing::Values(2, 3));

TEST(ColourSetup, F3StoresAtOnceAndShowsTheHintAgain) {
  SetupScreen s;
  // F3 writes without a question, and the final n does not take that back. The second kAnyKey ends
  // the hint that F3 brings up again.
  s.run({kAnyKey, kRight, kF3, kAnyKey, kEsc, Key::character('n')});
  auto expected = s.fileBefore;
  auto changed = kStored;
  changed.background = kStored.background + 1;
  expected.replace(200, 10, frame::colourRecord(changed));
  EXPECT_EQ(s.file(), expected);
  EXPECT_EQ(s.atKeyWait(3).rowText(25).substr(0, 3), "und");
}

TEST(ColourSetup, IsItemNineTwoOfTheStartMenu) {
  SetupScreen s;
  // 9 and 2 are read by the start menu and the rest by the dialog, so the script is queued here
  // and not through run(), which would call the dialog directly.
  for (const auto& key : {Key::character('9'), Key::character('2'), kAnyKey, kRight, kEsc, Key::character('n')})
    s.m.console.press(key);
  EXPECT_TRUE(program::runStartMenu(s.state));
  EXPECT_EQ(s.m.console.keysLeft(), 0u);
  EXPECT_EQ(s.state.colours.background, kStored.background + 1);
}

}  // namespace

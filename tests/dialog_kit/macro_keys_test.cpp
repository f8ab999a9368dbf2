#include "dialog_kit/macro_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/text.h"
#include "support/screen_picture.h"
#include "support/test_machine.h"

namespace frame {
namespace {

using testing_support::TestMachine;
using DialogResult = frame::DialogResult;
namespace scan = platform::scancode;

constexpr char kEnter = 13;
constexpr char kEsc = 27;

std::string label(int key) { return padded("Label" + std::to_string(key), kMacroLabelWidth); }
std::string text(int key) { return padded("Text fuer F" + std::to_string(key), kMacroTextWidth); }

class MacroKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { state().colours = ColourScheme{1, 14, 11, 7, 3, 15}; }
  ProgramState& state() { return *machine.state; }
  platform::HeadlessConsole& keys() { return machine.console; }
  // Types label and text of F5 .. F(4 + count), each ended with Enter.
  void typeKeys(int count) {
    for (int key = 5; key < 5 + count; ++key) {
      keys().type("Label" + std::to_string(key)).pressChar(kEnter);
      keys().type("Text fuer F" + std::to_string(key)).pressChar(kEnter);
    }
  }
  const platform::Screen& screenAtWait(std::size_t n) { return keys().screensAtKeyWaits().at(n); }
  TestMachine machine;
};

TEST_F(MacroKeysTest, ScreenShowsEveryPromptWithItsFieldBehindIt) {
  typeKeys(6);
  keys().pressChar('j');
  dialog_kit::editMacroKeys(state(), state().header, state());
  const auto& first = screenAtWait(0);
  EXPECT_EQ(platform::fromCp437(first.bytes(1, 71, 10)), "INSERT:AUS");
  EXPECT_EQ(first.rowText(3), "  Funktionstasten für das spätere Ausfüllen der Formulare mit Texten belegen    ");
  EXPECT_EQ(testing_support::colourRow(first, 3, {{'h', {1, 7}}}), std::string(80, 'h'));
  // The label field of F5 is being edited: inverse from column 39 for 11 cells.
  EXPECT_EQ(first.bytes(6, 11, 28), "F5 ==> Tastenbeschriftung : ");
  EXPECT_EQ(first.at(6, 38).background, 1);
  for (int column = 39; column < 50; ++column) EXPECT_EQ(first.at(6, column).background, 7) << column;
  EXPECT_EQ(first.at(6, 50).background, 1);

  // Screen at the final question: all twelve fields in place.
  const auto& last = keys().screensAtKeyWaits().back();
  for (int key = 0; key < 6; ++key) {
    const int row = 6 + 3 * key;
    const std::string name = "F" + std::to_string(5 + key);
    // The prompt of F10 is one longer: the field covers its last blank.
    EXPECT_EQ(last.bytes(row, 11, 28), (name + " ==> Tastenbeschriftung : ").substr(0, 28)) << row;
    EXPECT_EQ(last.bytes(row + 1, 11, 14), (name + " ==> Text : ").substr(0, 14)) << row;
    EXPECT_EQ(last.bytes(row, 39, 11), label(5 + key)) << row;
    EXPECT_EQ(last.bytes(row + 1, 25, 50), text(5 + key)) << row;
  }
  EXPECT_EQ(last.rowText(25), std::string(21, ' ') + "Alle Angaben richtig ?   j/n eingeben" + std::string(22, ' '));
  EXPECT_EQ(last.at(25, 1).background, 7);
  EXPECT_EQ(last.at(25, 80).background, 7);
}

TEST_F(MacroKeysTest, ConfirmedValuesAreStoredAndTheWaitMessageFollows) {
  typeKeys(6);
  keys().pressChar('j');
  EXPECT_EQ(dialog_kit::editMacroKeys(state(), state().header, state()), DialogResult::done);
  for (int key = 0; key < 6; ++key) {
    EXPECT_EQ(state().header.macroLabel[key], label(5 + key));
    EXPECT_EQ(state().header.macroText[key], text(5 + key));
  }
  const std::string wait = "B I T T E   W A R T E N !";
  EXPECT_EQ(machine.row(25), std::string(27, ' ') + wait + std::string(80 - 27 - wait.size(), ' '));
  EXPECT_EQ(machine.console.screen().at(25, 28).foreground, 26);
  EXPECT_EQ(machine.console.screen().at(25, 28).background, 1);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(machine.row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(keys().keysLeft(), 0u);
}

TEST_F(MacroKeysTest, EscInTheLabelOfF7KeepsWhatWasConfirmedBefore) {
  typeKeys(2);
  keys().type("verloren").pressChar(kEsc);
  EXPECT_EQ(dialog_kit::editMacroKeys(state(), state().header, state()), DialogResult::cancelled);
  for (int key = 0; key < 2; ++key) {
    EXPECT_EQ(state().header.macroLabel[key], label(5 + key));
    EXPECT_EQ(state().header.macroText[key], text(5 + key));
  }
  for (int key = 2; key < 6; ++key) {
    EXPECT_EQ(state().header.macroLabel[key], std::string(11, ' ')) << key;
    EXPECT_EQ(state().header.macroText[key], std::string(50, ' ')) << key;
  }
  // No final question and no wait message after ESC.
  EXPECT_EQ(machine.row(25), std::string(80, ' '));
}

TEST_F(MacroKeysTest, EscInATextLeavesItsLabelChanged) {
  keys().type("Anrede").pressChar(kEnter).type("Sehr geehrte").pressChar(kEsc);
  EXPECT_EQ(dialog_kit::editMacroKeys(state(), state().header, state()), DialogResult::cancelled);
  EXPECT_EQ(state().header.macroLabel[0], padded("Anrede", 11));
  EXPECT_EQ(state().header.macroText[0], std::string(50, ' '));
}

TEST_F(MacroKeysTest, ArrowsAndFunctionKeysConfirmAFieldLikeEnter) {
  state().header.macroLabel[5] = padded("alt", 11);
  keys().type("A").pressScan(scan::down).type("B").pressScan(scan::f1);
  for (int field = 0; field < 8; ++field) keys().pressScan(scan::up);
  keys().type("Z").pressScan(scan::pageDown);  // label of F10
  keys().pressChar(kEnter).pressChar('x');
  EXPECT_EQ(dialog_kit::editMacroKeys(state(), state().header, state()), DialogResult::done);
  EXPECT_EQ(state().header.macroLabel[0], padded("A", 11));
  EXPECT_EQ(state().header.macroText[0], padded("B", 50));
  EXPECT_EQ(state().header.macroLabel[5], padded("Zlt", 11));
}

TEST_F(MacroKeysTest, NAtTheQuestionShowsTheDialogAgainWithTheValuesJustEntered) {
  for (const char answer : {'n', 'N'}) {
    TestMachine fresh;
    fresh.state->colours = state().colours;
    fresh.console.type("Erst").pressChar(kEnter);
    for (int field = 0; field < 11; ++field) fresh.console.pressChar(kEnter);
    fresh.console.pressChar(static_cast<std::uint8_t>(answer));
    const std::size_t firstPass = fresh.console.keysLeft();
    fresh.console.type("Zwei").pressChar(kEnter);  // the label of F5 again
    for (int field = 0; field < 11; ++field) fresh.console.pressChar(kEnter);
    fresh.console.pressChar(kEsc);  // ESC at the question accepts too
    EXPECT_EQ(dialog_kit::editMacroKeys(*fresh.state, fresh.state->header, *fresh.state), DialogResult::done);
    // The second pass starts with the first value in the field of F5.
    const auto& waits = fresh.console.screensAtKeyWaits();
    ASSERT_EQ(fresh.console.keysLeft(), 0u);
    ASSERT_GT(waits.size(), firstPass);
    EXPECT_EQ(waits[firstPass].bytes(6, 39, 11), padded("Erst", 11)) << answer;
    EXPECT_EQ(waits[firstPass].rowText(25), std::string(80, ' ')) << "the second pass starts on a cleared screen";
    EXPECT_EQ(fresh.state->header.macroLabel[0], padded("Zwei", 11));
    EXPECT_EQ(fresh.row(25).substr(27, 25), "B I T T E   W A R T E N !");
  }
}

}  // namespace
}  // namespace frame

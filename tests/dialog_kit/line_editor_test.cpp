/*
 * Runs the line editor on a field at a fixed screen position and checks the text, the key that
 * ended the edit, the cursor and the drawing. Editing puts the cursor on the field, queues the
 * keys and lets editLine change a copy of the text until an ending key is read. The table covers
 * ordinary editing and the numeric filter; the single tests cover signed numbers, printer codes,
 * ending keys and the insert switch. Numeric and insert modes live in state.editor, so they are
 * set before an edit and remain afterwards.
 */
#include "dialog_kit/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_machine.h"

namespace {

using platform::Key;
namespace scan = platform::scancode;

// Away from row 1, where Insert writes its word, so the field and the header cannot overlap.
constexpr int kRow = 10;
constexpr int kColumn = 20;

Key ch(std::uint8_t c) { return Key::character(c); }
Key sc(std::uint8_t s) { return Key::scan(s); }
const Key kEnter = ch(13);
const Key kEsc = ch(27);
const Key kBackspace = ch(8);

// One byte makes one key. The strings are CP437, so "\x84" is a single key for ä, where a UTF-8
// literal would make two.
std::vector<Key> text(std::string_view cp437) {
  std::vector<Key> keys;
  for (char c : cp437) keys.push_back(ch(static_cast<std::uint8_t>(c)));
  return keys;
}
// Joins scripts. The left side is taken by value and becomes the result; single keys have to be
// wrapped, as in std::vector{kEnd} + text("x").
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// machine has to be declared before state, which refers into it.
struct Editing {
  testing_support::TestMachine machine;
  frame::ProgramState& state = *machine.state;

  Editing() {
    state.colours = {1, 14, 15, 7, 3, 0};
    // The field begins wherever the cursor stands when editLine is called, so a second edit that
    // checks positions has to move there again.
    state.screen.moveTo(kRow, kColumn);
  }
  // value is a copy that editLine changes in place, so the caller's text is untouched. The ending
  // key is kept in endKey, because the return value is the text.
  std::string edit(std::string value, const std::vector<Key>& keys) {
    for (const auto& key : keys) machine.console.press(key);
    endKey = dialog_kit::editLine(state, state.editor, value);
    return value;
  }
  Key endKey;  // of the last edit
  // Position of the cursor inside the field, 1 = first character.
  int index() const { return machine.console.screen().column() - kColumn + 1; }
};

struct Case {
  const char* what;
  std::string before;
  bool numeric;
  frame::InsertMode insertMode;
  std::vector<Key> keys;
  // As long as before, padded with blanks, except after ESC: that gives one single blank whatever
  // the field's length.
  std::string after;
  Key endKey;
  // Never beyond the field: after typing on the last of five characters it is still 5, not 6.
  int index;  // cursor when the edit ended
};

// Found by the test library through the type's namespace; failure messages then name the case
// instead of dumping its contents.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class LineEditorCases : public ::testing::TestWithParam<Case> {};

// Test names may hold only letters, digits and underscores, and the descriptions have blanks and
// other signs. So the number goes into the name and the description into the trace below.
std::string caseName(const ::testing::TestParamInfo<Case>& param) { return "case" + std::to_string(param.index); }

// Typing overwrites or inserts and then moves right, but stops on the last position: WXYZ over
// "ABC" gives W, X, Y, and Z replaces Y, so "WXZ" with the cursor on 3. In insert mode the length
// is kept by dropping the last character: x before "ABCDE" gives "xABCD".
TEST_P(LineEditorCases, EditsTheText) {
  const auto& c = GetParam();
  SCOPED_TRACE(c.what);
  Editing e;
  e.state.editor.numericInput = c.numeric;
  e.state.editor.insertMode = c.insertMode;
  EXPECT_EQ(e.edit(c.before, c.keys), c.after);
  EXPECT_EQ(e.endKey, c.endKey);
  EXPECT_EQ(e.index(), c.index);
  // The ending key must be the last one read; the editor may neither stop early nor leave it for
  // the caller to read again.
  EXPECT_EQ(e.machine.console.keysLeft(), 0u);
}

const Key kRight = sc(scan::right), kLeft = sc(scan::left), kHome = sc(scan::home), kEnd = sc(scan::end),
          kDel = sc(scan::del), kCtrlLeft = sc(scan::ctrlLeft), kCtrlRight = sc(scan::ctrlRight);

constexpr auto kOff = frame::InsertMode::off, kOn = frame::InsertMode::on;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, LineEditorCases,
    ::testing::Values(
        Case{"Del removes the character under the cursor", "ABC  ", false, kOff, {kRight, kDel, kEnter},
             "AC   ", kEnter, 2},
        Case{"Backspace removes the one left of it", "ABC  ", false, kOff, {kRight, kBackspace, kEnter},
             "BC   ", kEnter, 1},
        Case{"Backspace on the first position does nothing", "ABC", false, kOff, {kBackspace, kEnter}, "ABC",
             kEnter, 1},
        Case{"typing on the last position overwrites it again", "ABCDE", false, kOff,
             std::vector{kEnd} + text("xyz") + std::vector{kEnter}, "ABCDz", kEnter, 5},
        Case{"typing past the end stays in the field", "ABC", false, kOff, text("WXYZ") + std::vector{kEnter},
             "WXZ", kEnter, 3},
        Case{"insert shifts right and drops the last character", "ABCDE", false, kOn,
             text("x") + std::vector{kEnter}, "xABCD", kEnter, 2},
        Case{"insert on the last position", "ABCDE", false, kOn, std::vector{kEnd} + text("x") + std::vector{kEnter},
             "ABCDx", kEnter, 5},
        Case{"ESC gives one blank whatever was typed", "ABC", false, kOff, text("QQ") + std::vector{kEsc}, " ",
             kEsc, 3},
        Case{"Enter keeps the text right of the cursor", "Hallo Welt", false, kOff, {kRight, kRight, kEnter},
             "Hallo Welt", kEnter, 3},
        Case{"numeric: comma becomes point", "    ", true, kOff, text("1,5") + std::vector{kEnter}, "1.5 ", kEnter, 4},
        Case{"numeric: letters, markers and Alt+F are ignored", "    ", true, kOff,
             text("1a\x01-5") + std::vector{sc(scan::altF), kEnter}, "15  ", kEnter, 3},
        Case{"# ^ « » are refused", "    ", false, kOff, text("#^\xAE\xAF" "A") + std::vector{kEnter}, "A   ", kEnter,
             2},
        Case{"# ^ « » are refused in numeric mode too", "    ", true, kOff,
             text("#^\xAE\xAF" "7") + std::vector{kEnter}, "7   ", kEnter, 2},
        Case{"Alt keys type the markers", "        ", false, kOff,
             {sc(scan::altF), sc(scan::altB), sc(scan::altU), sc(scan::altK), sc(scan::altI), sc(scan::alt1),
              sc(scan::alt1 + 1), sc(scan::alt1 + 2), kEnter},
             "\x01\x01\x02\x03\x03\x04\x05\x06", kEnter, 8},
        Case{"accepted and refused characters of normal mode", "        ", false, kOff,
             // accepted: marker 6, §, ä, ß, ², ¿ ; refused: 7, 9, ⌐ (169), ╚ (200), ▀ (223), ■ (254), 255
             text("\x06\x07\x09\x15\xA9\xC8\xDF\xFE\xFF\x84\xE1\xFD\xA8") + std::vector{kEnter},
             "\x06\x15\x84\xE1\xFD\xA8  ", kEnter, 7},
        Case{"Ctrl+Y blanks the field and goes to its start", "ABC", false, kOff,
             std::vector{kRight, kRight, ch(25)} + text("Z") + std::vector{kEnter}, "Z  ", kEnter, 2},
        Case{"Home, End, Left and Right stop at the field's ends", "ABC", false, kOff,
             std::vector{kLeft, kHome} + text("X") + std::vector{kEnd, kRight, kRight} + text("Y") +
                 std::vector{kEnter},
             "XBY", kEnter, 3},
        Case{"Ctrl+Right stops on the next blank", "AB CD EF", false, kOff,
             std::vector{kCtrlRight} + text("x") + std::vector{kEnter}, "ABxCD EF", kEnter, 4},
        Case{"Ctrl+Left stops on the previous blank", "AB CD EF", false, kOff,
             std::vector{kEnd, kCtrlLeft} + text("x") + std::vector{kEnter}, "AB CDxEF", kEnter, 7},
        Case{"Ctrl+Left runs to the start over a word", "ABCD", false, kOff,
             std::vector{kEnd, kCtrlLeft, kEnter}, "ABCD", kEnter, 1},
        Case{"Ctrl+Right on the last position stays", "AB", false, kOff,
             std::vector{kEnd, kCtrlRight, kEnter}, "AB", kEnter, 2}),
    caseName);
// clang-format on

// Amounts of the fill-in may be negative; other numeric inputs never are.
TEST(LineEditor, ASignedNumberTakesAMinusOnlyAtItsFirstPosition) {
  // The cursor position decides, not what was typed before. In "1-2-" both minus signs come at
  // positions 2 and 3 and are ignored, giving "12". After Home the minus overwrites the 1 ("-2")
  // or, in insert mode, pushes it right ("-12"). On position 2 it is refused and the text stays as
  // it was.
  const struct {
    const char* before;
    frame::InsertMode insertMode;
    std::vector<Key> keys;
    const char* after;
  } cases[] = {
      {"     ", kOff, text("-12.5"), "-12.5"},
      {"     ", kOff, text("1-2-"), "12   "},
      {"12   ", kOff, std::vector{kHome} + text("-"), "-2   "},
      {"12   ", kOn, text("-"), "-12  "},
      {"12   ", kOff, std::vector{kEnd, kHome, kRight} + text("-"), "12   "},
  };
  for (const auto& c : cases) {
    // A new machine per case, so neither the cursor nor a mode carries over from the one before.
    Editing e;
    e.state.editor.numericInput = true;
    // Needed in addition to numericInput: the table sets numericInput alone, and there the minus
    // in "1a\x01-5" is dropped.
    e.state.editor.signedNumbers = true;
    e.state.editor.insertMode = c.insertMode;
    EXPECT_EQ(e.edit(c.before, c.keys + std::vector{kEnter}), c.after) << c.before << " " << c.after;
  }
}

TEST(LineEditor, NavigationAndFunctionKeysEndTheEdit) {
  // alt1 + 3 marks a border: alt1 to alt1 + 2 type markers into the text, as the table shows, and
  // the next code already ends the edit.
  const std::uint8_t ending[] = {
      scan::up,      scan::down,         scan::pageUp,   scan::pageDown,   scan::f1, scan::f2, scan::f5, scan::f10,
      scan::ctrlEnd, scan::ctrlPageDown, scan::ctrlHome, scan::ctrlPageUp, 69,       70,       74,       78,
      scan::alt1 + 3 /* Alt+4 */};
  for (const auto code : ending) {
    Editing e;
    // The x typed before the ending key is kept, unlike with ESC, which discards what was typed.
    EXPECT_EQ(e.edit("AB", {ch('x'), sc(code)}), "xB") << int(code);
    // The caller gets the key itself and can act on it, for example to move to another field.
    EXPECT_EQ(e.endKey, sc(code)) << int(code);
    EXPECT_EQ(e.machine.console.keysLeft(), 0u);
  }
}

TEST(LineEditor, CursorAndOtherKeysNeverEndTheEdit) {
  const std::uint8_t staying[] = {
      scan::home,        scan::end, scan::left, scan::right, scan::ctrlLeft, scan::ctrlRight, scan::del,
      76 /* keypad 5 */, 84,        100,        114};
  for (const auto code : staying) {
    Editing e;
    // Only the presence of Z is checked, because its place depends on the key before: Home leads
    // to "ZB", End to "AZ". What counts is that the edit went on and took another character.
    EXPECT_NE(e.edit("AB", {sc(code), ch('Z'), kEnter}).find('Z'), std::string::npos) << int(code);
    EXPECT_EQ(e.endKey, kEnter) << int(code);
    EXPECT_EQ(e.machine.console.keysLeft(), 0u);
  }
}

// Printer codes are digits only; "," ends the edit and is told apart from Enter.
TEST(LineEditor, APrinterCodeTakesDigitsAndEndsWithAComma) {
  Editing e;
  e.state.editor.numericInput = true;
  e.state.editor.byteCodes = true;
  // 2 is taken, a is ignored, the point beeps, 7 is taken and the comma ends the edit, so the
  // field holds "27 ". With numericInput alone the comma would be typed as a point.
  EXPECT_EQ(e.edit("   ", text("2a.7,")), "27 ");
  EXPECT_EQ(e.endKey, ch(','));
  // Exactly one beep, so the letter and the comma are silent. Counted before the second edit, as
  // the events keep adding up.
  EXPECT_EQ(std::count(e.machine.console.events().begin(), e.machine.console.events().end(), "beep"), 1)
      << "a point beeps";
  // The cursor is not moved back here; only the text and the ending key are checked, and they do
  // not depend on the position.
  EXPECT_EQ(e.edit("   ", text("27") + std::vector{kEnter}), "27 ");
  EXPECT_EQ(e.endKey, kEnter);
}

TEST(LineEditor, DrawsTheFieldInverseWithTheCursorOnItsFirstCharacter) {
  Editing e;
  e.edit("AB\x01", {kEnter});
  // The screen at the first wait shows what editLine draws before any key is handled.
  const auto& atFirstKey = e.machine.console.screensAtKeyWaits().front();
  EXPECT_EQ(atFirstKey.row(), kRow);
  EXPECT_EQ(atFirstKey.column(), kColumn);
  EXPECT_TRUE(atFirstKey.cursorVisible());
  EXPECT_EQ(e.machine.text(kRow, kColumn, 3), "AB☺");
  for (int column = kColumn; column < kColumn + 3; ++column) {
    EXPECT_EQ(atFirstKey.at(kRow, column).foreground, 1);
    EXPECT_EQ(atFirstKey.at(kRow, column).background, 7);
  }
  // Column 23 is the first cell behind the three-character field.
  EXPECT_EQ(atFirstKey.at(kRow, kColumn + 3).background, 0);  // nothing beyond the field
}

TEST(LineEditor, AltFShowsMarkerOneAsSmiley) {
  Editing e;
  // The text holds the raw byte 1; the smiley is only how the screen shows it.
  EXPECT_EQ(e.edit("   ", {sc(scan::altF), kEnter}), "\x01  ");
  EXPECT_EQ(e.machine.text(kRow, kColumn, 3), "☺  ");
}

TEST(LineEditor, DeleteRedrawsTheShiftedField) {
  Editing e;
  e.edit("ABC  ", {kRight, kDel, kEnter});
  // Read from the screen and not from the returned text, which would be right even if the cells
  // had not been drawn again.
  EXPECT_EQ(e.machine.text(kRow, kColumn, 5), "AC   ");
}

TEST(LineEditor, InsertFlipsTheHeaderWordOnEveryPress) {
  Editing e;
  e.state.editor.insertMode = frame::InsertMode::off;
  const Key insert = sc(scan::insert);
  // The mode starts off and goes on, off, on, so x is inserted: A and B move right and C drops
  // out.
  EXPECT_EQ(e.edit("ABC", {insert, insert, insert, ch('x'), kEnter}), "xAB");
  EXPECT_EQ(e.state.editor.insertMode, frame::InsertMode::on);
  const auto& screens = e.machine.console.screensAtKeyWaits();
  ASSERT_EQ(screens.size(), 5u);
  const char* expected[] = {"EIN", "AUS", "EIN"};
  for (int press = 0; press < 3; ++press) {
    // Wait 0 comes before the first key, so the result of press 0 is on screen 1.
    const auto& screen = screens[static_cast<std::size_t>(press) + 1];
    EXPECT_EQ(screen.bytes(1, 78, 3), expected[press]);
    EXPECT_EQ(screen.at(1, 78).background, 1);
    // back in the field, inverse, cursor shown
    EXPECT_EQ(screen.row(), kRow);
    EXPECT_EQ(screen.column(), kColumn);
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(screen.foreground(), 1);
    EXPECT_EQ(screen.background(), 7);
  }
  // the typed character was drawn inverse in the field
  EXPECT_EQ(e.machine.text(kRow, kColumn, 3), "xAB");
  EXPECT_EQ(e.machine.console.screen().at(kRow, kColumn).background, 7);
}

TEST(LineEditor, InsertModeCarriesOverToTheNextEdit) {
  Editing e;
  e.edit("AB", {sc(scan::insert), kEnter});
  // The first edit left the cursor inside its own field, and the second should start at the same
  // place.
  e.state.screen.moveTo(kRow, kColumn);
  // No Insert key in this script: z pushes A right only because the mode switched on by the first
  // edit is still set in state.editor.
  EXPECT_EQ(e.edit("AB", {ch('z'), kEnter}), "zA");
}

}  // namespace

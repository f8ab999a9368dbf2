// Amounts through whole fill-in passes: what the fields hold in the entry
// file after the keys were typed, so that items, totals and revisits are
// seen as the user and the printout see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fill_machine.h"

namespace filling {
namespace {

using namespace fill_machine;

// Control characters are the letter's code less 64: 'Y' is 89, so Ctrl+Y is 25.
const Key ctrlY = Key::character(25);
// Inserts the macro text that the table test sets to "12.5" in the form's header.
const Key f5 = Key::scan(scan::f5);

// Keys for a text, each field first blanked with Ctrl+Y, then Enter.
std::vector<Key> entries(const std::vector<std::string>& texts) {
  // For example {"10", "20"} becomes Ctrl+Y 1 0 Enter Ctrl+Y 2 0 Enter.
  std::vector<Key> keys;
  for (const auto& text : texts) {
    keys.push_back(ctrlY);
    // The cast keeps the code in 0 to 255 where char is signed.
    for (const char c : text) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
    keys.push_back(enter);
  }
  return keys;
}

// Joins key sequences in typing order. The left side is taken by value, so a case's own keys stay
// unchanged when the closing keys are added.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each field on its own row from column 1: "»" template "«".
std::vector<DesignRow> fieldRows(const std::vector<std::string>& templates) {
  // Index 0 goes to row 1. The opening mark takes column 1, so the field's content starts in
  // column 2, where the tests read it.
  std::vector<DesignRow> rows;
  for (std::size_t i = 0; i < templates.size(); ++i)
    rows.push_back({1, static_cast<int>(i) + 1, "»" + templates[i] + "«"});
  return rows;
}

// The length of each expected text is also the number of characters read from the entry file, so
// it has to be as wide as the field's template.
struct AmountCase {
  const char* name;
  std::vector<std::string> templates;
  std::vector<Key> keys;           // up to the end-of-form menu, which is then left
  std::vector<std::string> shown;  // what each field holds afterwards
};

// text right-aligned in a field of `width` characters.
std::string right(int width, const std::string& text) {
  // The text must not be longer than width: the unsigned subtraction would wrap around and the
  // string constructor would throw.
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

TEST(Amounts, ItemsTotalsAndRevisitsAreExact) {
  const std::string item = "#a      ,  ";  // 11 characters, two places
  // Puts another letter behind the "#" and keeps the rest, so the field stays 11 characters wide.
  const auto named = [&](char letter) { return "#" + std::string(1, letter) + item.substr(2); };
  // The width is the formula's length plus 10: "a+b" gives 13 characters, "a+b+c" gives 15.
  const auto sum = [&](const std::string& formula) { return "°" + formula + "      ,  "; };
  // Returns its argument; it exists because a braced list cannot be an operand of +, while a call
  // turns it into a vector.
  const auto keys = [](std::vector<Key> k) { return k; };
  // A formula field takes an Enter of its own, which is why the keys go on after the typed
  // amounts. In the first case Up returns to the finished amount and Enter leaves it again, which
  // must not alter 123456.78. The 18-digit sum needs exact arithmetic: a double of that size moves
  // in steps of 0.25 and could not hold the added 0.01. In the star cases 99999 * 99999 =
  // 9999800001 cannot fit a field of 8 characters. In the last case 0 - 0.001 rounds to zero and
  // must show 0.00 without a minus.
  const AmountCase cases[] = {
      {"a typed amount stays as typed when revisited",
       {named('a'), named('b')},
       entries({"123456.78"}) + keys({up, enter}) + entries({"1"}),
       {right(11, "123456.78"), right(11, "1.00")}},
      {"a sum of two amounts",
       {named('a'), named('b'), sum("a+b")},
       entries({"123456.78", "1.11"}) + keys({enter}),
       {right(11, "123456.78"), right(11, "1.11"), right(13, "123457.89")}},
      {"a sum of amounts of very different sizes",
       {"#a          ,  ", "#b          ,  ", "#c          ,  ", "°a+b+c        ,  "},
       entries({"12.50", "23456789", "0.12"}) + keys({enter}),
       {right(15, "12.50"), right(15, "23456789.00"), right(15, "0.12"), right(17, "23456801.62")}},
      {"an 18-digit sum",
       {"#a" + std::string(17, ' ') + ",  ", "#b" + std::string(17, ' ') + ",  ",
        "°a+b" + std::string(17, ' ') + ",  "},
       entries({"1234567890123456.78", "0.01"}) + keys({enter}),
       {right(22, "1234567890123456.78"), right(22, "0.01"), right(24, "1234567890123456.79")}},
      {"a third to 18 places",
       {"#a  ", "#b  ", "°a/b ," + std::string(18, ' ')},
       entries({"1", "3"}) + keys({enter}),
       {right(4, "1"), right(4, "3"), right(24, "0.333333333333333333")}},
      {"an edit dropped with ESC leaves the item and the sum as they were",
       {named('a'), named('b'), named('c'), sum("a+b+c")},
       entries({"10", "20", "30"}) + keys({enter, enter}) +
           keys({ctrlY, Key::character('9'), Key::character('9'), escape, no, enter, enter, enter}),
       {right(11, "10.00"), right(11, "20.00"), right(11, "30.00"), right(15, "60.00")}},
      {"F5 fills a numeric field whole and formats it",
       {named('a'), sum("a*2")},
       keys({f5, enter}),
       {right(11, "12.50"), right(13, "25.00")}},
      {"a zero style after the comma is no operator",
       {named('a'), "°a-a   ,--", "°1-1 ,--"},
       entries({"5"}) + keys({enter, enter}),
       {right(11, "5.00"), right(10, "-.--"), right(8, "-.--")}},
      {"a comma inside the formula is a decimal point", {"°2,5*1     ,  "}, keys({enter}), {right(14, "2.50")}},
      {"a formula result too large for its field shows stars",
       {named('a'), "°a*a ,  "},
       entries({"99999"}) + keys({enter}),
       {right(11, "99999.00"), "********"}},
      {"a division by zero shows stars",
       {named('a'), "°a/0 ,  "},
       entries({"5"}) + keys({enter}),
       {right(11, "5.00"), "********"}},
      {"a formula over a field of stars shows stars",
       {named('a'), "#B°a*a ,  ", "°B+1 ,  "},
       entries({"99999"}) + keys({enter, enter}),
       {right(11, "99999.00"), "**********", "********"}},
      {"a negative amount is typed with a minus in front",
       {named('a'), sum("a*2")},
       entries({"-12.5"}) + keys({enter}),
       {right(11, "-12.50"), right(13, "-25.00")}},
      {"a value rounding to zero has no sign",
       {"#a   ,   ", "#b   ,   ", "°a-b   ,00", "°a-b   ,--"},
       entries({"0", "0.001"}) + keys({enter, enter}),
       {std::string(9, ' '), right(9, "0.001"), right(10, "0.00"), right(10, "-.--")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh machine for each case keeps entries and totals of one case out of the next.
    FillMachine m;
    m.makeForm(1, 10, 40, fieldRows(c.templates));
    m.state.header.macroText[0] = frame::padded("12.5", 50);
    // The whole sequence is queued before run() starts, so a missing or extra Enter in a case
    // would shift the keys after it, including the ESC and yes that end the pass.
    m.press(c.keys + std::vector<Key>{escape, yes});
    m.run();
    // Row i + 1 and column 2 match the layout made by fieldRows.
    for (std::size_t i = 0; i < c.shown.size(); ++i)
      EXPECT_EQ(m.entryText(1, static_cast<int>(i) + 1, 2, static_cast<int>(c.shown[i].size())), c.shown[i])
          << "field " << i + 1;
  }
}

TEST(Amounts, ATypedNumberTooLargeIsRefusedAndEditedAgain) {
  FillMachine m;
  // The field is 7 characters wide: "12345" fits while it is typed, but 12345.00 needs 8.
  m.makeForm(1, 10, 40, fieldRows({"#a  ,  ", "°a*2    ,  "}));
  m.press(entries({"12345"}));  // four places before the comma
  // Hides the helper function right() for the rest of this test, so the expected texts below are
  // written out in full.
  const Key right = Key::scan(scan::right);
  const Key del = Key::scan(scan::del);
  // Editing resumes at the start of the field: two steps right pass the 1 and the 2, three
  // deletions remove 3, 4 and 5. The first Enter then leaves the amount, the second the formula
  // field.
  m.press({right, right, del, del, del, enter, enter});
  m.press({escape, yes});
  m.run();
  EXPECT_EQ(m.entryText(1, 1, 2, 7), "  12.00");  // "12345" less three digits, as typed
  EXPECT_EQ(m.entryText(1, 2, 2, 11), "      24.00");

  const auto& events = m.machine.console.events();
  // The log keeps the order of events, so the entry right after the beep must be the one-second
  // pause. Both positions are checked against the end before the entry is read.
  const auto beep = std::find(events.begin(), events.end(), "beep");
  ASSERT_NE(beep, events.end());
  ASSERT_NE(beep + 1, events.end());
  EXPECT_EQ(*(beep + 1), "seconds 1");
  // The message is looked for on the screens recorded at pauses, since it need not be there any
  // more when the run is over. The search with position 0 accepts it only at the start of the row.
  bool messageShown = false;
  for (const auto& screen : m.machine.console.screensAtPauses())
    if (screen.rowText(25).rfind("Zahl zu groß für dieses Feld !", 0) == 0) messageShown = true;
  EXPECT_TRUE(messageShown);
  // The edit starts again with the typed text.
  bool typedTextBack = false;
  // The typed text stands at the left with two blanks behind it, unlike a finished amount, which
  // is right-aligned with two decimal places.
  for (const auto& screen : m.machine.console.screensAtKeyWaits())
    if (textAt(screen, 4, 5, 7) == "12345  " && screen.cursorVisible()) typedTextBack = true;
  EXPECT_TRUE(typedTextBack);
}

}  // namespace
}  // namespace filling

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
  m.makeForm(1, 10, 40, fieldRows({"#a  ,  ", "°a*2    ,  "}));
  m.press(entries({"12345"}));  // four places before the comma
  m.machine.console.idle(1);    // the keys below come after the message
  const Key right = Key::scan(scan::right);
  const Key del = Key::scan(scan::del);
  m.press({right, right, del, del, del, enter, enter});
  m.press({escape, yes});
  m.run();
  EXPECT_EQ(m.entryText(1, 1, 2, 7), "  12.00");  // "12345" less three digits, as typed
  EXPECT_EQ(m.entryText(1, 2, 2, 11), "      24.00");

  const auto& events = m.machine.console.events();
  const auto beep = std::find(events.begin(), events.end(), "beep");
  ASSERT_NE(beep, events.end());
  ASSERT_NE(beep + 1, events.end());
  EXPECT_EQ(*(beep + 1), "seconds 1");
  bool messageShown = false;
  for (const auto& screen : m.machine.console.screensAtPauses())
    if (screen.rowText(25).rfind("Zahl zu groß für dieses Feld !", 0) == 0) messageShown = true;
  EXPECT_TRUE(messageShown);
  // The edit starts again with the typed text.
  bool typedTextBack = false;
  for (const auto& screen : m.machine.console.screensAtKeyWaits())
    if (textAt(screen, 4, 5, 7) == "12345  " && screen.cursorVisible()) typedTextBack = true;
  EXPECT_TRUE(typedTextBack);
}

// A number is taken as typed or refused, never changed into another one.
// Each case types a text into the one field of a form and presses Enter; a
// refusal shows its message, the edit starts again with the typed text,
// and ESC then leaves the field as it was.
TEST(Amounts, ATypedNumberIsTakenAsTypedOrRefused) {
  const std::string twoPlaces = "^         ,  ";  // 13 characters, ten before the comma
  const std::string noComma = "^     ";
  const std::string eightWide = "^    ,  ";       // room for 99999.99
  const std::string wide = "^" + std::string(19, ' ');
  const std::string wideTwoPlaces = "^" + std::string(17, ' ') + ",  ";
  const std::string separators = "Zahl ungültig: ein Dezimalzeichen, keine Tausenderpunkte !";
  const std::string places = "Zu viele Nachkommastellen für dieses Feld !";
  const std::string tooLarge = "Zahl zu groß für dieses Feld !";
  const struct {
    std::string fieldTemplate;
    std::string typed;
    bool insertMode;
    std::string message;  // on row 25 for a second; "" for none
    std::string stored;   // what the field holds afterwards, blanks trimmed
  } cases[] = {
      {twoPlaces, "1.234,56", false, separators, ""},
      {twoPlaces, "1 234,56", false, separators, ""},
      {twoPlaces, "- 5", false, separators, ""},
      {twoPlaces, "12.500", false, places, ""},  // may mean twelve thousand five hundred
      {noComma, "12.7", false, places, ""},
      {twoPlaces, "1234.56", false, "", "1234.56"},
      {twoPlaces, "1234,56", false, "", "1234.56"},
      {twoPlaces, "-5", false, "", "-5.00"},
      {twoPlaces, "0.5", false, "", "0.50"},
      {twoPlaces, "12.50", false, "", "12.50"},
      {twoPlaces, "1.5", false, "", "1.50"},
      {twoPlaces, "1,5", false, "", "1.50"},
      {twoPlaces, "-0", false, "", ""},  // a zero, shown blank as the template ends with a blank
      {noComma, "12.", false, "", "12"},
      {noComma, "1234567", false, tooLarge, "123456"},  // the seventh digit finds no cell
      // A full field takes no more characters: what it shows is what is stored.
      {eightWide, "99999.995", false, tooLarge, "99999.99"},
      {eightWide, "99999.995", true, tooLarge, "99999.99"},
      {eightWide, "0000012.5", false, tooLarge, "12.00"},
      {eightWide, "99999.99#5", false, tooLarge, "99999.99"},  // a key not taken keeps the field full
      {"^  ,  ", "12345", false, tooLarge, ""},  // no room before the comma
      {wide, "123456789012345678", false, "", "123456789012345678"},
      {wideTwoPlaces, "1234567890123456.78", false, "", "1234567890123456.78"},
      {wideTwoPlaces, "1234567890123456.789", false, places, ""},
      {wide, "1234567890123456789", false, "", "1234567890123456789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fieldTemplate + " <- " + c.typed + (c.insertMode ? " (insert)" : ""));
    FillMachine m;
    m.makeForm(1, 3, 40, fieldRows({c.fieldTemplate}));
    if (c.insertMode) m.press({Key::scan(scan::insert)});
    // Each key a moment after the one before: none is typed during a message.
    m.press({Key::character(25)});
    for (const char ch : c.typed) m.machine.console.press(Key::character(static_cast<std::uint8_t>(ch))).idle(1);
    m.machine.console.press(enter).idle(1);
    // Refused on Enter: ESC leaves the field and the fill-in; taken: ESC
    // leaves the end-of-form menu, "j" the fill-in.
    m.press({escape, yes});
    m.run();
    // Refused on Enter, the field still holds its design.
    const bool refusedOnEnter = !c.message.empty() && c.stored.empty();
    const int width = static_cast<int>(cp(c.fieldTemplate).size());
    EXPECT_EQ(trimmed(m.entryText(1, 1, 2, width)), refusedOnEnter ? trimmed(c.fieldTemplate) : c.stored);
    int messages = 0;
    for (const auto& screen : m.machine.console.screensAtPauses())
      if (!c.message.empty() && screen.rowText(25).rfind(c.message, 0) == 0) ++messages;
    EXPECT_EQ(messages, c.message.empty() ? 0 : 1);
    if (c.message.empty()) continue;
    const auto& events = m.machine.console.events();
    EXPECT_NE(std::find(events.begin(), events.end(), "beep"), events.end());
    // The key after the message (ESC, or Enter for a full field) finds the
    // edit going on with the text as typed and the field's hint on row 25.
    const auto& waits = m.machine.console.screensAtKeyWaits();
    const auto& afterMessage = waits.at(waits.size() - (refusedOnEnter ? 2 : 3));
    EXPECT_EQ(afterMessage.rowText(25).rfind("Numerisches Feld", 0), 0u) << afterMessage.rowText(25);
    std::string typedPart = c.typed.substr(0, std::min<std::size_t>(c.typed.size(), static_cast<std::size_t>(width)));
    std::replace(typedPart.begin(), typedPart.end(), ',', '.');  // as the editor takes a comma
    EXPECT_EQ(textAt(afterMessage, 4, 5, static_cast<int>(typedPart.size())), typedPart);
    EXPECT_TRUE(afterMessage.cursorVisible());
  }
}

// Keys typed while a refusal stands on row 25 are dropped, so that a fast
// typist's next field does not land in this one.
TEST(Amounts, KeysTypedWhileARefusalStandsAreDropped) {
  FillMachine m;
  m.makeForm(1, 3, 40, fieldRows({"^       ", "^       "}));
  m.machine.console.type("123456789");  // the ninth digit does not fit
  m.machine.console.press(enter).type("5").press(enter).type("30").press(enter);  // all during the message
  m.machine.console.idle(1);
  m.press({enter, enter, escape, yes});
  m.run();
  EXPECT_EQ(trimmed(m.entryText(1, 1, 2, 8)), "12345678");
  EXPECT_EQ(trimmed(m.entryText(1, 2, 2, 8)), "");
}

// A date or macro text put into a numeric field is refused as a typed one
// would be; the field keeps its edit.
TEST(Amounts, DateAndMacroTextsInNumericFieldsAreRefusedAsTyped) {
  const struct {
    const char* name;
    std::string macro;
    std::vector<Key> keys;
    std::string message;
    std::string stored;
  } cases[] = {
      {"F2 short date", "", {Key::scan(scan::f2), Key::character('1')},
       "Zahl ungültig: ein Dezimalzeichen, keine Tausenderpunkte !", "7.00"},
      {"F2 long date", "", {Key::scan(scan::f2), Key::character('2')},
       "Zahl ungültig: ein Dezimalzeichen, keine Tausenderpunkte !", "7.00"},
      {"a macro with too many places", "1.255", {f5}, "Zu viele Nachkommastellen für dieses Feld !", "7.00"},
      {"a macro too long for the field", "123456789", {f5}, "Zahl zu groß für dieses Feld !", "7.00"},
      {"a macro that fits", "12,5", {f5}, "", "12.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillMachine m;
    m.makeForm(1, 3, 40, fieldRows({"^    ,  "}));
    m.machine.console.setDate({3, 1, 2027});
    m.state.header.macroText[0] = frame::padded(c.macro, 50);
    m.machine.console.type("7");
    m.press(c.keys);
    m.machine.console.idle(1);
    if (!c.message.empty()) m.press({enter});  // the edit again, with the 7
    m.press({escape, yes});
    m.run();
    EXPECT_EQ(trimmed(m.entryText(1, 1, 2, 8)), c.stored);
    bool shown = false;
    for (const auto& screen : m.machine.console.screensAtPauses())
      if (!c.message.empty() && screen.rowText(25).rfind(c.message, 0) == 0) shown = true;
    EXPECT_EQ(shown, !c.message.empty());
  }
}

}  // namespace
}  // namespace filling

#include "filling/field_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_kit/line_editor.h"
#include "field_fixture.h"
#include "filling/numbers.h"
#include "frame/text.h"
#include "support/test_machine.h"

namespace filling {
namespace {

using frame::cp;
using testing_support::TestMachine;

TEST(FieldKinds, TemplateCharactersTellTheKinds) {
  const struct {
    const char* fieldTemplate;
    bool hashField, repeat, transfer, formula, numeric;
    int number;  // repeat number or transfer index
  } cases[] = {
      {"#1      ", true, true, false, false, false, 1},   {"#12     ", true, true, false, false, false, 12},
      {"#01     ", true, true, false, false, false, 1},   {"#0      ", true, true, false, false, false, 0},
      {"#1^   , ", true, true, false, false, true, 1},    {"#12^  , ", true, true, false, false, true, 12},
      {"#a    , ", true, false, true, false, true, 33},   {"#z      ", true, false, true, false, true, 58},
      {"#A°a*b ,  ", true, false, true, true, true, 1},   {"#       ", true, false, false, false, false, 0},
      {"#ä      ", true, false, false, false, false, 0},  {"^       ", false, false, false, false, true, 0},
      {"  ^     ", false, false, false, false, true, 0},  {"°   ,  ", false, false, false, true, true, 0},
      {" °a+b   ", false, false, false, true, false, 0},  // formula, but not numeric
      {"  °     ", false, false, false, true, true, 0},   {"#", true, false, false, false, false, 0},
      {"Name    ", false, false, false, false, false, 0},
  };
  for (const auto& c : cases) {
    EntryField field;
    field.fieldTemplate = cp(c.fieldTemplate);
    field.fieldLength = static_cast<int>(field.fieldTemplate.size());
    field.fieldText = std::string(static_cast<std::size_t>(field.fieldLength), ' ');
    const auto kinds = recogniseKinds(field);
    EXPECT_EQ(kinds.hashField, c.hashField) << c.fieldTemplate;
    EXPECT_EQ(kinds.repeat, c.repeat) << c.fieldTemplate;
    EXPECT_EQ(kinds.transfer, c.transfer) << c.fieldTemplate;
    EXPECT_EQ(kinds.formula, c.formula) << c.fieldTemplate;
    EXPECT_EQ(kinds.numeric, c.numeric) << c.fieldTemplate;
    EXPECT_EQ(c.repeat ? kinds.repeatNumber : kinds.transferIndex, c.number) << c.fieldTemplate;
    EXPECT_FALSE(kinds.shortDate || kinds.longDate);
  }
}

TEST(DateTexts, ShortAndLongTextsOfADay) {
  const struct {
    platform::Date date;
    const char* shortText;
    const char* longText;
  } cases[] = {
      {{5, 7, 1991}, " 05.07.91", " 05. Juli 1991    "},   {{15, 3, 1989}, " 15.03.89", " 15. März 1989    "},
      {{9, 9, 1991}, " 09.09.91", "09. September 1991"},  // too long: the leading blank goes, not the year
      {{31, 12, 2026}, " 31.12.26", " 31. Dezember 2026"}, {{1, 1, 2000}, " 01.01.00", " 01. Januar 2000  "},
  };
  for (const auto& c : cases) {
    const auto texts = makeDateTexts(c.date);
    EXPECT_EQ(texts.shortDateText, c.shortText);
    EXPECT_EQ(texts.longDateText, cp(c.longText));
    EXPECT_EQ(texts.longDateText.size(), 18u);
  }
  EXPECT_EQ(MonthNames.size(), 13u);
  EXPECT_EQ(MonthNames[5], "Mai");
}

// A few fields of one form, visited like the fill-in does: the preparation,
// the edit with the typed keys, then the steps after the edit.
class FieldVisitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    machine.console.setDate({5, 7, 1991});
  }

  // Fields stand at column 5 of view row 1: on screen from row 4, column 9.
  static EntryField fieldOf(std::string_view fieldTemplate, std::string_view entry) {
    return filling::fieldOf(fieldTemplate, entry, 5);
  }
  // Text the field starts with when it is visited with this entry.
  std::string prepared(std::string_view fieldTemplate, std::string_view entry) {
    auto field = fieldOf(fieldTemplate, entry);
    prepareField(fieldVisit, field);
    state.editor.numericInput = false;
    return platform::fromCp437(field.fieldText);
  }
  // Visits a field whose entry is the template, types keys (Ctrl+Y first
  // blanks the field) and ends with Enter; gives what the field holds.
  std::string visit(std::string_view fieldTemplate, std::string_view typed = "", bool retype = false) {
    auto field = fieldOf(fieldTemplate, fieldTemplate);
    prepareField(fieldVisit, field);
    const std::string preparedText = field.fieldText;
    if (retype) machine.console.pressChar(25);
    machine.console.type(typed).pressChar(13);
    state.screen.moveTo(4, 9);
    const platform::Key endKey = dialog_kit::editLine(state, state.editor, field.fieldText);
    EXPECT_TRUE(finishEdit(fieldVisit, field, preparedText, endKey));
    finishField(state, field, field.fieldText);
    return platform::fromCp437(field.fieldText);
  }
  std::string repeatValue(int number) const {
    return platform::fromCp437(state.fieldValues.repeatValues[static_cast<std::size_t>(number)]);
  }
  std::string transferValue(char letter) const {
    return state.fieldValues.transferValues[static_cast<std::size_t>(letter - 65)];
  }

  TestMachine machine;
  frame::ProgramState& state = *machine.state;
  const FieldVisit fieldVisit{state, state.editor, state.fieldValues, state.pageView};
};

TEST_F(FieldVisitTest, RepeatFieldsHandTheLastEntryOnAndShowTheirHint) {
  const std::string repeat = "#1        ";
  EXPECT_EQ(visit(repeat, "Müller"), "Müller    ");
  EXPECT_EQ(machine.row(25), "Feld 1  mit Wiederholfunktion (gegenseitige Übernahme von Feldern gleicher Nr)  ");
  EXPECT_EQ(state.screen.at(25, 4).foreground, 11);  // "Feld" in header colour
  EXPECT_EQ(state.screen.at(25, 6).foreground, 14);  // " 1 " in frame colour
  EXPECT_EQ(state.screen.at(25, 8).foreground, 11);

  EXPECT_EQ(visit(repeat), "Müller    ");                 // second field starts with it
  EXPECT_EQ(visit(repeat, "Meier", true), "Meier     ");  // changed there
  EXPECT_EQ(visit(repeat), "Meier     ");                 // third field
  EXPECT_EQ(prepared(repeat, "Müller"), "Meier     ");    // back in the first
  EXPECT_EQ(prepared("#01       ", ""), "Meier     ");    // "#01" is number 1 as well
  EXPECT_EQ(prepared("#12       ", ""), "          ");
  EXPECT_EQ(repeatValue(1), "Meier     ");
}

TEST_F(FieldVisitTest, FirstFieldOfANumberStartsEmptyOrZeroWhateverItHeld) {
  EXPECT_EQ(prepared("#1        ", "alt"), "          ");
  EXPECT_EQ(prepared("#2^    ,  ", "  12.50"), "0         ");
  // The numeric hint replaces the repeat hint.
  EXPECT_EQ(machine.row(25).substr(0, 40), "Numerisches Feld mit 2 Stellen hinter Ko");
  EXPECT_EQ(prepared("#a     ,  ", ""), "0         ");
}

TEST_F(FieldVisitTest, OtherHashFieldIsBlankedOnEveryVisitAndStoresNothing) {
  EXPECT_EQ(visit("#    ", "abc"), "abc  ");
  EXPECT_EQ(prepared("#    ", "abc  "), "     ");
  for (const auto& value : state.fieldValues.repeatValues) EXPECT_EQ(value, "");
  for (const auto& value : state.fieldValues.transferValues) EXPECT_EQ(value, "");
}

TEST_F(FieldVisitTest, NumericRepeatAndTransferValuesComeBackExactly) {
  EXPECT_EQ(visit("#3^       ,  ", "1234567.89", true), "   1234567.89");
  EXPECT_EQ(repeatValue(3), "   1234567.89");  // stored after the alignment
  EXPECT_EQ(prepared("#3^       ,  ", ""), "1234567.89   ");
  EXPECT_EQ(visit("#b°a-1 ,  "), "     -1.00");  // a has no value yet
  EXPECT_EQ(prepared("#b     ,  ", ""), "-1        ");
  // Into a field with fewer places the value comes rounded, not cut.
  EXPECT_EQ(prepared("#3^     ,  ", ""), "1234567.89 ");
  EXPECT_EQ(prepared("#3^   ,    ", ""), "***********");  // seven digits do not fit before the comma
  EXPECT_EQ(prepared("#3^          ", ""), "1234568      ");
}

TEST_F(FieldVisitTest, AFieldStillHoldingItsTemplateStoresAnEmptyValue) {
  visit("#1    ", "alt");
  visit("#a  ,  ", "7", true);
  for (const std::string fieldTemplate : {"#1    ", "#a  ,  "}) {
    const auto field = fieldOf(fieldTemplate, fieldTemplate);  // as left by ESC before any entry
    storeRepeatValue(state, field);
  }
  EXPECT_EQ(repeatValue(1), "");
  EXPECT_EQ(transferValue('a'), "");
  EXPECT_EQ(prepared("#a  ,  ", ""), "0      ");
}

TEST_F(FieldVisitTest, LettersAreToldApartByCase) {
  visit("#a     ,  ", "3", true);
  visit("#A     ,  ", "4", true);
  EXPECT_EQ(transferValue('a'), "      3.00");
  EXPECT_EQ(transferValue('A'), "      4.00");
  EXPECT_EQ(prepared("#a     ,  ", ""), "3         ");
}

TEST_F(FieldVisitTest, FormulaOverTransferFieldsGivesTheAlignedResultAndStoresItsOwnLetter) {
  EXPECT_EQ(visit("#a     ,  ", "3", true), "      3.00");
  EXPECT_EQ(visit("#b     ,  ", "12,5", true), "     12.50");
  auto formula = fieldOf("#A°a*b ,  ", "#A°a*b ,  ");
  prepareField(fieldVisit, formula);
  EXPECT_EQ(formula.fieldText, "37.5      ");
  EXPECT_TRUE(state.editor.numericInput);
  EXPECT_EQ(formula.decimalPosition, 8);
  EXPECT_TRUE(finishEdit(fieldVisit, formula, formula.fieldText, platform::Key::character(13)));
  finishField(state, formula, formula.fieldText);
  EXPECT_EQ(formula.fieldText, "     37.50");
  EXPECT_EQ(transferValue('A'), "     37.50");
  // A later formula reads it back; a formula of three fields with a minus.
  EXPECT_EQ(visit("°A-b*2   ,  "), "       50.00");
}

TEST_F(FieldVisitTest, InvoiceSumOverThreeAmountsOneLeftEmpty) {
  EXPECT_EQ(visit("#a      ,  ", "12,5", true), "      12.50");
  EXPECT_EQ(visit("#b      ,  ", "100", true), "     100.00");
  EXPECT_EQ(visit("#c      ,  "), "           ");  // 0 shown blank, stored blank
  EXPECT_EQ(visit("°a+b+c  ,  "), "     112.50");
}

TEST_F(FieldVisitTest, DateFieldGetsTodayUntilItsTextIsChanged) {
  EXPECT_EQ(prepared(" TT.MM.JJ", " TT.MM.JJ"), " 05.07.91");
  EXPECT_EQ(prepared(" Tag. Monat Jahr  ", " Tag. Monat Jahr  "), " 05. Juli 1991    ");
  machine.console.setDate({9, 9, 1991});
  EXPECT_EQ(prepared(" Tag. Monat Jahr  ", " Tag. Monat Jahr  "), "09. September 1991");
  EXPECT_EQ(prepared(" TT.MM.JJ", " 01.02.03"), " 01.02.03");     // the user's own text stays
  EXPECT_EQ(prepared(" TT.MM.JJ ", " TT.MM.JJ "), " TT.MM.JJ ");  // not exactly the date template
}

TEST_F(FieldVisitTest, ClearFieldValuesEmptiesEveryNumberIncludingZero) {
  visit("#0    ", "null");
  visit("#99   ", "neun");
  visit("#z    ", "5", true);
  EXPECT_EQ(repeatValue(0), "null  ");
  EXPECT_EQ(repeatValue(99), "neun  ");
  EXPECT_EQ(transferValue('z'), "     5");
  clearFieldValues(state);
  for (const auto& value : state.fieldValues.repeatValues) EXPECT_EQ(value, "");
  for (const auto& value : state.fieldValues.transferValues) EXPECT_EQ(value, "");
  EXPECT_EQ(prepared("#0    ", "null  "), "      ");
}

}  // namespace
}  // namespace filling

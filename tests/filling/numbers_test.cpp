#include "filling/numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_kit/line_editor.h"
#include "field_fixture.h"
#include "filling/field_kinds.h"
#include "frame/text.h"
#include "support/test_machine.h"
#include "support/screen_picture.h"

namespace filling {
namespace {

using testing_support::TestMachine;

// Fields stand at column 10: shown from screen column 14.
EntryField fieldOf(std::string_view fieldTemplate, std::string_view entry) {
  return filling::fieldOf(fieldTemplate, entry, 10);
}

// n = 13, comma in position 11, ends with a blank.
const std::string kTwoPlaces = "^         ,  ";

TEST(NumericValue, ReadsSignDigitsOnePointAndExponentAndStopsAtAnythingElse) {
  const struct {
    std::string text;
    std::string value;  // as plain text
  } cases[] = {
      {"   12.5  ", "12.5"}, {"-3", "-3"},   {"+4", "4"},
      {"1.2.3", "1.2"},      {"1E3", "1000"}, {"2d2", "200"},
      {"1e-2", "0.01"},      {"1E", "1"},     {"1e+x", "1"},
      {".5", "0.5"},         {"7.", "7"},     {"1,5", "1"},
      {"12^", "12"},         {"^12", "0"},    {"", "0"},
      {"   ", "0"},          {".", "0"},      {"-", "0"},
      {"- 3", "0"},          {"-0.000", "0"}, {"      1234.50", "1234.5"},
      {"1.5E-3", "0.0015"},  {"0012.3400", "12.34"},
      {"123456789012345678.5", "123456789012345678.5"},  // more than a double holds
      {"1" + std::string(40, '0'), "1" + std::string(40, '0')},
      // Stars are what a field shows when its amount did not fit.
      {"*****", "*"}, {"  ***  ", "*"}, {"*1", "0"},
      {"1E999999", "*"}, {std::string(37, '9'), "*"},
      {"12*", "12"}, {"**1", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(numericValue(c.text)), c.value) << '"' << c.text << '"';
}

TEST(DecimalPosition, LastPointOrCommaCountingFromOne) {
  EXPECT_EQ(findDecimalPosition(kTwoPlaces), 11);
  EXPECT_EQ(findDecimalPosition("^ .  ,  "), 6);
  EXPECT_EQ(findDecimalPosition("^ ,  .  "), 6);
  EXPECT_EQ(findDecimalPosition("^     "), 0);
}

class NumberFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    state.pageView.viewRow = 5;
  }
  TestMachine machine;
  frame::ProgramState& state = *machine.state;
  const FieldVisit fieldVisit{state, state.editor, state.fieldValues, state.pageView};
};

TEST_F(NumberFieldTest, NormaliseShowsThePlainNumberAndTheHintWithDecimalPlaces) {
  for (const auto& [before, after] :
       {std::pair{kTwoPlaces, "0"}, {"      1234.50", "1234.5"}, {"", "0"}, {" -0.25", "-0.25"}}) {
    auto field = fieldOf(kTwoPlaces, before);
    normaliseNumber(state, state.editor, field);
    EXPECT_EQ(field.fieldText, frame::padded(after, 13)) << before;
    EXPECT_EQ(field.decimalPosition, 11);
    EXPECT_TRUE(state.editor.numericInput);
  }
  const std::string hint = "Numerisches Feld mit 2 Stellen hinter Komma. Zahl wird automatisch formatiert.";
  EXPECT_EQ(machine.row(25), frame::padded(hint, 80));
  // Words in header colour, the number of places in frame colour, the rest blanked in frame colour.
  EXPECT_EQ(testing_support::colourRow(state.screen, 25, {{'w', {11, 1}}, {'f', {14, 1}}}),
            std::string(20, 'w') + "fff" + std::string(hint.size() - 23, 'w') + std::string(80 - hint.size(), 'f'));
}

TEST_F(NumberFieldTest, NormaliseWithoutCommaSaysSoAndNeverCutsANumber) {
  // Values handed on from other fields or formulas, wider than the field.
  const struct {
    const char* fieldTemplate;
    const char* value;
    const char* prepared;
  } cases[] = {
      {"^    ", "1234.5", "1235 "},      // rounded to the field's places, a tie away from zero
      {"^    ", "1234567.5", "*****"},   // does not fit: stars, not its first digits
      {"^  ,  ", "-99.995", "******"},   // -100.00 needs four places before the comma
      {"^  ,  ", "-9.995", "-10   "},
      {"^  ,  ", "******", "******"},    // a field that overflowed stays so
  };
  for (const auto& c : cases) {
    auto field = fieldOf(c.fieldTemplate, "");
    normaliseNumber(state, state.editor, field, numericValue(c.value));
    EXPECT_EQ(field.fieldText, frame::padded(c.prepared, field.fieldText.size())) << c.fieldTemplate << " / " << c.value;
  }
  auto field = fieldOf("^    ", "1");
  normaliseNumber(state, state.editor, field);
  EXPECT_EQ(field.decimalPosition, 0);
  EXPECT_EQ(machine.row(25),
            frame::padded("Numerisches Feld ohne Kommastellen. Zahl wird automatisch formatiert.", 80));
}

TEST_F(NumberFieldTest, FormatAlignsOnTheCommaRoundsTiesAwayFromZeroAndShowsZeroStylesOrStars) {
  const struct {
    const char* fieldTemplate;
    const char* entry;
    const char* shown;
  } cases[] = {
      {"^         ,  ", "1234.5", "      1234.50"},
      {"^         ,  ", "0.004", "             "},  // zero shown blank
      {"^         ,  ", "-3", "        -3.00"},
      {"^         ,  ", "0.125", "         0.13"},
      {"^         ,  ", "-0.125", "        -0.13"},
      {"^         ,  ", "12.825", "        12.83"},
      {"^         ,  ", "0.375", "         0.38"},
      {"^     ,--", "0", "     -.--"},
      {"^     ,--", "", "     -.--"},
      {"^   ,00", "0", "   0.00"},  // any other last character: zeros
      {"^   ,00", "2.5", "   2.50"},
      {"^     ", "12.7", "    13"},  // no comma: whole numbers, no point
      {"^     ", "12.5", "    13"},
      {"^     ", "13.5", "    14"},
      {"^     ", "0", "      "},
      {"^    .", "7.25", "    7."},    // a point marks the place too; no places
      {"^ ,  x", "1.5", " 1.500"},
      {"^     ", "-0.4", "      "},    // rounded to zero: no sign
      {"^   ,00", "-0.001", "   0.00"},
      {"^  ,  ", "-12.5", "-12.50"},   // the sign takes the place before the digits
      {"^  ,  ", "999.994", "999.99"},
      {"^,  ", "0.5", "0.50"},
      {"^,  ", "-0.5", "-.50"},        // the 0 before the point may give way
      {"^  ,  ", "1234.5", "******"},  // integer digits never get lost
      {"^  ,  ", "-123", "******"},     // the minus needs its place
      {"^  ,  ", "*****", "******"},
  };
  for (const auto& c : cases) {
    auto field = fieldOf(c.fieldTemplate, c.entry);
    state.editor.numericInput = true;
    EXPECT_EQ(formatNumber(fieldVisit, field, NumberSource::handedOn), NumberRefusal::none);
    EXPECT_EQ(field.fieldText, c.shown) << c.fieldTemplate << " / " << c.entry;
    EXPECT_FALSE(state.editor.numericInput);
    // Shown in the field's place: row 3 + viewRow, fieldStartColumn + 4.
    EXPECT_EQ(machine.text(8, 14, field.fieldLength), c.shown);
    EXPECT_EQ(formatTypedNumber(frame::cp(c.entry), frame::cp(c.fieldTemplate)).text, c.shown);
  }
}

TEST_F(NumberFieldTest, ATypedNumberThatDoesNotFitIsLeftAsTyped) {
  for (const char* typed : {"1234.5", "-123  ", "-999.9"}) {
    auto field = fieldOf("^  ,  ", typed);
    EXPECT_EQ(formatNumber(fieldVisit, field, NumberSource::typed), NumberRefusal::tooLarge) << typed;
    EXPECT_EQ(field.fieldText, typed);
    EXPECT_FALSE(formatTypedNumber(typed, "^  ,  ").fits);
  }
  auto field = fieldOf("^  ,  ", "-12.5");
  EXPECT_EQ(formatNumber(fieldVisit, field, NumberSource::typed), NumberRefusal::none);
  EXPECT_EQ(field.fieldText, "-12.50");
  EXPECT_TRUE(formatTypedNumber("12", "^  ,  ").fits);
  // The fit is checked after rounding.
  EXPECT_EQ(alignNumber(numericValue("999.994"), "^  ,  ").text, "999.99");
  EXPECT_FALSE(alignNumber(numericValue("999.995"), "^  ,  ").fits);
}

// The rule every typed number goes through, also for tools that fill
// fields from files: a comma is a decimal mark there too.
TEST(TypedNumbers, AreTakenAsTypedOrRefusedWithTheReason) {
  using R = NumberRefusal;
  const struct {
    const char* typed;
    const char* fieldTemplate;
    R refusal;
    const char* text;  // aligned when taken
  } cases[] = {
      {"1234,56", "^      ,  ", R::none, "1234.56"},  {"  -5 ", "^      ,  ", R::none, "-5.00"},
      {".5", "^      ,  ", R::none, "0.50"},          {"", "^      ,  ", R::none, ""},
      {"-0", "^      ,--", R::none, "-.--"},          {"12.", "^     ", R::none, "12"},
      {"1.234,56", "^      ,  ", R::malformed, ""},   {"1 234", "^      ,  ", R::malformed, ""},
      {"- 5", "^      ,  ", R::malformed, ""},        {"5-", "^      ,  ", R::malformed, ""},
      {"-", "^      ,  ", R::malformed, ""},          {".", "^      ,  ", R::malformed, ""},
      {"1E5", "^      ,  ", R::malformed, ""},        {"+5", "^      ,  ", R::malformed, ""},
      {"12.500", "^      ,  ", R::tooManyPlaces, ""}, {"0,1", "^     ", R::tooManyPlaces, ""},
      {"1234567", "^     ,  ", R::tooLarge, ""},      {"123456789", "^       ", R::tooLarge, ""},
  };
  const auto trimmed = [](const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') + 1 - first);
  };
  for (const auto& c : cases) {
    const auto number = checkTypedNumber(c.typed, c.fieldTemplate);
    EXPECT_EQ(number.refusal, c.refusal) << c.typed << " into " << c.fieldTemplate;
    if (c.refusal == R::none) {
      EXPECT_EQ(trimmed(number.text), c.text) << c.typed;
    }
  }
  EXPECT_EQ(refusalMessage(R::malformed), "Zahl ungültig: ein Dezimalzeichen, keine Tausenderpunkte !");
  EXPECT_EQ(refusalMessage(R::tooManyPlaces), "Zu viele Nachkommastellen für dieses Feld !");
  EXPECT_EQ(refusalMessage(R::tooLarge), "Zahl zu groß für dieses Feld !");
  EXPECT_EQ(refusalMessage(R::none), "");
}

TEST_F(NumberFieldTest, TypedCommaBecomesAPointAndTheEntryIsFormattedAfterTheEdit) {
  auto field = fieldOf(kTwoPlaces, kTwoPlaces);
  prepareField(fieldVisit, field);
  machine.console.type("1234,5").pressChar(13);
  state.screen.moveTo(8, 14);
  const platform::Key endKey = dialog_kit::editLine(state, state.editor, field.fieldText);
  EXPECT_EQ(field.fieldText, "1234.5       ");
  EXPECT_TRUE(finishEdit(fieldVisit, field, kTwoPlaces, endKey));
  EXPECT_EQ(field.fieldText, "      1234.50");
  EXPECT_EQ(field.fieldText.find('.'), 10u);  // field position 11
  EXPECT_EQ(machine.text(8, 14, 13), "      1234.50");
}

class FormulaTest : public NumberFieldTest {
 protected:
  void setTransfer(char letter, std::string_view text) {
    state.fieldValues.transferValues[static_cast<std::size_t>(letter - 64 - 1)] = std::string(text);
  }
  std::string evaluate(std::string_view fieldTemplate) {
    auto field = fieldOf(fieldTemplate, "");
    evaluateFormula(state.fieldValues, field);
    return field.fieldText;
  }
};

TEST_F(FormulaTest, WorksLeftToRightExactly) {
  setTransfer('a', "1");
  setTransfer('b', "          2.00");
  setTransfer('c', "   3");
  setTransfer('x', "12345678.9");
  setTransfer('y', "16777216");
  setTransfer('A', "1000");
  setTransfer('s', "**********");
  const struct {
    const char* fieldTemplate;
    const char* result;
  } cases[] = {
      {"°a+b*2    ", " 6"},  // no precedence
      {"°a+b*c    ", " 9"},         {"°a-b*c    ", "-3"},
      {"°c/b      ", " 1.5"},       {"°a*1,5    ", " 1.5"},  // comma read as point
      {"°2+3      ", " 5"},         {"°a+b+     ", " 5"},    // an operator alone repeats the last operand
      {"°a-ab     ", " 2"},                                  // at 0, a following operand starts again
      {"°a+q      ", " 1"},                                  // a letter without value counts 0
      {"°a+A      ", " 1001"},                               // letters told apart by case
      {"°x*a      ", " 12345679"},  // rounded to the field's width, never cut
      {"°y+a      ", " 16777217"},
      {"°   ,     ", " 0"},                                  // no operand at all
      {"#B°a+c    ", " 4"},                                  // own transfer letter and mark skipped
      {"°a+b   ,  ", " 3"},
      {"°a-a   ,--", " 0"},  // the zero style is no operator
      {"°c-1 ,- - ", " 2"},
      {"°c-1 ,-5  ", "-3"},  // a digit after the separator: the formula goes on
      {"°a/c      ", " 0.3333333"},  // a quotient rounded to what the field holds
      {"°a/0      ", "**********"},   // division by zero
      {"°s+1      ", "**********"},   // a field that overflowed
      {"°s*0      ", "**********"},
      {"°x*x*x    ", "**********"},   // integer digits that do not fit
  };
  for (const auto& c : cases) EXPECT_EQ(evaluate(c.fieldTemplate), frame::padded(c.result, 10)) << c.fieldTemplate;
}

TEST_F(FormulaTest, QuotientsHave18SignificantDigitsRoundedHalfToEven) {
  setTransfer('a', "1");
  setTransfer('c', "3");
  setTransfer('d', "2");
  const frame::FieldValues& values = state.fieldValues;
  EXPECT_EQ(numberText(formulaValue("°a/c", values)), "0.333333333333333333");
  EXPECT_EQ(numberText(formulaValue("°d/c", values)), "0.666666666666666667");
  EXPECT_EQ(numberText(formulaValue("°a/c*c", values)), "0.999999999999999999");
  // Numeric formula fields come out as a typed number would.
  EXPECT_EQ(formulaFieldText(frame::cp("°a/c*c ,  "), values), "      1.00");
  EXPECT_EQ(formulaFieldText(frame::cp("°a/0 ,  "), values), "********");
  EXPECT_EQ(formulaFieldText(frame::cp("x°a/c    "), values), " 0.333333");  // not numeric: plain text
}

}  // namespace
}  // namespace filling

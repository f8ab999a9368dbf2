#include "filling/numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "field_fixture.h"
#include "filling/field_kinds.h"
#include "frame/line_editor.h"
#include "frame/text.h"
#include "support/test_machine.h"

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
    const char* text;
    double value;
  } cases[] = {
      {"   12.5  ", 12.5}, {"-3", -3},    {"+4", 4},
      {"1.2.3", 1.2},      {"1E3", 1000}, {"2d2", 200},
      {"1e-2", 0.01},      {"1E", 1},     {"1e+x", 1},
      {".5", 0.5},         {"7.", 7},     {"1,5", 1},
      {"12^", 12},         {"^12", 0},    {"", 0},
      {"   ", 0},          {".", 0},      {"-", 0},
      {"- 3", 0},          {"1E999", 0},  {"      1234.50", 1234.5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(singleNumericValue("12345678.9"), 12345679.0f);
  EXPECT_EQ(singleNumericValue("1E39"), 0.0f);  // beyond single precision
}

TEST(NumberText, PlainDecimalWithoutTrailingZerosInEitherPrecision) {
  const struct {
    double value;
    const char* text;
  } doubles[] = {
      {123.5, "123.5"},
      {0.25, "0.25"},
      {7, "7"},
      {-0.5, "-0.5"},
      {0, "0"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.3"},
      {1e-5, "0.00001"},
      {-1234.5, "-1234.5"},
      {1e20, "100000000000000000000"},
      {12345678901234.5, "12345678901234.5"},
  };
  for (const auto& c : doubles) EXPECT_EQ(numberText(c.value), c.text) << c.value;
  const struct {
    float value;
    const char* text;
  } singles[] = {
      {37.5f, "37.5"},          {0.1f, "0.1"}, {12345678.9f, "12345680"},
      {1234567.89f, "1234568"}, {-3, "-3"},    {16777216, "16777220"},
  };
  for (const auto& c : singles) EXPECT_EQ(singleNumberText(c.value), c.text) << c.value;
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
};

TEST_F(NumberFieldTest, NormaliseShowsThePlainNumberAndTheHintWithDecimalPlaces) {
  for (const auto& [before, after] :
       {std::pair{kTwoPlaces, "0"}, {"      1234.50", "1234.5"}, {"", "0"}, {" -0.25", "-0.25"}}) {
    auto field = fieldOf(kTwoPlaces, before);
    normaliseNumber(state, field);
    EXPECT_EQ(field.fieldText, frame::padded(after, 13)) << before;
    EXPECT_EQ(field.decimalPosition, 11);
    EXPECT_TRUE(state.editor.numericInput);
  }
  const std::string hint = "Numerisches Feld mit 2 Stellen hinter Komma. Zahl wird automatisch formatiert.";
  EXPECT_EQ(machine.row(25), frame::padded(hint, 80));
  // Words in header colour, the number of places in frame colour, the rest blanked in frame colour.
  for (int column = 1; column <= 80; ++column) {
    const auto& cell = state.screen.at(25, column);
    const bool number = column >= 21 && column <= 23;
    const bool words = column <= static_cast<int>(hint.size()) && !number;
    EXPECT_EQ(cell.foreground, words ? 11 : 14) << column;
    EXPECT_EQ(cell.background, 1) << column;
  }
}

TEST_F(NumberFieldTest, NormaliseWithoutCommaSaysSoAndCutsALongNumber) {
  auto field = fieldOf("^    ", "1234567.5");
  normaliseNumber(state, field);
  EXPECT_EQ(field.fieldText, "12345");
  EXPECT_EQ(field.decimalPosition, 0);
  EXPECT_EQ(machine.row(25),
            frame::padded("Numerisches Feld ohne Kommastellen. Zahl wird automatisch formatiert.", 80));
}

TEST_F(NumberFieldTest, FormatAlignsOnTheCommaRoundsHalfToEvenAndShowsZeroStyles) {
  const struct {
    const char* fieldTemplate;
    const char* entry;
    const char* shown;
  } cases[] = {
      {"^         ,  ", "1234.5", "      1234.50"},
      {"^         ,  ", "0.004", "             "},  // zero shown blank
      {"^         ,  ", "-3", "        -3.00"},
      {"^         ,  ", "0.125", "         0.12"},
      {"^         ,  ", "0.375", "         0.38"},
      {"^     ,--", "0", "     -.--"},
      {"^     ,--", "", "     -.--"},
      {"^   ,00", "0", "   0.00"},  // any other last character: zeros
      {"^   ,00", "2.5", "   2.50"},
      {"^     ", "12.7", "    13"},  // no comma: whole numbers, no point
      {"^     ", "12.5", "    12"},
      {"^     ", "13.5", "    14"},
      {"^     ", "0", "      "},
      {"^  ,  ", "1234.5", "234.50"},  // leading digits lost
      {"^    .", "7.25", "    7."},    // a point marks the place too; no places
      {"^ ,  x", "1.5", " 1.500"},
  };
  for (const auto& c : cases) {
    auto field = fieldOf(c.fieldTemplate, c.entry);
    field.decimalPosition = findDecimalPosition(c.fieldTemplate);
    state.editor.numericInput = true;
    formatNumber(state, field);
    EXPECT_EQ(field.fieldText, c.shown) << c.fieldTemplate << " / " << c.entry;
    EXPECT_FALSE(state.editor.numericInput);
    // Shown in the field's place: row 3 + viewRow, fieldStartColumn + 4.
    EXPECT_EQ(machine.text(8, 14, field.fieldLength), c.shown);
  }
}

TEST_F(NumberFieldTest, TypedCommaBecomesAPointAndTheEntryIsFormattedAfterTheEdit) {
  auto field = fieldOf(kTwoPlaces, kTwoPlaces);
  prepareField(state, field);
  machine.console.type("1234,5").pressChar(13);
  state.screen.moveTo(8, 14);
  frame::LineEditor(state, field.fieldText);
  EXPECT_EQ(field.fieldText, "1234.5       ");
  finishField(state, field);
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
    evaluateFormula(state, field);
    return field.fieldText;
  }
};

TEST_F(FormulaTest, WorksLeftToRightInSinglePrecision) {
  setTransfer('a', "1");
  setTransfer('b', "          2.00");
  setTransfer('c', "   3");
  setTransfer('x', "12345678.9");
  setTransfer('y', "16777216");
  setTransfer('A', "1000");
  const struct {
    const char* fieldTemplate;
    const char* result;
  } cases[] = {
      {"°a+b*2    ", " 6"},  // no precedence
      {"°a+b*c    ", " 9"},        {"°a-b*c    ", "-3"},
      {"°c/b      ", " 1.5"},      {"°a*1,5    ", " 1.5"},  // comma read as point
      {"°2+3      ", " 5"},        {"°a+b+     ", " 5"},    // an operator alone repeats the last operand
      {"°a-ab     ", " 2"},                                 // at 0, a following operand starts again
      {"°a/0      ", " 1"},                                 // division by zero passed over
      {"°a+q      ", " 1"},                                 // a letter without value counts 0
      {"°a+A      ", " 1001"},                              // letters told apart by case
      {"°x*a      ", " 12345680"},                          // about 7 significant digits
      {"°y+a      ", " 16777220"},                          // single-precision sum
      {"°   ,     ", " 0"},                                 // no operand at all
      {"#B°a+c    ", " 4"},                                 // own transfer letter and mark skipped
      {"°a+b   ,  ", " 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(evaluate(c.fieldTemplate), frame::padded(c.result, 10)) << c.fieldTemplate;
}

TEST_F(FormulaTest, ResultIsCutToTheField) {
  setTransfer('x', "12345678.9");
  EXPECT_EQ(evaluate("°x*x"), " 152");  // 1.524158E+14 in plain digits, cut
}

}  // namespace
}  // namespace filling

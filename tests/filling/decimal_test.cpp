/*
 * Checks the arithmetic of Decimal with tables of decimal strings. Operands go in through
 * Decimal::read and results come back as plain text, so a wrong last digit shows as a string
 * difference. Sums, differences and products must be exact or overflow, while division and
 * roundedTo round, each with its own rule for ties. The last test checks that an overflow carries
 * through further steps.
 */
#include "filling/decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace filling {
namespace {

Decimal d(const std::string& text) { return Decimal::read(text); }
// Turns an overflow into a word, so the result column of a table can expect either a value or an
// overflow.
std::string text(const Decimal& value) { return value.overflowed() ? "overflow" : value.plainText(); }

// 36 significant digits still fit and 37 do not: 36 nines plus 1 gives 1E36, which needs a single
// digit, but plus 0.1 overflows. Trailing zeros of the fraction are not shown, so 12.50 + 23456789
// reads 23456801.5.
TEST(Decimal, SumsDifferencesAndProductsAreExact) {
  const struct {
    std::string a;
    char op;
    std::string b;
    std::string result;
  } cases[] = {
      {"123456.78", '+', "1.11", "123457.89"},
      {"0.1", '+', "0.2", "0.3"},
      {"12.50", '+', "23456789", "23456801.5"},
      {"999999999999999999", '+', "1", "1000000000000000000"},
      {"1234567890123456.78", '+', "0.01", "1234567890123456.79"},
      {"0.3", '-', "0.1", "0.2"},
      {"10", '-', "12.5", "-2.5"},
      {"1.1", '*', "1.1", "1.21"},
      {"123456789012345678", '*', "123456789012345678", "15241578753238836527968299765279684"},
      {"-2.5", '*', "4", "-10"},
      {"1E30", '*', "1E30", "1" + std::string(60, '0')},  // few digits, large exponent
      {"1E30", '+', "1E-10", "overflow"},                 // 41 digits cannot be held exactly
      {"999999999999999999999999999999999999", '+', "1", "1" + std::string(36, '0')},
      {"999999999999999999999999999999999999", '+', "0.1", "overflow"},  // 37 significant digits
      {"123456789012345678901", '*', "123456789012345678901", "overflow"},
  };
  for (const auto& c : cases) {
    const Decimal a = d(c.a), b = d(c.b);
    // A sign other than + or - counts as a product, so a new operator in the table needs its own
    // branch here.
    const Decimal result = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
    EXPECT_EQ(text(result), c.result) << c.a << ' ' << c.op << ' ' << c.b;
  }
}

// 1000000000000000015 / 10 lies midway between 100000000000000001 and 100000000000000002, and the
// even last digit wins.
TEST(Decimal, QuotientsAreRoundedHalfToEvenAtThe18thSignificantDigit) {
  const struct {
    std::string a, b, result;
  } cases[] = {
      {"1", "3", "0.333333333333333333"},
      {"2", "3", "0.666666666666666667"},
      {"10", "4", "2.5"},  // exact quotients stay exact
      {"-1", "3", "-0.333333333333333333"},
      {"1", "-8", "-0.125"},
      {"1000000000000000005", "10", "100000000000000000"},  // 1.000000000000000005E17: a tie, to even
      {"1000000000000000015", "10", "100000000000000002"},
      {"1000000000000000005.000001", "10", "100000000000000001"},  // above the tie
      {"123456789012345678", "0.001", "123456789012345678000"},
      {"0", "7", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(d(c.a) / d(c.b)), c.result) << c.a << " / " << c.b;
  // Division by zero is reported through the result, also when the dividend is zero.
  EXPECT_TRUE((d("5") / d("0")).overflowed());
  EXPECT_TRUE((d("0") / d("0")).overflowed());
}

// The tie rule differs from that of division: 12.5 to 0 places gives 13, where half to even would
// give 12.
TEST(Decimal, RoundingToPlacesTakesExactTiesAwayFromZero) {
  // Commercial rounding, as invoices are checked by hand and by spreadsheets.
  const struct {
    std::string value;
    int places;
    std::string result;
  } cases[] = {
      {"12.825", 2, "12.83"},  {"0.125", 2, "0.13"},
      {"1.015", 2, "1.02"},    {"1.025", 2, "1.03"},
      {"-0.125", 2, "-0.13"},  {"12.5", 0, "13"},
      {"13.5", 0, "14"},       {"-12.5", 0, "-13"},
      {"29.985", 2, "29.99"},  {"0.1249", 2, "0.12"},
      {"-1.015", 2, "-1.02"},  {"0.1251", 2, "0.13"},
      {"-0.001", 2, "0"},      {"-0.004", 2, "0"},
      {"-0.005", 2, "-0.01"},  {"999.995", 2, "1000"},
      {"0.0000000000000000005", 18, "0.000000000000000001"},
      {"7", 2, "7"},           {"0.000000000000000000000000000000000001", 2, "0"},
  };
  for (const auto& c : cases) {
    const Decimal rounded = d(c.value).roundedTo(c.places);
    EXPECT_EQ(text(rounded), c.result) << c.value << " to " << c.places;
    if (c.result == "0") {
      EXPECT_FALSE(rounded.isNegative()) << c.value;  // a zero has no sign
    }
  }
}

TEST(Decimal, AnOverflowStaysAnOverflow) {
  const Decimal overflow = Decimal::overflow();
  // A zero operand does not bring a value back: overflow * 0 stays an overflow.
  for (const Decimal& result :
       {overflow + d("1"), d("1") - overflow, overflow * d("0"), d("0") / overflow, -overflow, overflow.roundedTo(2)})
    EXPECT_TRUE(result.overflowed());
  EXPECT_FALSE(overflow.isZero());
  EXPECT_EQ(d("1.50"), d("1.5"));  // equal values compare equal
}

}  // namespace
}  // namespace filling

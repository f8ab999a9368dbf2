// Any text as an amount, any numeric template, any formula: checked against
// what amounts must keep, not against a second copy of the rules. A number
// shown in a field reads back as the value it shows, so revisiting never
// changes it; one that does not fit shows as stars and reads as an overflow.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "filling/decimal.h"
#include "filling/numbers.h"
#include "frame/text.h"
#include "fuzz_machine.h"

using filling::Decimal;
using fuzzing::check;

namespace {

// Characters that mean something in numeric and formula templates.
constexpr std::string_view kTemplateCharacters = "^ ,.-0°#aAbz19+-*/";

std::string templateFrom(std::string_view bytes) {
  const std::string alphabet = frame::cp(kTemplateCharacters);
  std::string result;
  for (const char c : bytes) result += alphabet[static_cast<unsigned char>(c) % alphabet.size()];
  return result;
}

std::size_t significantDigits(const Decimal& value) {
  std::string digits;
  for (const char c : value.plainText())
    if (c >= '0' && c <= '9') digits += c;
  const auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return digits.find_last_not_of('0') - first + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t templateLength = 1 + data[0] % 40;
  const std::string_view rest = input.substr(1);
  const std::string fieldTemplate = templateFrom(rest.substr(0, std::min(templateLength, rest.size())));
  const std::string_view text = rest.substr(std::min(templateLength, rest.size()));

  const Decimal value = filling::numericValue(text);
  if (!value.overflowed()) check(Decimal::read(value.plainText()) == value, "the plain text reads back exactly");

  const auto aligned = filling::alignNumber(value, fieldTemplate);
  check(aligned.text.size() == fieldTemplate.size(), "the field keeps its width");
  const Decimal shown = filling::numericValue(aligned.text);
  if (aligned.fits) {
    check(!shown.overflowed(), "a fitting number reads as a number");
    check(filling::alignNumber(shown, fieldTemplate).text == aligned.text, "a revisit shows the same text");
  } else {
    check(aligned.text.find_first_not_of('*') == std::string::npos, "what does not fit is all stars");
    check(shown.overflowed(), "stars read as an overflow");
  }

  // The same text as two operands.
  const Decimal other = Decimal::read(text.substr(text.size() / 2));
  const Decimal sum = value + other;
  if (!sum.overflowed()) {
    check(sum == other + value, "sums commute");
    const Decimal back = sum - other;
    if (!back.overflowed()) check(back == value, "a sum less an item is the other item");
  }
  const Decimal product = value * other;
  if (!product.overflowed() && !other.isZero()) {
    const Decimal quotient = product / other;
    check(quotient.overflowed() || quotient == value || significantDigits(value) > Decimal::kQuotientDigits,
          "a product divided by a factor gives the other factor when that has few digits");
  }

  // A typed number is taken aligned to the field's width, as the value it
  // says, or refused.
  const auto typed = filling::checkTypedNumber(text, fieldTemplate);
  if (typed.refusal == filling::NumberRefusal::none) {
    check(typed.text.size() == fieldTemplate.size(), "a number taken fills its field");
    std::string plain(text);
    std::replace(plain.begin(), plain.end(), ',', '.');
    check(filling::numericValue(typed.text) == Decimal::read(plain), "a number taken keeps its value");
  }

  frame::FieldValues values;
  for (std::size_t i = 0; i < values.transferValues.size(); ++i)
    values.transferValues[i] = std::string(text.substr(i % (text.size() + 1)));
  const std::string formulaText = filling::formulaFieldText(fieldTemplate, values);
  check(formulaText.size() == fieldTemplate.size(), "a formula field keeps its width");
  return 0;
}

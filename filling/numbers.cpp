#include "filling/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "designer/page_view.h"
#include "frame/screen_frame.h"
#include "frame/text.h"

namespace filling {

namespace {

template <class Value>
Value valueOf(std::string_view text) {
  std::size_t i = 0;
  const auto at = [&](std::size_t position) { return position < text.size() ? text[position] : '\0'; };
  while (at(i) == ' ') ++i;
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = text[i++] == '-';
  std::string integerDigits, fractionDigits;
  bool point = false;
  for (;; ++i) {
    const char c = at(i);
    if (isDigit(c)) {
      (point ? fractionDigits : integerDigits) += c;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (integerDigits.empty() && fractionDigits.empty()) return 0;
  // Rebuilt in the one form that from_chars reads, whatever the locale.
  std::string plain = integerDigits.empty() ? "0" : integerDigits;
  if (!fractionDigits.empty()) plain += "." + fractionDigits;
  const char e = at(i);
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (at(j) == '+' || at(j) == '-') exponent += text[j++];
    const std::size_t firstDigit = j;
    while (isDigit(at(j))) exponent += text[j++];
    if (j > firstDigit) plain += exponent;
  }
  Value value{};
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  (void)end;
  if (error != std::errc{}) return 0;
  return negative ? -value : value;
}

template <class Value>
std::string textOf(Value value, int significantDigits) {
  if (value == 0 || !std::isfinite(value)) return "0";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significantDigits - 1);
  std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));  // "-d.ddde+XX"
  const bool negative = scientific.front() == '-';
  if (negative) scientific.remove_prefix(1);
  const auto e = scientific.find('e');
  std::string digits;
  for (const char c : scientific.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const auto exponent = scientific.substr(e + 1);
  const long exponentValue = frame::leadingNumber(exponent);
  // The value is 0.digits times ten to integerCount.
  const long integerCount = exponentValue + 1;
  const long digitCount = static_cast<long>(digits.size());
  std::string text = negative ? "-" : "";
  if (integerCount <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-integerCount), '0') + digits;
  } else if (integerCount >= digitCount) {
    text += digits + std::string(static_cast<std::size_t>(integerCount - digitCount), '0');
  } else {
    const auto split = static_cast<std::size_t>(integerCount);
    text += digits.substr(0, split) + "." + digits.substr(split);
  }
  return text;
}

// To the nearest multiple of 10^-places, half-way to the even neighbour.
double roundedTo(double value, int places) {
  const double scale = std::pow(10.0, places);
  const double scaled = value * scale;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 0x1p52) return value;  // no fraction left to round
  return std::nearbyint(scaled) / scale;
}

void writeNumericHint(frame::ProgramState& state, int decimalPlaces, bool hasComma) {
  auto& screen = state.screen;
  const auto& c = state.colours;
  frame::clearMessageLine(state);
  screen.setColours(c.headerText, c.background);
  frame::writeText(state, 25, 1, "Numerisches Feld ");
  if (hasComma) {
    screen.write(frame::cp("mit"));
    screen.setColours(c.frameColour, c.background);
    screen.write(frame::formatNumber(decimalPlaces));
    screen.setColours(c.headerText, c.background);
    screen.write(frame::cp("Stellen hinter Komma. Zahl wird automatisch formatiert."));
  } else {
    screen.write(frame::cp("ohne Kommastellen. Zahl wird automatisch formatiert."));
  }
}

}  // namespace

double numericValue(std::string_view text) { return valueOf<double>(text); }
float singleNumericValue(std::string_view text) { return valueOf<float>(text); }

std::string numberText(double value) { return textOf(value, 16); }
std::string singleNumberText(float value) { return textOf(value, 7); }

int findDecimalPosition(std::string_view fieldTemplate) {
  const auto position = fieldTemplate.find_last_of(".,");
  return position == std::string_view::npos ? 0 : static_cast<int>(position) + 1;
}

void normaliseNumber(frame::ProgramState& state, EntryField& field) {
  state.editor.numericInput = true;
  const auto length = static_cast<std::size_t>(field.fieldLength);
  field.fieldText = frame::padded(numberText(numericValue(field.fieldText)), length);
  field.decimalPosition = findDecimalPosition(std::string_view(field.fieldTemplate).substr(0, length));
  writeNumericHint(state, field.fieldLength - field.decimalPosition, field.decimalPosition > 0);
}

void formatNumber(frame::ProgramState& state, EntryField& field) {
  state.editor.numericInput = false;
  const int n = field.fieldLength;
  // Without a comma the point lies just right of the field.
  const int k = field.decimalPosition > 0 ? field.decimalPosition : n + 1;
  const int places = std::max(n - k, 0);
  const double value = roundedTo(numericValue(field.fieldText), places);

  std::string text = std::string(80, ' ') + numberText(value);
  const auto pointAt = text.find('.');
  const bool hasPoint = pointAt != std::string::npos;
  const std::size_t point = hasPoint ? pointAt : text.size();  // 0-based place of the point
  std::string tail = hasPoint ? std::string(80, '0') : "." + std::string(80, '0');
  if (value == 0) {
    const char zeroStyle = field.templateChar(n);
    if (zeroStyle == '-') {
      text[point - 1] = '-';
      tail = "." + std::string(80, '-');
    } else if (zeroStyle == ' ') {
      text[point - 1] = ' ';
      tail = std::string(80, ' ');
    }
  }
  text += tail;
  // The point lands in field position k; digits that do not fit are lost.
  field.fieldText = text.substr(point + 1 - static_cast<std::size_t>(k), static_cast<std::size_t>(n));
  state.screen.writeAt(3 + state.pageView.viewRow, field.fieldStartColumn + 4, field.fieldText);
}

void evaluateFormula(frame::ProgramState& state, EntryField& field) {
  std::string formula = field.fieldTemplate.substr(std::min<std::size_t>(1, field.fieldTemplate.size()));
  std::replace(formula.begin(), formula.end(), ',', '.');
  // Positions count from 1; past the end there is no character.
  const auto at = [&](std::size_t i) { return i >= 1 && i <= formula.size() ? formula[i - 1] : '\0'; };
  const auto letterValue = [&](char letter) {
    return singleNumericValue(state.fieldValues.transferValues[static_cast<std::size_t>(letter - 64 - 1)]);
  };
  // The run of digits and points from i; i ends just past it.
  const auto numberFrom = [&](std::size_t& i) {
    const std::size_t start = i;
    while (isDigit(at(i)) || at(i) == '.') ++i;
    return singleNumericValue(std::string_view(formula).substr(start - 1, i - start));
  };
  const auto skipBlanks = [&](std::size_t& i) {
    while (at(i) == ' ') ++i;
  };

  float acc = 0;
  float b = 0;
  char op = 0;
  for (std::size_t i = 1; i <= formula.size(); ++i) {
    if (at(i + 1) == kFormulaMark) i += 2;
    if (acc == 0) {
      if (isLetter(at(i))) acc = letterValue(at(i++));
      if (isDigit(at(i))) acc = numberFrom(i);
    }
    skipBlanks(i);
    for (const char candidate : {'+', '-', '*', '/'}) {
      if (at(i) == candidate) {
        op = candidate;
        ++i;
      }
    }
    skipBlanks(i);
    if (isLetter(at(i))) b = letterValue(at(i));
    if (isDigit(at(i))) {
      b = numberFrom(i);
      --i;  // on the number's last character
    }
    if (op != 0) {
      float result = acc;
      switch (op) {
        case '+': result = acc + b; break;
        case '-': result = acc - b; break;
        case '*': result = acc * b; break;
        default: result = b == 0 ? acc : acc / b; break;
      }
      // A division by zero or an overflow is passed over: the step has no effect.
      if (std::isfinite(result)) acc = result;
      op = 0;
    }
  }
  const std::string sign = acc < 0 ? "" : " ";
  field.fieldText = frame::padded(sign + singleNumberText(acc), static_cast<std::size_t>(field.fieldLength));
}

}  // namespace filling

/*
 * Does exact decimal arithmetic on an integer coefficient and a power of ten. Non-zero results of
 * the operators, of reading and of rounding pass through of(), which strips trailing zeros and
 * turns whatever exceeds the limits into an overflow. The operators test the overflow flag before
 * they touch a coefficient, because an overflow carries coefficient 0 and would otherwise count as
 * zero. Rounding and division share one digit-dropping helper and differ in how they settle a tie.
 */
#include "filling/decimal.h"

#include <algorithm>
#include <array>

namespace filling {

namespace {

// The table ends at 10^38 because that is the largest power of ten a signed 128-bit integer holds
// (its maximum is about 1.7 × 10^38).
constexpr std::array<Int128, 39> makePowersOfTen() {
  std::array<Int128, 39> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}
constexpr auto kPowerOfTen = makePowersOfTen();
// Exclusive bound: a coefficient's magnitude must stay below 10^36.
constexpr Int128 kCoefficientLimit = kPowerOfTen[Decimal::kMaxDigits];

Int128 magnitude(Int128 value) { return value < 0 ? -value : value; }

// Counts the powers of ten not above the magnitude: 100 reaches 1, 10 and 100, so 3. Zero gives 0,
// which lets the long division ignore leading zeros of its quotient. The bound of 39 keeps the
// index inside the table.
int digitCount(Int128 value) {
  value = magnitude(value);
  int count = 0;
  while (count < 39 && value >= kPowerOfTen[static_cast<std::size_t>(count)]) ++count;
  return count;
}

enum class Tie { toEven, awayFromZero };

// Drops `count` trailing digits of a non-negative magnitude, rounding to the
// nearest; `sticky` tells that something non-zero lies beyond the dropped
// digits, so that what looks like a tie is above it.
Int128 dropDigitsRounded(Int128 value, int count, bool sticky, Tie tie) {
  if (count <= 0) return value;
  if (count > 38) return 0;  // far below half of the last kept digit
  const Int128 unit = kPowerOfTen[static_cast<std::size_t>(count)];
  Int128 kept = value / unit;
  const Int128 dropped = value % unit;
  const Int128 half = unit / 2;
  // Matters on an exact half alone. 125 without its last digit gives kept 12 and dropped 5: away
  // from zero makes 13, to even stays at 12 unless sticky lifts it to 13.
  const bool up = tie == Tie::awayFromZero ? dropped >= half : kept % 2 != 0;
  if (dropped > half || (dropped == half && (sticky || up))) ++kept;
  return kept;
}

}  // namespace

Decimal Decimal::overflow() {
  Decimal value;
  value.overflow_ = true;
  return value;
}

Decimal Decimal::of(Int128 coefficient, int exponent) {
  Decimal value;
  if (coefficient == 0) return value;
  // Zero has to be gone by now, since 0 % 10 is 0 and the loop would not end. Stripping comes
  // before the limit check, so 10^36 with exponent 0 is held as 1 × 10^36 instead of being
  // refused.
  while (coefficient % 10 == 0) {
    coefficient /= 10;
    ++exponent;
  }
  if (magnitude(coefficient) >= kCoefficientLimit || exponent > kMaxExponent || exponent < -kMaxExponent)
    return overflow();
  value.coefficient_ = coefficient;
  value.exponent_ = exponent;
  return value;
}

Decimal Decimal::read(std::string_view text) {
  std::size_t i = 0;
  // Positions past the end read as '\0', which matches no digit, sign, point or blank, so the
  // scans below stop at the end without length checks.
  const auto at = [&](std::size_t position) { return position < text.size() ? text[position] : '\0'; };
  const auto isDigitAt = [&](std::size_t position) { return at(position) >= '0' && at(position) <= '9'; };
  while (at(i) == ' ') ++i;
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = text[i++] == '-';

  // Significant digits only: leading zeros skipped, trailing zeros counted
  // into the exponent, so long runs of zeros never overflow.
  Int128 coefficient = 0;
  int significant = 0;
  int pendingZeros = 0;
  long exponent = 0;
  bool anyDigit = false;
  bool point = false;
  bool tooManyDigits = false;
  for (;; ++i) {
    if (isDigitAt(i)) {
      anyDigit = true;
      const int digit = at(i) - '0';
      if (point) --exponent;
      if (digit == 0) {
        if (significant > 0) ++pendingZeros;
        continue;
      }
      // Zeros become significant once a non-zero digit follows them. "1200.50" collects 12, holds
      // two zeros back, then 5 makes 12 × 100 × 10 + 5 = 12005; the last zero stays pending and
      // raises the exponent from -2 to -1, giving 1200.5.
      if (significant + pendingZeros + 1 > kMaxDigits) {
        tooManyDigits = true;
        continue;
      }
      coefficient = coefficient * kPowerOfTen[static_cast<std::size_t>(pendingZeros)] * 10 + digit;
      significant += pendingZeros + 1;
      pendingZeros = 0;
    } else if (at(i) == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return Decimal();
  exponent += pendingZeros;
  const char e = at(i);
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (at(j) == '+' || at(j) == '-') negativeExponent = text[j++] == '-';
    long written = 0;
    bool exponentDigits = false;
    while (isDigitAt(j)) {
      exponentDigits = true;
      // Capped at 100000, so a long run of exponent digits cannot overflow the long.
      written = std::min(written * 10 + (at(j) - '0'), 100L * kMaxExponent);
      ++j;
    }
    // An E without digits after it changes nothing: "5E" reads as 5.
    if (exponentDigits) exponent += negativeExponent ? -written : written;
  }
  // Tested before the exponent range, so "0E5000" is 0 and not an overflow.
  if (coefficient == 0) return Decimal();
  if (tooManyDigits || exponent > kMaxExponent || exponent < -kMaxExponent) return overflow();
  return of(negative ? -coefficient : coefficient, static_cast<int>(exponent));
}

Decimal Decimal::roundedTo(int places) const {
  // Nothing to drop when the value has no more decimals than asked for. Otherwise 0.125 to 2
  // places is 125 × 10^-3, loses one digit and becomes 13 × 10^-2. Negative places round to tens,
  // hundreds and so on.
  if (overflow_ || -exponent_ <= places) return *this;
  const Int128 kept = dropDigitsRounded(magnitude(coefficient_), -exponent_ - places, false, Tie::awayFromZero);
  return of(coefficient_ < 0 ? -kept : kept, -places);
}

std::string Decimal::plainText() const {
  if (overflow_) return "";
  if (coefficient_ == 0) return "0";
  std::string digits;
  for (Int128 rest = magnitude(coefficient_); rest > 0; rest /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
  std::string text = coefficient_ < 0 ? "-" : "";
  // A positive exponent is written out as zeros: 12 × 10^2 gives "1200".
  if (exponent_ >= 0) return text + digits + std::string(static_cast<std::size_t>(exponent_), '0');
  const auto fractionDigits = static_cast<std::size_t>(-exponent_);
  // Zeros fill the gap between the point and the first digit: 5 × 10^-3 has one digit for three
  // places, hence "0." + "00" + "5".
  if (digits.size() <= fractionDigits) return text + "0." + std::string(fractionDigits - digits.size(), '0') + digits;
  const std::size_t integerDigits = digits.size() - fractionDigits;
  return text + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

Decimal operator-(const Decimal& a) {
  // of() would turn the overflow's coefficient 0 into a plain zero.
  if (a.overflow_) return a;
  return Decimal::of(-a.coefficient_, a.exponent_);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  if (a.overflow_ || b.overflow_) return Decimal::overflow();
  // Zero carries exponent 0, so aligning a large number with it could fail: 10^100 + 0 would need
  // a shift of 100 digits.
  if (a.coefficient_ == 0) return b;
  if (b.coefficient_ == 0) return a;
  const int exponent = std::min(a.exponent_, b.exponent_);
  // Both coefficients on the smaller exponent; a shift past the coefficient
  // limit cannot be held exactly.
  const auto aligned = [&](const Decimal& d, Int128& out) {
    const int shift = d.exponent_ - exponent;
    // 120 + 0.5 is 12 × 10^1 and 5 × 10^-1: the first shifts by 2 to 1200, and the sum is 1205 ×
    // 10^-1. The check also keeps the shift inside the table of powers.
    if (digitCount(d.coefficient_) + shift > Decimal::kMaxDigits) return false;
    out = d.coefficient_ * kPowerOfTen[static_cast<std::size_t>(shift)];
    return true;
  };
  Int128 x = 0;
  Int128 y = 0;
  if (!aligned(a, x) || !aligned(b, y)) return Decimal::overflow();
  return Decimal::of(x + y, exponent);  // both below 10^36: the sum cannot wrap
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + -b; }

Decimal operator*(const Decimal& a, const Decimal& b) {
  if (a.overflow_ || b.overflow_) return Decimal::overflow();
  if (a.coefficient_ == 0 || b.coefficient_ == 0) return Decimal();
  // Factors of m and n digits give a product of m + n - 1 or m + n digits, so a total of 37 may
  // still fit in 36.
  if (digitCount(a.coefficient_) + digitCount(b.coefficient_) > Decimal::kMaxDigits + 1) return Decimal::overflow();
  // At most 37 digits: within the 128-bit range; of() checks the limit.
  return Decimal::of(a.coefficient_ * b.coefficient_, a.exponent_ + b.exponent_);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  if (a.overflow_ || b.overflow_ || b.coefficient_ == 0) return Decimal::overflow();
  if (a.coefficient_ == 0) return Decimal();
  const Int128 divisor = magnitude(b.coefficient_);
  Int128 quotient = magnitude(a.coefficient_) / divisor;
  Int128 remainder = magnitude(a.coefficient_) % divisor;
  int exponent = a.exponent_ - b.exponent_;
  // Long division until one digit more than is kept, or until it is exact.
  // The remainder stays below the divisor (< 10^36), so ten times it fits.
  while (remainder != 0 && digitCount(quotient) <= Decimal::kQuotientDigits) {
    remainder *= 10;
    quotient = quotient * 10 + remainder / divisor;
    remainder %= divisor;
    --exponent;
  }
  // For 1 / 3 the loop stops at nineteen 3s and the excess is 1. It can be larger when the integer
  // part is long: a 20-digit number divided by 1 loses two digits, although the division is exact.
  const int excess = digitCount(quotient) - Decimal::kQuotientDigits;
  if (excess > 0) {
    // A remainder left over means the true quotient lies above the digits at hand, so an apparent
    // tie must round up.
    quotient = dropDigitsRounded(quotient, excess, remainder != 0, Tie::toEven);
    exponent += excess;
  }
  const bool negative = (a.coefficient_ < 0) != (b.coefficient_ < 0);
  return Decimal::of(negative ? -quotient : quotient, exponent);
}

}  // namespace filling

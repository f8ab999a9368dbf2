#pragma once
// Exact decimal amounts: a coefficient of up to 36 digits times a power of
// ten. Sums, differences and products are exact; a quotient is rounded half
// to even at its 18th significant digit. A result the type cannot hold is
// an overflow, which every later operation keeps, so a wrong amount never
// passes for a right one.
#include <string>
#include <string_view>

namespace filling {

__extension__ typedef __int128 Int128;

class Decimal {
 public:
  static constexpr int kMaxDigits = 36;
  static constexpr int kQuotientDigits = 18;
  static constexpr int kMaxExponent = 1000;

  Decimal() = default;  // 0
  // coefficient × 10^exponent; an overflow when the type cannot hold it.
  static Decimal of(Int128 coefficient, int exponent = 0);
  static Decimal overflow();

  // The reading rule of numbers in fields: leading blanks, an optional sign,
  // digits with at most one point, an optional exponent (E or D in either
  // case, an optional sign, digits); reading stops at any other character.
  // A text without digits reads as 0.
  static Decimal read(std::string_view text);

  bool overflowed() const { return overflow_; }
  bool isZero() const { return !overflow_ && coefficient_ == 0; }
  bool isNegative() const { return !overflow_ && coefficient_ < 0; }

  // To the nearest multiple of 10^-places, an exact tie away from zero
  // (commercial rounding: 0.125 gives 0.13, -0.125 gives -0.13).
  Decimal roundedTo(int places) const;

  // "-" when negative, the integer digits ("0" below 1), and "." with the
  // fractional digits only when there are any, without trailing zeros.
  // Never an exponent; "" for an overflow.
  std::string plainText() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  // Division by zero is an overflow.
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a);

  // Equal values (trailing zeros do not count); every overflow equals every other.
  friend bool operator==(const Decimal& a, const Decimal& b) = default;

 private:
  // Kept with no trailing zeros in the coefficient, zero as 0 × 10^0, so
  // that equal values are equal members.
  Int128 coefficient_ = 0;
  int exponent_ = 0;
  bool overflow_ = false;
};

}  // namespace filling

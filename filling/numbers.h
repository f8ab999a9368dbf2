#pragma once
// Numbers in entry fields: reading a number from a text, writing a value
// as plain decimal text, aligning a numeric entry on the comma of its
// template, and computing formula fields from transfer values. Every amount
// is an exact decimal; an amount that does not fit its field shows as a
// field of "*", never cut.
#include <optional>
#include <string>
#include <string_view>

#include "filling/decimal.h"
#include "filling/entry_field.h"
#include "frame/state.h"

namespace filling {

inline constexpr char kOverflowMark = '*';

// The reading rule of Decimal::read; a text of nothing but "*" (blanks
// around them allowed) is a field that overflowed and reads as an overflow.
Decimal numericValue(std::string_view text);

// The value's plain text ("-", integer digits, "." and fractional digits
// without trailing zeros); "*" for an overflow.
std::string numberText(const Decimal& value);

// Position (1..n) of the template's last "." or ","; 0 without either.
int findDecimalPosition(std::string_view fieldTemplate);

// A number aligned in a numeric field; `text` is all "*" when it does not fit.
struct AlignedNumber {
  std::string text;
  bool fits = false;
};

// The value rounded to the field's places (a tie away from zero) and aligned with
// its point on the decimal position of a field of fieldTemplate's width; a
// zero shown as the template's last character asks (dashes, blanks, zeros).
// It fits when the sign and integer digits find room before the point.
AlignedNumber alignNumber(const Decimal& value, std::string_view fieldTemplate);

// What Enter makes of a typed text in a numeric field with this template
// (CP437, the characters between the marks). Not fitting, the fill-in asks
// for the number again.
AlignedNumber formatTypedNumber(std::string_view typed, std::string_view fieldTemplate);

// The value of a formula field's template over the given transfer values:
// left to right, no precedence. An operand that overflowed or a division by
// zero gives an overflow.
Decimal formulaValue(std::string_view fieldTemplate, const frame::FieldValues& values);

// The text a formula field holds after a visit ended with Enter, as the
// fill-in computes it: numeric formula fields aligned as a typed number,
// others the plain result after a blank for a non-negative value. All "*"
// when the result does not fit.
std::string formulaFieldText(std::string_view fieldTemplate, const frame::FieldValues& values);

// Before the edit of a numeric field: the plain number of `handedOn` (a
// repeat, transfer or formula value) or else of fieldText, rounded to the
// field's places, or "*" when it does not fit; the decimal position,
// digits-only input with a sign in front, and the hint on the message row.
void normaliseNumber(frame::ProgramState& state, EntryField& field, std::optional<Decimal> handedOn = std::nullopt);

// Digits-only input with a sign in front, the decimal position, and the
// numeric hint on the message row; fieldText stays as it is.
void startNumericInput(frame::ProgramState& state, EntryField& field);
void endNumericInput(frame::DialogState& dialog);

enum class NumberSource { typed, handedOn };
// After the edit: fieldText rounded and aligned on the decimal position,
// shown in the field's place; digits-only input ends. A number that does not
// fit fills the field with "*", except a typed one: then fieldText stays as
// typed and the result is false, the only case that gives false.
bool formatNumber(frame::ProgramState& state, EntryField& field, NumberSource source);

// Before the edit of a formula field: fieldText = the formula's result; the
// exact value is returned for the numeric formatting that follows.
Decimal evaluateFormula(frame::CurrentForm& form, EntryField& field);

}  // namespace filling

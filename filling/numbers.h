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
#include "frame/state_parts.h"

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

// A typed number aligned in a numeric field with this template (CP437, the
// characters between the marks); whether it may be typed at all is
// checkTypedNumber's.
AlignedNumber formatTypedNumber(std::string_view typed, std::string_view fieldTemplate);

// Why a typed number is not taken: never changed into another number.
enum class NumberRefusal {
  none,
  malformed,      // not one optional "-", digits and at most one "." or ","
  tooManyPlaces,  // more decimals than the field has places, zeros included
  tooLarge,       // no room before the field's comma, or longer than the field
};
struct TypedNumber {
  NumberRefusal refusal = NumberRefusal::none;
  std::string text;  // accepted: aligned in the field as Enter leaves it
};
// The one rule for a number typed into a numeric field with this template,
// from the keyboard, a date or macro key, or a file: blanks around it are
// passed over, an empty text is zero. "1.234,56", "1 234", "- 5" are
// malformed; "12.500" has three places; "1234,56", "-5" and ".5" are taken.
TypedNumber checkTypedNumber(std::string_view typed, std::string_view fieldTemplate);
// The row-25 message of a refusal (UTF-8); "" for none.
std::string_view refusalMessage(NumberRefusal refusal);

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
void normaliseNumber(frame::Machine& machine, frame::LineEditorState& editor, EntryField& field,
                     std::optional<Decimal> handedOn = std::nullopt);
// Its text and decimal position alone: nothing shown, the editor untouched.
void normaliseNumberText(EntryField& field, std::optional<Decimal> handedOn = std::nullopt);
// fieldText, a number handed on, aligned on the decimal position ("*" when
// it does not fit).
void alignHandedOnNumber(EntryField& field);

// Digits-only input with a sign in front, the decimal position, and the
// numeric hint on the message row; fieldText stays as it is.
void startNumericInput(frame::Machine& machine, frame::LineEditorState& editor, EntryField& field);
void endNumericInput(frame::LineEditorState& editor);

enum class NumberSource { typed, handedOn };
// After the edit: fieldText rounded and aligned on the decimal position,
// shown in the field's place on the visit's view row; digits-only input ends. A number handed on
// that does not fit fills the field with "*". A typed one is taken only as
// checkTypedNumber allows: refused, fieldText stays as typed, digits-only
// input goes on, and the refusal is returned.
NumberRefusal formatNumber(const FieldVisit& visit, EntryField& field, NumberSource source);

// Before the edit of a formula field: fieldText = the formula's result; the
// exact value is returned for the numeric formatting that follows.
Decimal evaluateFormula(const frame::FieldValues& values, EntryField& field);

}  // namespace filling

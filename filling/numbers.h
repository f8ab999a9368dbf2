#pragma once
// Numbers in entry fields: reading a number from a text, writing a value
// as plain decimal text, aligning a numeric entry on the comma of its
// template, and computing formula fields from transfer values. Entries are
// worked in double precision; formulas and the values they take over from
// other fields in single precision, as the stored forms were made with.
#include <string>
#include <string_view>

#include "filling/entry_field.h"
#include "frame/state.h"

namespace filling {

// Leading blanks, an optional sign, digits with at most one point, an
// optional exponent (E or D, either case); stops at any other character.
// A text without digits, or a value beyond the type's range, gives 0.
double numericValue(std::string_view text);
float singleNumericValue(std::string_view text);

// "-" for a negative value, the integer digits ("0" below 1) and, only when
// there is a fractional part, "." and its digits without trailing zeros;
// at most 16 (double) or 7 (single) significant digits, never an exponent.
std::string numberText(double value);
std::string singleNumberText(float value);

// Position (1..n) of the template's last "." or ","; 0 without either.
int findDecimalPosition(std::string_view fieldTemplate);

// Before the edit of a numeric field: the plain number in fieldText, the
// decimal position, digits-only input, and the hint on the message row.
void normaliseNumber(frame::ProgramState& state, EntryField& field);
// After the edit: fieldText rounded and aligned on the decimal position,
// shown in the field's place; digits-only input ends.
void formatNumber(frame::ProgramState& state, EntryField& field);
// Before the edit of a formula field: fieldText = the formula's result.
void evaluateFormula(frame::ProgramState& state, EntryField& field);

}  // namespace filling

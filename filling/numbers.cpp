/*
 * Turns the text of entry fields into exact decimals and back, and computes formula fields from
 * transfer values. Reading goes through numericValue. Fixed-width output goes through alignNumber,
 * which sets the point on the template's decimal position, or through signedTextWithin for formula
 * results without that alignment. A numeric edit is bracketed: normaliseNumber or
 * startNumericInput puts the line editor into digits-only mode, and formatNumber checks or aligns
 * the result and ends that mode unless the number is refused. An overflow travels as a field of
 * "*", which reads back as an overflow, so it is carried on into later calculations.
 */
#include "filling/numbers.h"

#include <algorithm>

#include "designer/page_view.h"
#include "dialog_kit/screen_frame.h"
#include "filling/field_kinds.h"
#include "frame/current_form.h"
#include "frame/dialog_state.h"
#include "frame/machine.h"
#include "frame/text.h"

namespace filling {

namespace {

// Shared by the editor's full-field refusal and refusalMessage, so both ways of exceeding a field
// read the same.
constexpr const char* kTooLargeMessage = "Zahl zu groß für dieses Feld !";

std::string overflowText(std::size_t width) { return std::string(width, kOverflowMark); }

// Decimal places of a field: those after its decimal position k (k = 0: the
// point lies just right of the field, so none).
int decimalPlaces(int fieldLength, int decimalPosition) {
  // A template of 8 characters with its comma at position 6 has 8 - 6 = 2 places.
  return decimalPosition > 0 ? std::max(fieldLength - decimalPosition, 0) : 0;
}

// The plain text with a blank before a non-negative value, in at most
// `width` characters: fractional digits that do not fit are rounded away,
// integer digits never; "*" when even those do not fit.
std::string signedTextWithin(const Decimal& value, std::size_t width) {
  // With width 5, 3.14159 becomes " 3.14159"; its blank and integer digit take 2 characters and
  // the point 1, so 2 places remain and the result is " 3.14".
  if (value.overflowed()) return overflowText(width);
  const auto withSign = [&](const Decimal& v) { return (v.isNegative() ? "" : " ") + v.plainText(); };
  std::string text = withSign(value);
  if (text.size() <= width) return frame::padded(text, width);
  const auto point = text.find('.');
  const std::size_t integerWidth = point == std::string::npos ? text.size() : point;
  if (integerWidth > width) return overflowText(width);
  // Room for the point and as many places as fit after it.
  const int places = integerWidth + 1 < width ? static_cast<int>(width - integerWidth - 1) : 0;
  // The sign is worked out again from the rounded value, and the length is tested again because
  // rounding can carry: 9.99 in width 2 rounds to " 10", which is 3 characters, and gives "**".
  text = withSign(value.roundedTo(places));
  return text.size() <= width ? frame::padded(text, width) : overflowText(width);
}

void writeNumericHint(frame::Machine& machine, int places, bool hasComma) {
  using dialog_kit::Ink;
  dialog_kit::clearMessageLine(machine);
  if (hasComma)
    dialog_kit::writePieces(machine, dialog_kit::kMessageRow, 1,
                            {{Ink::header, "Numerisches Feld mit"},
                             {Ink::frame, frame::formatNumber(places)},
                             {Ink::header, "Stellen hinter Komma. Zahl wird automatisch formatiert."}});
  else
    dialog_kit::writePieces(machine, dialog_kit::kMessageRow, 1,
                            {{Ink::header, "Numerisches Feld ohne Kommastellen. Zahl wird automatisch formatiert."}});
}

void showInField(const FieldVisit& visit, const EntryField& field) {
  visit.machine.screen.writeAt(3 + visit.view.viewRow, field.fieldStartColumn + 4, field.fieldText);
}

}  // namespace

Decimal numericValue(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Only a text made up entirely of marks counts as an overflow: " ** " does, while "*5" fails the
  // inner test and is left to Decimal::read.
  if (first != std::string_view::npos && text[first] == kOverflowMark) {
    const auto rest = text.substr(first);
    const auto last = rest.find_last_not_of(' ');
    if (rest.substr(0, last + 1).find_first_not_of(kOverflowMark) == std::string_view::npos) return Decimal::overflow();
  }
  return Decimal::read(text);
}

std::string numberText(const Decimal& value) {
  // One mark is enough here, since numericValue accepts a run of any length; callers that fill a
  // field use overflowText.
  return value.overflowed() ? std::string(1, kOverflowMark) : value.plainText();
}

int findDecimalPosition(std::string_view fieldTemplate) {
  // The last separator counts, so in a template with several the earlier ones do not set the
  // decimal position. Adding 1 makes the position count from 1 and keeps 0 free for "none".
  const auto position = fieldTemplate.find_last_of(".,");
  return position == std::string_view::npos ? 0 : static_cast<int>(position) + 1;
}

// Builds the number with long padding on both sides and cuts out a window of the field's width.
// With 8 characters and the comma at 6, 12.5 gives "   12.50": the point lands on position 6 and
// the tail's zeros fill the second place.
AlignedNumber alignNumber(const Decimal& value, std::string_view fieldTemplate) {
  const int n = static_cast<int>(fieldTemplate.size());
  const auto width = fieldTemplate.size();
  const int decimalPosition = findDecimalPosition(fieldTemplate);
  // Without a comma the point lies just right of the field.
  const int k = decimalPosition > 0 ? decimalPosition : n + 1;
  if (value.overflowed()) return {overflowText(width), false};
  // Rounding comes before the room test because a carry can add an integer digit.
  const Decimal rounded = value.roundedTo(decimalPlaces(n, decimalPosition));

  std::string number = numberText(rounded);  // a value rounded to zero has no sign
  auto integerWidth = [&] { return std::min(number.find('.'), number.size()); };
  const auto room = static_cast<std::size_t>(k - 1);
  // The lone 0 before the point of a value below 1 may give way; any other
  // digit or the sign may not.
  const std::string_view integerPart = std::string_view(number).substr(0, integerWidth());
  // With room for one character, "-0.5" becomes "-.5"; with none, "0.5" becomes ".5". integerPart
  // views number, so it must not be read after this erase.
  if (integerWidth() > room && (integerPart == "0" || integerPart == "-0")) number.erase(integerWidth() - 1, 1);
  if (integerWidth() > room) return {overflowText(width), false};

  // The 80 blanks keep the window's start, point + 1 - k, from going below zero for k up to 81,
  // and make point - 1 a valid index even when the lone 0 was erased.
  std::string text = std::string(80, ' ') + number;
  const auto pointAt = text.find('.');
  const bool hasPoint = pointAt != std::string::npos;
  const std::size_t point = hasPoint ? pointAt : text.size();  // 0-based place of the point
  std::string tail = hasPoint ? std::string(80, '0') : "." + std::string(80, '0');
  // A zero under a template ending in "-" has its digit and places replaced by dashes: "   ,--"
  // gives "  -.--". One ending in a blank loses the point as well and comes out all blank. Other
  // endings keep the zeros.
  if (rounded.isZero()) {
    const char zeroStyle = fieldTemplate.empty() ? '\0' : fieldTemplate.back();
    if (zeroStyle == '-') {
      text[point - 1] = '-';
      tail = "." + std::string(80, '-');
    } else if (zeroStyle == ' ') {
      text[point - 1] = ' ';
      tail = std::string(80, ' ');
    }
  }
  text += tail;
  // The point lands in field position k.
  return {text.substr(point + 1 - static_cast<std::size_t>(k), width), true};
}

AlignedNumber formatTypedNumber(std::string_view typed, std::string_view fieldTemplate) {
  return alignNumber(numericValue(typed), fieldTemplate);
}

TypedNumber checkTypedNumber(std::string_view typed, std::string_view fieldTemplate) {
  const auto first = typed.find_first_not_of(' ');
  const std::string_view number =
      first == std::string_view::npos ? std::string_view() : typed.substr(first, typed.find_last_not_of(' ') + 1 - first);
  // Length is tested first, so an entry longer than the field is refused as too large even if it
  // is also malformed.
  if (number.size() > fieldTemplate.size()) return {NumberRefusal::tooLarge, {}};
  std::size_t digits = 0;
  std::size_t marks = 0;
  std::size_t places = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (isDigit(c)) {
      ++digits;
      if (marks > 0) ++places;
    } else if (c == '.' || c == ',') {
      ++marks;
    } else if (!(c == '-' && i == 0)) {
      return {NumberRefusal::malformed, {}};  // a blank, a sign or anything else inside
    }
  }
  // A lone "-" or "," has no digit and is refused; an empty text passes and counts as zero.
  if (marks > 1 || (!number.empty() && digits == 0)) return {NumberRefusal::malformed, {}};
  const int n = static_cast<int>(fieldTemplate.size());
  // Places are counted as typed, so "12.500" is refused in a two-place field although its value
  // would fit. Passing this test also means alignNumber has nothing to round away.
  if (static_cast<int>(places) > decimalPlaces(n, findDecimalPosition(fieldTemplate)))
    return {NumberRefusal::tooManyPlaces, {}};
  std::string plain(number);
  std::replace(plain.begin(), plain.end(), ',', '.');
  auto aligned = alignNumber(Decimal::read(plain), fieldTemplate);
  if (!aligned.fits) return {NumberRefusal::tooLarge, {}};
  return {NumberRefusal::none, std::move(aligned.text)};
}

std::string_view refusalMessage(NumberRefusal refusal) {
  switch (refusal) {
    case NumberRefusal::malformed: return "Zahl ungültig: ein Dezimalzeichen, keine Tausenderpunkte !";
    case NumberRefusal::tooManyPlaces: return "Zu viele Nachkommastellen für dieses Feld !";
    case NumberRefusal::tooLarge: return kTooLargeMessage;
    case NumberRefusal::none: break;
  }
  return "";
}

// Evaluates strictly left to right: with a = 3 and b = 4, "a+b*2" gives 7 and then 14, not 11.
// Each pass of the loop takes at most one operator and its right-hand operand and folds them into
// acc.
Decimal formulaValue(std::string_view fieldTemplate, const frame::FieldValues& values) {
  // The template's first character is dropped; the min keeps substr within range for an empty
  // template.
  std::string formula(fieldTemplate.substr(std::min<std::size_t>(1, fieldTemplate.size())));
  // A zero style (blanks and dashes after the last separator) is no part of
  // the formula: "°a-a   ,--" is a - a.
  const auto separator = formula.find_last_of(".,");
  if (separator != std::string::npos && formula.find_first_not_of(" -", separator + 1) == std::string::npos)
    formula.erase(separator);
  std::replace(formula.begin(), formula.end(), ',', '.');
  // Positions count from 1; past the end there is no character.
  const auto at = [&](std::size_t i) { return i >= 1 && i <= formula.size() ? formula[i - 1] : '\0'; };
  const auto letterValue = [&](char letter) {
    // The index is the letter's code less 65, so "A" is entry 0 and "a" entry 32. It is not
    // range-checked here; callers test isLetter first.
    return numericValue(values.transferValues[static_cast<std::size_t>(letter - 64 - 1)]);
  };
  // The run of digits and points from i; i ends just past it.
  const auto numberFrom = [&](std::size_t& i) {
    const std::size_t start = i;
    while (isDigit(at(i)) || at(i) == '.') ++i;
    return numericValue(std::string_view(formula).substr(start - 1, i - start));
  };
  const auto skipBlanks = [&](std::size_t& i) {
    while (at(i) == ' ') ++i;
  };

  Decimal acc;
  Decimal b;
  char op = 0;
  for (std::size_t i = 1; i <= formula.size(); ++i) {
    // Moves i to the character just past the mark.
    if (at(i + 1) == kFormulaMark) i += 2;
    // The first operand goes straight into acc. A formula that opens with "-" finds no operand
    // here and is computed as 0 - a.
    if (acc.isZero()) {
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
      // The loop's own ++i then steps past the number; a letter operand is left in place above for
      // the same reason.
      --i;  // on the number's last character
    }
    // Without an operator b is not applied. op can only hold one of the four candidates, so the
    // default branch is the division, and clearing op keeps it from being applied twice.
    if (op != 0) {
      switch (op) {
        case '+': acc = acc + b; break;
        case '-': acc = acc - b; break;
        case '*': acc = acc * b; break;
        default: acc = acc / b; break;
      }
      op = 0;
    }
  }
  return acc;
}

std::string formulaFieldText(std::string_view fieldTemplate, const frame::FieldValues& values) {
  // A scratch field carrying only template and length, enough to ask recogniseKinds whether the
  // result is aligned or written as plain signed text.
  EntryField field;
  field.fieldTemplate = std::string(fieldTemplate);
  field.fieldLength = static_cast<int>(fieldTemplate.size());
  const Decimal value = formulaValue(fieldTemplate, values);
  if (recogniseKinds(field).numeric) return alignNumber(value, fieldTemplate).text;
  return signedTextWithin(value, fieldTemplate.size());
}

namespace {

void setDecimalPosition(EntryField& field) {
  const auto length = static_cast<std::size_t>(field.fieldLength);
  // Only the first fieldLength characters of the template are searched, so a separator beyond them
  // does not count.
  field.decimalPosition = findDecimalPosition(std::string_view(field.fieldTemplate).substr(0, length));
}

}  // namespace

void alignHandedOnNumber(EntryField& field) {
  const auto length = static_cast<std::size_t>(field.fieldLength);
  // Unlike a typed number, one handed on is not refused: surplus places are rounded away and a
  // value without room becomes "*".
  field.fieldText = alignNumber(numericValue(field.fieldText), std::string_view(field.fieldTemplate).substr(0, length)).text;
}

void startNumericInput(frame::Machine& machine, frame::LineEditorState& editor, EntryField& field) {
  editor.numericInput = true;
  editor.signedNumbers = true;
  editor.fullFieldRefusal = kTooLargeMessage;
  // Must precede the hint, whose number of places is derived from the position set here.
  setDecimalPosition(field);
  writeNumericHint(machine, field.fieldLength - field.decimalPosition, field.decimalPosition > 0);
}

void normaliseNumber(frame::Machine& machine, frame::LineEditorState& editor, EntryField& field,
                     std::optional<Decimal> handedOn) {
  startNumericInput(machine, editor, field);
  normaliseNumberText(field, handedOn);
}

void normaliseNumberText(EntryField& field, std::optional<Decimal> handedOn) {
  setDecimalPosition(field);
  const auto length = static_cast<std::size_t>(field.fieldLength);
  // A value passed in takes precedence over fieldText, which may already have been rounded to fit,
  // as evaluateFormula does.
  const Decimal value = handedOn ? *handedOn : numericValue(field.fieldText);
  const int places = decimalPlaces(field.fieldLength, field.decimalPosition);
  // What the field can hold: the number as Enter would leave it.
  field.fieldText = alignNumber(value, std::string_view(field.fieldTemplate).substr(0, length)).fits
                        ? frame::padded(numberText(value.roundedTo(places)), length)
                        : overflowText(length);
}

void endNumericInput(frame::LineEditorState& editor) {
  // Undoes the three editor settings of startNumericInput; the field's decimalPosition stays.
  editor.numericInput = false;
  editor.signedNumbers = false;
  editor.fullFieldRefusal = nullptr;
}

NumberRefusal formatNumber(const FieldVisit& visit, EntryField& field, NumberSource source) {
  const auto length = static_cast<std::size_t>(field.fieldLength);
  const std::string_view fieldTemplate = std::string_view(field.fieldTemplate).substr(0, length);
  if (source == NumberSource::typed) {
    auto number = checkTypedNumber(field.fieldText, fieldTemplate);
    // Returning before fieldText is assigned and before endNumericInput leaves the typed text and
    // the digits-only mode in place, so the edit can continue.
    if (number.refusal != NumberRefusal::none) return number.refusal;
    field.fieldText = std::move(number.text);
  } else {
    alignHandedOnNumber(field);
  }
  endNumericInput(visit.editor);
  showInField(visit, field);
  return NumberRefusal::none;
}

Decimal evaluateFormula(const frame::FieldValues& values, EntryField& field) {
  const Decimal value = formulaValue(field.fieldTemplate, values);
  // The text may be rounded to the field's width, so the unrounded value is returned beside it; it
  // can be passed to normaliseNumber as handedOn.
  field.fieldText = signedTextWithin(value, static_cast<std::size_t>(field.fieldLength));
  return value;
}

}  // namespace filling

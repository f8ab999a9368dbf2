#pragma once
// The kinds of entry fields, told by the characters the designer wrote
// between the marks, and what the fill-in does with each kind before and
// after the edit: today's date, repeat and transfer values handed between
// fields, formulas and numbers.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "filling/decimal.h"
#include "filling/entry_field.h"
#include "frame/state_parts.h"
#include "platform/keys.h"

namespace platform {
struct Date;
}  // namespace platform

namespace filling {

inline constexpr std::string_view kShortDateTemplate = " TT.MM.JJ";
inline constexpr std::string_view kLongDateTemplate = " Tag. Monat Jahr  ";

// UTF-8; the date texts hold them in CP437.
inline constexpr std::array<std::string_view, 13> MonthNames = {"",        "Januar",   "Februar", "März",   "April",
                                                                "Mai",     "Juni",     "Juli",    "August", "September",
                                                                "Oktober", "November", "Dezember"};

struct DateTexts {
  std::string shortDateText;  // " 15.03.89"
  std::string longDateText;   // " 15. März 1989" and blanks, 18 characters
};
DateTexts makeDateTexts(const platform::Date& date);
DateTexts makeDateTexts(frame::Machine& machine);  // today's

// A field may be of several kinds at once ("#1^" repeats a number).
struct FieldKinds {
  bool shortDate = false;  // the entry still reads " TT.MM.JJ"
  bool longDate = false;   // the entry still reads " Tag. Monat Jahr  "
  bool hashField = false;  // template begins with "#"
  bool repeat = false;     // "#" and a digit: repeatNumber
  bool transfer = false;   // "#" and a letter: transferIndex
  bool formula = false;    // "°" among the first three characters
  bool numeric = false;
  int repeatNumber = 0;   // 0..99
  int transferIndex = 0;  // "A" = 1 .. "Z" = 26, "a" = 33 .. "z" = 58
};
FieldKinds recogniseKinds(const EntryField& field);

// Every repeat and transfer value becomes "".
void clearFieldValues(frame::CurrentForm& form);

// Before the edit of a "#" field: its repeat or transfer value, blanks for
// any other "#" field. A numeric repeat or transfer value is also returned
// exactly.
std::optional<Decimal> fetchRepeatValue(const frame::FieldValues& values, EntryField& field);
// After the edit of a "#" field: its text becomes the repeat or transfer
// value; a text still equal to the template counts as empty.
void storeRepeatValue(frame::CurrentForm& form, const EntryField& field);

// The preparations of a visited field before its edit, in this order, each
// on the result of the one before: date, "#", formula, numeric.
// A repeat field also shows its hint on the message row, a numeric one
// starts digits-only input with its hint.
void prepareField(const FieldVisit& visit, EntryField& field);
// What those preparations put in the field, on the given date, with nothing
// shown and no editor setting touched; the number handed on, if any.
std::optional<Decimal> prepareFieldText(const platform::Date& today, const frame::FieldValues& values,
                                        EntryField& field);
// The text a field holds when it is visited and left with Enter, nothing
// typed, as the fill-in leaves it (prepared, a number aligned): for a
// caller without a screen.
std::string textLeftByEnter(const platform::Date& today, const frame::FieldValues& values, EntryField field);

// Whether the key that ended an edit keeps the edited text (ESC, F2 and
// F5-F10 drop it).
bool keepsEdit(platform::Key endKey);
// Right after the edit of a field prepared as `prepared`, ended by endKey:
// a kept numeric entry is aligned, and so is a date or macro text that
// replaces the edit (`replacement`), each checked as a typed number. False when refused,
// after the message and with the edit's text, so that it is edited again.
bool finishEdit(const FieldVisit& visit, EntryField& field, std::string_view prepared, platform::Key endKey,
                const std::optional<std::string>& replacement = std::nullopt);
// Once the field's whole text is written back: fieldText = that text, and
// a "#" field stores it as its repeat or transfer value.
void finishField(frame::CurrentForm& form, EntryField& field, std::string_view writtenBack);

}  // namespace filling

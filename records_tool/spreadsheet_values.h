#pragma once
// Amounts and dates as German spreadsheets write them, and back: the
// conversions between the way a field stores a value and the way a
// spreadsheet cell holds it. Whether a number fits its field is the fill-in's
// rule alone (filling::checkTypedNumber); these only change the writing.
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace records_tool {

// A number in German writing ("1234,56", "1.234,56", "-1.234,56",
// "1.234"): "." only between groups of three digits, "," the decimal mark.
// The same number with a decimal point ("1234.56"), or none when the text
// is no number in German writing. Blanks around are passed over.
std::optional<std::string> plainFromGerman(std::string_view text);

// A stored amount (aligned, with a decimal point) as a spreadsheet reads
// it: no blanks, a decimal comma ("   -4.00" -> "-4,00"); a zero shown as
// dashes is "0", blanks are "". Anything else (an overflow) stays.
std::string germanFromStored(std::string_view stored);

// A date written "TT.MM.JJ", "TT.MM.JJJJ", "JJJJ-MM-TT" or as a long date
// field holds it ("3. März 1980", CP437); blanks around are passed over. A
// two-digit year is 2000 to 2069 or 1970 to 1999. None for any other text
// or a day the calendar does not have.
std::optional<platform::Date> readDate(std::string_view cp437);

// "TT.MM.JJJJ".
std::string germanDate(const platform::Date& date);

}  // namespace records_tool

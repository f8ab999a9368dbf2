/*
 * Converts numbers and dates between the German way of writing them and the forms used for
 * storing, working on text alone and keeping no state. Input is trimmed of blanks first, then
 * split at its separators, and the digits are checked before they become numbers. Readers of typed
 * text return nothing when it doesn't fit, while a stored value that is no plain number passes
 * through as it is.
 */
#include "records_tool/spreadsheet_values.h"

#include <algorithm>
#include <cstdio>

#include "filling/field_kinds.h"
#include "frame/text.h"

namespace records_tool {
namespace {

// Compared by hand because CP437 letters can be negative as char, which std::isdigit doesn't
// allow.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool allDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), isDigit); }

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Checks nothing itself: callers pass digits only, at most four of them, so the int can't
// overflow.
int number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month is checked before it indexes the table. 29.2.2000 passes, 29.2.1900 doesn't.
std::optional<platform::Date> validDate(int day, int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const int days = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
  if (day > days) return std::nullopt;
  return platform::Date{day, month, year};
}

// Two digits turn at 70: "69" gives 2069, "70" gives 1970.
int fullYear(std::string_view digits) {
  if (digits.size() == 4) return number(digits);
  const int year = number(digits);
  return year < 70 ? 2000 + year : 1900 + year;
}

// Splits at each separator.
std::vector<std::string_view> partsOf(std::string_view text, char separator) {
  // There is at least one part, even for empty text, so callers may use the first unchecked.
  // "1.2." gives "1", "2" and an empty part. The parts are views into the text and must not
  // outlive it.
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const auto at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

}  // namespace

// "-1.234,5" becomes "-1234.5". Digits are needed on both sides of a comma, so ",5" and "5," are
// refused.
std::optional<std::string> plainFromGerman(std::string_view text) {
  text = trimmed(text);
  std::string plain;
  if (text.starts_with('-')) {
    plain += '-';
    text.remove_prefix(1);
  }
  const auto comma = text.find(',');
  const std::string_view whole = text.substr(0, comma);
  const auto groups = partsOf(whole, '.');
  // The first group has one to three digits when others follow, each of
  // them three.
  if (!allDigits(groups[0]) || (groups.size() > 1 && groups[0].size() > 3)) return std::nullopt;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i > 0 && (groups[i].size() != 3 || !allDigits(groups[i]))) return std::nullopt;
    plain += groups[i];
  }
  if (comma != std::string_view::npos) {
    // A second comma ends up in here and fails the digit check.
    const std::string_view fraction = text.substr(comma + 1);
    if (!allDigits(fraction)) return std::nullopt;
    plain += "." + std::string(fraction);
  }
  return plain;
}

std::string germanFromStored(std::string_view stored) {
  const std::string_view text = trimmed(stored);
  if (text.empty()) return "";
  if (text.find_first_not_of("-.") == std::string_view::npos) return "0";  // a zero shown as dashes
  // The sign is set aside only for the check; the result is built from the whole text, so "-12.50"
  // gives "-12,50".
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  const auto point = digits.find('.');
  const bool plainNumber = allDigits(digits.substr(0, point)) &&
                           (point == std::string_view::npos || allDigits(digits.substr(point + 1)));
  if (!plainNumber) return std::string(text);
  std::string german(text);
  std::replace(german.begin(), german.end(), '.', ',');
  return german;
}

std::optional<platform::Date> readDate(std::string_view cp437) {
  const std::string_view text = trimmed(cp437);
  // Three parts between dashes settle the form: a failure here isn't tried as a German date.
  if (const auto parts = partsOf(text, '-'); parts.size() == 3) {
    if (parts[0].size() != 4 || parts[1].size() != 2 || parts[2].size() != 2 || !allDigits(parts[0]) ||
        !allDigits(parts[1]) || !allDigits(parts[2]))
      return std::nullopt;
    return validDate(number(parts[2]), number(parts[1]), number(parts[0]));
  }
  const auto parts = partsOf(text, '.');
  const auto dayAndMonth = [&](std::string_view part) { return part.size() >= 1 && part.size() <= 2 && allDigits(part); };
  if (parts.size() == 3 && dayAndMonth(parts[0]) && dayAndMonth(parts[1]) && allDigits(parts[2]) &&
      (parts[2].size() == 2 || parts[2].size() == 4))
    return validDate(number(parts[0]), number(parts[1]), fullYear(parts[2]));
  // "3. März 1980", as the long date field writes it.
  if (parts.size() == 2 && dayAndMonth(parts[0])) {
    const std::string_view rest = parts[1];
    const auto blank = rest.rfind(' ');
    // "3.März 1980" is refused, as the blank after the point is required.
    if (!rest.starts_with(' ') || blank == std::string_view::npos) return std::nullopt;
    const std::string_view month = trimmed(rest.substr(0, blank));
    const std::string_view year = rest.substr(blank + 1);
    if (year.size() != 4 || !allDigits(year)) return std::nullopt;
    // The name must match exactly, capitals included. Index 0 is skipped so that m is also the
    // month number.
    for (int m = 1; m <= 12; ++m)
      if (month == frame::cp(filling::MonthNames[static_cast<std::size_t>(m)]))
        return validDate(number(parts[0]), m, number(year));
  }
  return std::nullopt;
}

std::string germanDate(const platform::Date& date) {
  char text[16];
  // The remainders limit the digits, so the text fits the buffer: 5, 3, 1980 gives "05.03.1980".
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day % 100, date.month % 100, date.year % 10000);
  return text;
}

}  // namespace records_tool

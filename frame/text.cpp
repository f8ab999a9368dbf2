/*
 * Converts between numbers and their text form, and lowers or pads CP437 text byte by byte. For
 * example, 12 becomes " 12 " and "  -12 x" is read as -12.
 */
#include "frame/text.h"

namespace frame {

std::string formatNumber(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

long leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // Either sign is stepped over, but only "-" makes the result negative.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Tested before multiplying, so value stays below about 10^12; further digits are dropped.
    if (value > 100000000000L) break;  // far beyond any stored field
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

char lowerCase(char cp437) {
  // Bytes above 127 may be negative as char and would miss the cases below.
  const auto code = static_cast<unsigned char>(cp437);
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code - 'A' + 'a');
  switch (code) {
    case 142: return '\x84';  // Ä ä
    case 153: return '\x94';  // Ö ö
    case 154: return '\x81';  // Ü ü
    case 144: return '\x82';  // É é
    case 165: return '\xa4';  // Ñ ñ
    case 143: return '\x86';  // Å å
    case 128: return '\x87';  // Ç ç
    default: return cp437;
  }
}

std::string padded(std::string_view text, std::size_t width) {
  // "ABCDE" at width 3 gives "ABC"; "A" is filled up to "A  ".
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace frame

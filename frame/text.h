#pragma once
// Small text helpers: screen texts are written in UTF-8 in the source and
// held as CP437 bytes at run time.
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace frame {

// UTF-8 literal to CP437 bytes.
inline std::string cp(std::string_view utf8Text) { return platform::toCp437(utf8Text); }

// The program's standard number format: sign position (blank or "-"), the
// digits, one trailing blank.
std::string formatNumber(long value);

// Value of the leading decimal digits of a stored number field (blanks
// before them skipped, optional sign); 0 when there are none.
long leadingNumber(std::string_view text);

// Lower case of a CP437 character: A-Z and the capitals Ä Ö Ü É Ñ Å Ç.
char lowerCase(char cp437);

// text cut or blank-padded to width.
std::string padded(std::string_view text, std::size_t width);

}  // namespace frame

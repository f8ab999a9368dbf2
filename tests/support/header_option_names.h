#pragma once
// Names of the header's choices for test messages: a failed comparison or a
// traced case says "elite", not the bytes of an enum.
#include <ostream>

#include "frame/header_options.h"

namespace frame {

inline std::ostream& operator<<(std::ostream& out, FeedMode value) {
  return out << (value == FeedMode::singleSheets ? "singleSheets" : "tractor");
}
inline std::ostream& operator<<(std::ostream& out, PrintQuality value) {
  return out << (value == PrintQuality::draft ? "draft" : "nearLetter");
}
inline std::ostream& operator<<(std::ostream& out, Pitch value) {
  return out << (value == Pitch::pica ? "pica" : "elite");
}
inline std::ostream& operator<<(std::ostream& out, FormKind value) {
  return out << (value == FormKind::prePrinted ? "prePrinted" : "ownDesign");
}
inline std::ostream& operator<<(std::ostream& out, YesNo value) { return out << (value == YesNo::yes ? "yes" : "no"); }

template <class Known>
std::ostream& operator<<(std::ostream& out, const HeaderOption<Known>& option) {
  if (const auto known = option.known()) return out << *known;
  return out << "unknown character " << static_cast<int>(static_cast<unsigned char>(option.unknownCharacter()));
}

}  // namespace frame

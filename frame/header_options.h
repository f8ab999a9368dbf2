#pragma once
// The closed choices of a form's header. Each is stored as one character of
// the header block; storage/form_header.cpp alone knows which character
// stands for which value.
#include <optional>

namespace frame {

enum class FeedMode { singleSheets, tractor };
enum class PrintQuality { draft, nearLetter };
enum class Pitch { pica, elite };
// Pre-printed: only the entries are printed; own design: the whole page.
enum class FormKind { prePrinted, ownDesign };
enum class YesNo { yes, no };

// One choice of the header. A stored character that names none of the known
// values (a damaged file, or one of another version) is kept as it was
// read, so that the header is written back unchanged; such a choice equals
// no known value.
template <class Known>
class HeaderOption {
 public:
  // Implicit, so that a known value is assigned and compared as it is.
  constexpr HeaderOption(Known value) : known_(value) {}
  static constexpr HeaderOption unknown(char stored) { return HeaderOption(stored); }

  [[nodiscard]] constexpr std::optional<Known> known() const { return known_; }
  // The character kept for a choice that is not known; 0 for a known one.
  [[nodiscard]] constexpr char unknownCharacter() const { return unknown_; }

  friend constexpr bool operator==(const HeaderOption&, const HeaderOption&) = default;

 private:
  constexpr explicit HeaderOption(char stored) : unknown_(stored) {}
  std::optional<Known> known_;
  char unknown_ = 0;
};

}  // namespace frame

#pragma once
// The entry field that the fill-in is visiting: where it stands, its working
// text, and the same characters of the template page, which tell its kind.
#include <string>

#include "frame/state_parts.h"

namespace filling {

inline constexpr char kFormulaMark = '\xF8';  // "°"

struct EntryField {
  int fieldStartColumn = 1;   // column of the start mark in the cursor row
  int fieldLength = 0;        // characters between the marks
  std::string fieldText;      // the working copy, fieldLength characters (CP437)
  std::string fieldTemplate;  // the template page's characters of the field
  int decimalPosition = 0;    // numeric fields: 1..fieldLength, 0 without comma

  // Template character at position 1.. of the field; '\0' past its end.
  char templateChar(int position) const {
    return position >= 1 && position <= static_cast<int>(fieldTemplate.size())
               ? fieldTemplate[static_cast<std::size_t>(position - 1)]
               : '\0';
  }
};

// What the preparation and the end of a field's edit work with: the machine
// (screen and colours for the field and its hints, today's date), the line
// editor's settings that each kind of field sets for its edit, the values
// handed on from earlier fields, and the view row the field stands on.
struct FieldVisit {
  frame::Machine& machine;
  frame::LineEditorState& editor;
  const frame::FieldValues& values;
  const frame::PageView& view;
};

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Only the plain letters: umlauts do not name transfer values.
inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace filling

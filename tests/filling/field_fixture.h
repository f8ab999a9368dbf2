#pragma once
// An entry field as the fill-in hands it on: template and entry given in
// UTF-8, held in CP437, the entry blank-padded to the template's width.
#include <string_view>

#include "filling/entry_field.h"
#include "frame/text.h"

namespace filling {

inline EntryField fieldOf(std::string_view fieldTemplate, std::string_view entry, int startColumn) {
  EntryField field;
  field.fieldStartColumn = startColumn;
  field.fieldTemplate = frame::cp(fieldTemplate);
  field.fieldLength = static_cast<int>(field.fieldTemplate.size());
  field.fieldText = frame::padded(frame::cp(entry), field.fieldTemplate.size());
  return field;
}

}  // namespace filling

#pragma once
// The designer of a form's pages: overwrite typing, line graphics drawn with
// the cursor keys, junction symbols, entry-field marks, date fields, printer
// control marks, the print of the current page, and leaving with the page
// stored.
#include <string>
#include <string_view>

#include "frame/state_parts.h"

namespace designer {

// Marks with a meaning in the design text (CP437).
constexpr char FieldStartMark = '\xAF';  // »
constexpr char FieldEndMark = '\xAE';    // «
constexpr char FormulaMark = '\xF8';     // °

// Runs on the page in state.pageBuffer (page 1 of the current form) until
// the user leaves with ESC and confirms; the page shown last is stored in
// the layout file.
void runDesigner(frame::ProgramState& state);

// Asks whether to print the current page with the entry fields only ("1")
// or with the design text ("2") and prints it; any other key prints nothing.
void printCurrentPage(frame::Machine& machine, const frame::CurrentForm& form);

// One design row as printed with the entry fields only: what lies strictly
// between a field-start mark and the next field-end mark (or the row's end)
// stays, its blanks shown as fill; everything else, the marks included, is
// blank.
std::string entryFieldsOnly(std::string_view row, char fill);

}  // namespace designer

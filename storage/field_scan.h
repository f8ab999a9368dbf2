#pragma once
// Entry fields in the page text: a "»", the content, and the next "«" on the
// same row. The scan here is the only one: the record length, saving and
// loading records and the fill-in all take their fields from it, so they
// agree on which fields there are and in which order.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/pages.h"
#include "frame/state_parts.h"
#include "storage/form_files.h"

namespace storage {

constexpr char kFieldStartMark = '\xaf';  // »
constexpr char kFieldEndMark = '\xae';    // «

struct FormField {
  int page = 1;
  int row = 1;
  int startColumn = 1;  // the column of the "»"
  int width = 2;        // from the "»" to the "«", both included
  std::string content;  // width - 2 characters
  friend bool operator==(const FormField&, const FormField&) = default;
};

// In page, row, column order.
using FieldList = std::vector<FormField>;

// Appends the fields of one page, in row and column order.
void scanPageFields(const frame::Page& page, PageGrid grid, int pageNumber, FieldList& fields);

// The fields of pages 1 to pageCount of a file in the layout format (the
// layout file, Blatt.tmp or Feld.tmp), each page read once. None when a
// page's read was given up: fields of some pages are no form's fields.
[[nodiscard]] std::optional<FieldList> scanFields(frame::FileAccess& files, const frame::FormHeader& header,
                                                  std::string_view fileName);

// The row of the last "«" of a page; 0 when there is none.
int lastFieldRowOf(const frame::Page& page, PageGrid grid);

}  // namespace storage

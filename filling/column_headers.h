#pragma once
// The name of each entry field of a form, as the records tool writes it over
// its CSV column and as an e-invoice profile names the field.
#include <string>
#include <string_view>
#include <vector>

#include "frame/pages.h"
#include "storage/field_scan.h"

namespace filling {

// The records tool's first column; no field is named so.
inline constexpr std::string_view kRecordColumn = "Datensatz";

// The column header of each field (UTF-8): the nearest design text left of
// it on its row, else its default text, else its place (S1Z4Sp6); a header
// that occurs twice, or is the record column's, gets the place appended.
std::vector<std::string> columnHeaders(const std::vector<frame::Page>& layout, const storage::FieldList& fields,
                                       storage::PageGrid grid);

// The place of a field: page, row and column of its start mark (S1Z4Sp6).
std::string placeOf(const storage::FormField& field);

}  // namespace filling

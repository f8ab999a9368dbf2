/*
 * Turns the text of form pages into a list of fields by looking for the two marks that enclose
 * each one. A whole file is scanned page by page through a single page buffer into one shared
 * list, so list order is page, row, column, and one page that cannot be read discards the list.
 */
#include "storage/field_scan.h"

namespace storage {

// A "»" in column 5 and "«" in column 8 with "ab" between give width 4, and the scan goes on at
// column 9. A further "»" before the "«" counts as content.
void scanPageFields(const frame::Page& page, PageGrid grid, int pageNumber, FieldList& fields) {
  for (int row = 1; row <= grid.rows; ++row) {
    int column = 1;
    while (column <= grid.columns) {
      if (page.at(row, column) != kFieldStartMark) {
        ++column;
        continue;
      }
      // The content ends before the next "«" and never takes the last
      // column: an unclosed field ends one column before the row's end.
      int stop = column + 1;
      while (stop < grid.columns && page.at(row, stop) != kFieldEndMark) ++stop;
      std::string content;
      for (int inside = column + 1; inside < stop; ++inside) content += page.at(row, inside);
      const int width = static_cast<int>(content.size()) + 2;
      fields.push_back(FormField{pageNumber, row, column, width, std::move(content)});
      column = stop + 1;
    }
  }
}

std::optional<FieldList> scanFields(frame::FileAccess& files, const frame::FormHeader& header,
                                    std::string_view fileName) {
  FieldList fields;
  const PageGrid grid = pageGridOf(header);
  for (int pageNumber = 1; pageNumber <= pageCountOf(header); ++pageNumber) {
    frame::Page page;
    if (!readPage(files, grid, fileName, pageNumber, page)) return std::nullopt;
    scanPageFields(page, grid, pageNumber, fields);
  }
  return fields;
}

int lastFieldRowOf(const frame::Page& page, PageGrid grid) {
  for (int row = grid.rows; row >= 1; --row)
    if (page.row(row, grid.columns).find(kFieldEndMark) != std::string_view::npos) return row;
  return 0;
}

}  // namespace storage

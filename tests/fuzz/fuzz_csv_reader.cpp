// Any bytes as a CSV file, in each dialect: the reader must neither crash
// nor loop, every row it returns lies on a line it has seen, and what it
// read comes back unchanged when written (UTF-8) and read again.
#include <cstdint>
#include <string>

#include "fuzz_machine.h"
#include "records_tool/csv.h"

using fuzzing::check;
using records_tool::CsvDialect;
using records_tool::CsvEncoding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (const char c : input) lines += c == '\n' ? 1 : 0;
  for (const CsvDialect dialect : {CsvDialect{',', CsvEncoding::utf8}, CsvDialect{';', CsvEncoding::cp1252},
                                   CsvDialect{'\t', CsvEncoding::utf8}}) {
    const auto table = records_tool::readCsv(input, {}, dialect);
    int previous = 0;
    for (const auto& row : table.rows) {
      check(row.line > previous && row.line <= lines, "rows come in line order within the file");
      check(!row.fields.empty(), "a row has at least one field");
      previous = row.line;
    }
    if (table.problem) {
      check(table.problem->line >= 1 && table.problem->line <= lines, "a problem lies on a line of the file");
      check(table.problem->column >= 1, "a problem names a column");
      continue;
    }
    std::string written;
    for (const auto& row : table.rows) written += records_tool::csvLine(row.fields, dialect.separator);
    const auto again = records_tool::readCsv(written, {}, CsvDialect{dialect.separator, CsvEncoding::utf8});
    check(!again.problem, "what was written reads back");
    check(again.rows.size() == table.rows.size(), "as many rows again");
    for (std::size_t i = 0; i < again.rows.size(); ++i)
      check(again.rows[i].fields == table.rows[i].fields, "the same fields again");
  }
  return 0;
}

#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by ",",
// rows ended by CR LF (a bare LF is taken too), a field in double quotes
// may hold commas, quotes (doubled) and line breaks. The text is UTF-8; a
// byte-order mark at the start is passed over.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records_tool {

struct CsvRow {
  int line = 1;                     // the line the row starts on
  std::vector<std::string> fields;  // UTF-8, quotes removed
};

// Where reading stopped, and why (German, for the user).
struct CsvProblem {
  int line = 1;
  int column = 1;  // the field, from 1
  std::string message;
};

struct CsvTable {
  std::vector<CsvRow> rows;  // empty lines are no rows
  std::optional<CsvProblem> problem;
};

// Stops at the first malformed place: a byte that is not UTF-8 (binary
// files), a quote inside an unquoted field, text after a closing quote, a
// quote left open at the end.
CsvTable readCsv(std::string_view bytes);

// One row, each field quoted when it holds a comma, a quote, a line break
// or starts with a blank, and CR LF at the end.
std::string csvLine(const std::vector<std::string>& fields);

}  // namespace records_tool

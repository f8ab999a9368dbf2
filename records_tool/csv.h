#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by ",",
// rows ended by CR LF (a bare LF is taken too), a field in double quotes
// may hold commas, quotes (doubled) and line breaks. The text is UTF-8; a
// byte-order mark at the start is passed over. A file is read a piece at a
// time, so what it costs in memory is one row, whatever the file's size.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
  int column = 1;  // the field, from 1; 0 for the line as a whole
  std::string message;
};

// What a CSV file may hold at most: bytes in all, and bytes in a line
// without its end (a row with quoted line breaks counts as one line).
struct CsvLimits {
  std::uint64_t fileBytes = std::uint64_t{256} << 20;
  std::size_t lineBytes = std::size_t{1} << 20;
};

// Where the bytes come from: read fills the front of into and gives how
// many arrived, 0 at the end; failure() then says whether the end was a
// failure (the system's reason) or "".
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t read(std::span<char> into) = 0;
  virtual std::string failure() const { return ""; }
};

// Rows one at a time. Stops at the first malformed place: a byte that is
// not UTF-8 (binary files), a quote inside an unquoted field, text after a
// closing quote, a quote left open at the end, a limit passed, a failed
// read.
class CsvReader {
 public:
  explicit CsvReader(ByteSource& source, CsvLimits limits = {});
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;
  // The next row; none at the end of the file or at a problem.
  std::optional<CsvRow> next();
  const std::optional<CsvProblem>& problem() const;

 private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

// A whole text in memory, read as a file would be.
struct CsvTable {
  std::vector<CsvRow> rows;  // empty lines are no rows
  std::optional<CsvProblem> problem;
};
CsvTable readCsv(std::string_view bytes, CsvLimits limits = {});

// One row, each field quoted when it holds a comma, a quote, a line break
// or starts with a blank, and CR LF at the end.
std::string csvLine(const std::vector<std::string>& fields);

}  // namespace records_tool

#pragma once
// Comma-separated values as RFC 4180 has them: fields separated by ","
// (or as spreadsheets write them: ";" or a tab), rows ended by CR LF (a
// bare LF is taken too), a field in double quotes may hold separators,
// quotes (doubled) and line breaks. The text is UTF-8 or Windows-1252; a
// UTF-8 byte-order mark at the start is passed over. A file is read a piece
// at a time, so what it costs in memory is one row, whatever its size.
#include <cstdint>
#include <functional>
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
  bool notUtf8 = false;  // a byte that is no UTF-8 (and no NUL) in a UTF-8 reading
};

enum class CsvEncoding { utf8, cp1252 };

// Windows-1252 (Latin-1 where they agree) to UTF-8; none for a byte that
// has no character (NUL and the five unused codes).
std::optional<std::string> cp1252ToUtf8(unsigned char byte);
// A UTF-8 text in Windows-1252; none when a character has no byte there
// (missing: that character, in UTF-8).
std::optional<std::string> utf8ToCp1252(std::string_view utf8, std::string& missing);

// How the fields are written.
struct CsvDialect {
  char separator = ',';
  CsvEncoding encoding = CsvEncoding::utf8;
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

// Chooses the separator from the file's first line (UTF-8, without its
// end), or gives 0 and the reason (German).
using SeparatorChoice = std::function<char(std::string_view firstLine, std::string& problem)>;

// Rows one at a time. Stops at the first malformed place: a byte that is
// not of the encoding (binary files), a quote inside an unquoted field,
// text after a closing quote, a quote left open at the end, a limit passed,
// a failed read, a separator that could not be chosen.
class CsvReader {
 public:
  // With choose, dialect.separator is what it chooses from the first line.
  explicit CsvReader(ByteSource& source, CsvLimits limits = {}, CsvDialect dialect = {},
                     const SeparatorChoice& choose = {});
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;
  // The next row; none at the end of the file or at a problem.
  std::optional<CsvRow> next();
  const std::optional<CsvProblem>& problem() const;
  char separator() const;

 private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

// A whole text in memory, read as a file would be.
struct CsvTable {
  std::vector<CsvRow> rows;  // empty lines are no rows
  std::optional<CsvProblem> problem;
};
CsvTable readCsv(std::string_view bytes, CsvLimits limits = {}, CsvDialect dialect = {});

// One row, each field quoted when it holds the separator, a quote, a line
// break or starts with a blank, and CR LF at the end (UTF-8).
std::string csvLine(const std::vector<std::string>& fields, char separator = ',');

}  // namespace records_tool

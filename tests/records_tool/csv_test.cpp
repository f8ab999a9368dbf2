/*
 * Checks the CSV reader and writer against each other and against fixed bytes. readCsv turns a
 * text into rows with their line numbers, or reports one problem with line, column and message;
 * csvLine writes one row that must read back unchanged. CsvReader does the same row by row from a
 * ByteSource, and an endless source shows that its limits stop it early. Problems are values to be
 * looked at after reading, not exceptions.
 */
#include "records_tool/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace records_tool {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drops the line numbers, so that rows can be compared with plain lists of strings.
Rows fieldsOf(const CsvTable& table) {
  Rows rows;
  for (const auto& row : table.rows) rows.push_back(row.fields);
  return rows;
}

TEST(CsvReader, ReadsWhatRfc4180Allows) {
  struct Case {
    const char* what;
    std::string bytes;
    Rows rows;
  };
  // An empty line gives no row, whereas a lone pair of commas gives three empty fields. Quotes
  // vanish from the value, and a doubled quote leaves one.
  const std::vector<Case> cases = {
      {"CR LF rows", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"bare LF and no end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "Datensatz,x\r\n",
       {{"Datensatz", "x"}}},
      {"comma and doubled quote inside quotes", "\"M, \"\"Anni\"\"\",b\r\n", {{"M, \"Anni\"", "b"}}},
      {"line break inside quotes", "\"a\r\nb\",c\r\n", {{"a\r\nb", "c"}}},
      {"empty fields", ",,\r\n\"\",x\r\n", {{"", "", ""}, {"", "x"}}},
      {"empty lines are no rows", "a\r\n\r\n\nb\r\n", {{"a"}, {"b"}}},
      {"blanks are kept", "  12.50 , x \r\n", {{"  12.50 ", " x "}}},
      {"umlauts", "Müller,Größe\r\n", {{"Müller", "Größe"}}},
      {"lone CR stays in the value", "a\rb,c\r\n", {{"a\rb", "c"}}},
  };
  for (const auto& c : cases) {
    const auto table = readCsv(c.bytes);
    EXPECT_FALSE(table.problem) << c.what << ": " << table.problem->message;
    EXPECT_EQ(fieldsOf(table), c.rows) << c.what;
  }
}

TEST(CsvReader, LinesCountFromTheRowStartAcrossQuotedLineBreaks) {
  const auto table = readCsv("h\r\n\"x\ny\"\r\n\r\nz\r\n");
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0].line, 1);
  EXPECT_EQ(table.rows[1].line, 2);
  EXPECT_EQ(table.rows[2].line, 5);
}

TEST(CsvReader, StopsAtTheFirstMalformedPlaceWithLineAndColumn) {
  struct Case {
    std::string bytes;
    int line;
    int column;
    std::string message;
  };
  // The column counts fields, not characters: in c,d"e the stray quote is the fourth character but
  // belongs to field 2.
  const std::vector<Case> cases = {
      {"a,b\r\nc,d\"e\r\n", 2, 2, "Anführungszeichen in einem Wert ohne Anführungszeichen"},
      {"a,\"b\"c\r\n", 1, 2, "Text nach dem schließenden Anführungszeichen"},
      {"a\r\nb,\"open\r\nmore", 2, 2, "Anführungszeichen nicht geschlossen"},
      {"a\r\nx,\xFF\xFE", 2, 2, "keine Textdatei in UTF-8 (ungültiges Byte)"},
      {std::string("a,b\0c", 5), 1, 2, "keine Textdatei in UTF-8 (ungültiges Byte)"},
      {"\xC0\xAF", 1, 1, "keine Textdatei in UTF-8 (ungültiges Byte)"},      // an overlong "/"
      {"\xED\xA0\x80", 1, 1, "keine Textdatei in UTF-8 (ungültiges Byte)"},  // a surrogate
      {"ok,\xE2\x82", 1, 2, "keine Textdatei in UTF-8 (ungültiges Byte)"},   // cut short
  };
  for (const auto& c : cases) {
    const auto table = readCsv(c.bytes);
    ASSERT_TRUE(table.problem) << c.bytes;
    EXPECT_EQ(table.problem->line, c.line) << c.bytes;
    EXPECT_EQ(table.problem->column, c.column) << c.bytes;
    EXPECT_EQ(table.problem->message, c.message) << c.bytes;
  }
}

TEST(CsvWriter, QuotesOnlyWhatNeedsItAndReadsBackUnchanged) {
  const std::vector<std::string> fields = {"plain", "a,b", "say \"hi\"", "two\r\nlines", " lead", "trail ", ""};
  const std::string line = csvLine(fields);
  // A leading blank is quoted, a trailing one is not, and the last, empty field shows only as the
  // comma before the line end.
  EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\" lead\",trail ,\r\n");
  const auto table = readCsv(line);
  ASSERT_FALSE(table.problem);
  EXPECT_EQ(fieldsOf(table), (Rows{fields}));
}

// Rows whose plain writing would read back as something else.
TEST(CsvWriter, ALoneEmptyFieldAndALeadingByteOrderMarkStayWhatTheyAre) {
  // Unquoted, the first row would be an empty line, which the reader skips, and the second would
  // lose its first three bytes as a byte-order mark.
  const Rows rows = {{""},
                     {"\xEF\xBB\xBF"
                      "x",
                      "y"}};
  std::string text;
  for (const auto& row : rows) text += csvLine(row);
  EXPECT_EQ(text,
            "\"\"\r\n\"\xEF\xBB\xBF"
            "x\",y\r\n");
  // The order is turned round because the mark counts as one only at the very start of the text.
  const auto table = readCsv(csvLine(rows[1]) + csvLine(rows[0]));
  ASSERT_FALSE(table.problem);
  EXPECT_EQ(fieldsOf(table), (Rows{rows[1], rows[0]}));
}

// A line may hold 1 MiB without its end; one byte more is refused at
// that line, as is a row whose quoted line breaks make it longer.
TEST(CsvReader, ALineOfTheLimitIsOneFieldAndOneByteMoreIsRefused) {
  const std::string mebibyte(1 << 20, 'x');
  const auto table = readCsv("h\r\n" + mebibyte + "\r\n");
  ASSERT_FALSE(table.problem) << table.problem->message;
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[1].fields.at(0).size(), mebibyte.size());
  // The second text has no single line over the limit: quote, 1048572 bytes, CR LF and xx make
  // 1048577, one more than 1 MiB, before the row's closing quote.
  for (const std::string& text : {"h\r\n" + mebibyte + "x\r\n", "h\r\n\"" + mebibyte.substr(4) + "\r\nxx\"\r\n"}) {
    const auto refused = readCsv(text);
    ASSERT_TRUE(refused.problem);
    EXPECT_EQ(refused.problem->line, 2);
    // Column 0 means that the whole line is refused and no field is to blame.
    EXPECT_EQ(refused.problem->column, 0);
    EXPECT_EQ(refused.problem->message, "die Zeile ist länger als 1 MiB");
  }
}

// Endless bytes without a line end, or endless short lines: the reader
// stops as soon as a limit is passed, having taken little more than it.
class EndlessSource final : public ByteSource {
 public:
  // The unit must not be empty, since read takes the position modulo its length.
  explicit EndlessSource(std::string unit) : unit_(std::move(unit)) {}
  std::size_t read(std::span<char> into) override {
    // The position runs on across calls, so a unit cut by the end of one buffer continues in the
    // next.
    for (char& c : into) c = unit_[taken_++ % unit_.size()];
    // The buffer is always filled, so the reader never sees an end of input and has to stop by
    // itself.
    return into.size();
  }
  std::uint64_t taken_ = 0;

 private:
  std::string unit_;
};

TEST(CsvReader, AnEndlessSourceIsRefusedAsSoonAsALimitIsPassed) {
  struct Case {
    std::string unit;
    CsvLimits limits;
    int line;
    int column;
    std::string message;
    std::uint64_t mostTaken;  // bytes the reader may have asked for
  };
  // The overshoot granted where a limit falls inside a buffer: the reader may have fetched one
  // block beyond it.
  const std::uint64_t chunk = 64 * 1024;
  const std::vector<Case> cases = {
      {std::string(1, '\0'), {}, 1, 1, "keine Textdatei in UTF-8 (ungültiges Byte)", chunk},  // /dev/zero
      {"x", {}, 1, 0, "die Zeile ist länger als 1 MiB", (1 << 20) + chunk},
      // 33 lines of 3 bytes, and the 101st byte on line 34.
      {"a\r\n", {100, 50}, 34, 0, "die Datei ist größer als 100 Bytes", 101},
      {"a\n", {std::uint64_t{4} << 20, 50}, 2097153, 0, "die Datei ist größer als 4 MiB", (4 << 20) + 1},
  };
  for (const auto& c : cases) {
    EndlessSource source(c.unit);
    CsvReader reader(source, c.limits);
    // Rows are thrown away; with this source only a problem can end the loop.
    while (reader.next()) {
    }
    ASSERT_TRUE(reader.problem()) << c.message;
    EXPECT_EQ(reader.problem()->line, c.line) << c.message;
    EXPECT_EQ(reader.problem()->column, c.column) << c.message;
    EXPECT_EQ(reader.problem()->message, c.message);
    EXPECT_LE(source.taken_, c.mostTaken) << c.message;
  }
}

}  // namespace
}  // namespace records_tool

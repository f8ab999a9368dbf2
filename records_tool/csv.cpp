/*
 * Reads CSV bytes into rows of UTF-8 fields, writes such rows back, and converts text between
 * UTF-8 and Windows-1252. Bytes flow from a ByteSource into the buffer of the Reader behind
 * CsvReader; ensure refills it, readRow and its two field readers take from it, and next hands out
 * one finished row at a time. The first problem is kept and ends the reading, so a caller takes
 * rows until there are none and then asks problem whether that was the end of the file.
 */
#include "records_tool/csv.h"

#include <algorithm>

namespace records_tool {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kReadBytes = std::size_t{64} * 1024;

// Length of the UTF-8 sequence at the start of text, or 0 when it is none
// (overlong forms, surrogates and NUL included, since no text file holds
// them).
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char first = byte(0);
  if (first == 0) return 0;
  if (first < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  // The lead byte gives the length and its own low bits: C3 A4 has length 2 and starts with 3, and
  // the loop below makes it 3 * 64 + 36 = 228, which is ä.
  if ((first & 0xE0) == 0xC0) {
    length = 2;
    code = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3;
    code = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4;
    code = first & 0x07;
  } else {
    return 0;
  }
  if (length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(k) & 0x3F);
  }
  // Indexed by length: the smallest code that needs so many bytes. C0 AF decodes to 2F, below the
  // 80 for two bytes, so it is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string sizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes) + " Bytes";
}

void appendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The characters of 0x80 to 0x9F; 0 where the code is unused.
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Borrows the text, which must outlive it. A read cuts what it copied off the front, so once the
// text is used up reads give 0.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(std::span<char> into) override {
    const std::size_t count = std::min(into.size(), bytes_.size());
    std::copy_n(bytes_.data(), count, into.data());
    bytes_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view bytes_;
};

}  // namespace

std::optional<std::string> cp1252ToUtf8(unsigned char byte) {
  // Outside 80 to 9F a byte equals its code. 80 becomes 20AC through the table; 81 and NUL both
  // come out as 0 and give nothing.
  const char32_t code = byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
  if (code == 0) return std::nullopt;
  std::string text;
  appendUtf8(text, code);
  return text;
}

std::optional<std::string> utf8ToCp1252(std::string_view utf8, std::string& missing) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = std::max<std::size_t>(utf8Length(utf8.substr(i)), 1);
    char32_t code = static_cast<unsigned char>(utf8[i]);
    if (length > 1) {
      code &= 0x7F >> length;
      for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    std::optional<unsigned char> byte;
    if (code != 0 && (code < 0x80 || (code >= 0xA0 && code <= 0xFF))) byte = static_cast<unsigned char>(code);
    // Codes from 80 to 9F get here too and are not in the table, so they end up as missing. The
    // test for 0 keeps a NUL from matching the unused entries.
    for (unsigned k = 0; k < 32 && !byte && code != 0; ++k)
      if (kCp1252High[k] == code) byte = static_cast<unsigned char>(0x80 + k);
    if (!byte) {
      missing = std::string(utf8.substr(i, length));
      return std::nullopt;
    }
    bytes += static_cast<char>(*byte);
    i += length;
  }
  return bytes;
}

// The buffer moves: ensure drops the bytes before at_ and sets it to 0, so neither a position nor
// a view into buffer_ may be held across a call that can refill it. more, at, following and
// atLineEnd can all do that.
class CsvReader::Reader {
 public:
  // The source is held by reference and must outlive the reader. The byte-order mark is passed
  // first, so that the line shown to choose starts with its first field. Reading begins here, so a
  // problem can stand before the first next.
  Reader(ByteSource& source, CsvLimits limits, CsvDialect dialect, const SeparatorChoice& choose)
      : source_(source), limits_(limits), dialect_(dialect) {
    if (ensure(kByteOrderMark.size()) && std::string_view(buffer_).starts_with(kByteOrderMark))
      at_ = kByteOrderMark.size();
    if (choose) chooseSeparator(choose);
  }

  char separator() const { return dialect_.separator; }

  std::optional<CsvRow> next() {
    while (!problem_ && more()) {
      rowBytes_ = 0;
      if (atLineEnd()) {  // an empty line is no row
        skipLineEnd();
        continue;
      }
      if (readRow()) return std::move(row_);
    }
    return std::nullopt;
  }

  const std::optional<CsvProblem>& problem() const { return problem_; }

 private:
  // From the first line, as far as the limit of a line lets it be seen. A
  // line that does not decode is read with "," and fails there.
  void chooseSeparator(const SeparatorChoice& choose) {
    // Looks ahead without moving past the line, so next reads it again as the first row. With a
    // limit of 10 it goes on while no more than 11 bytes are held without a line feed: ten bytes
    // and a CR. At the end of the file the line is what is left.
    std::size_t end = 0;
    while ((end = buffer_.find('\n', at_)) == std::string::npos && buffer_.size() - at_ <= limits_.lineBytes + 1 &&
           ensure(buffer_.size() - at_ + 1)) {
    }
    if (problem_) return;
    std::string_view line = std::string_view(buffer_).substr(at_, end == std::string::npos ? end : end - at_);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string utf8;
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t length = takeable(line.substr(i));
      if (length == 0) return;
      if (dialect_.encoding == CsvEncoding::cp1252) {
        utf8 += *cp1252ToUtf8(static_cast<unsigned char>(line[i]));
      } else {
        utf8.append(line.substr(i, length));
      }
      i += length;
    }
    std::string why;
    const char chosen = choose(utf8, why);
    if (chosen == 0) {
      fail(1, 0, why);
      return;
    }
    dialect_.separator = chosen;
  }
  // Bytes of the character at the start of text in the file's encoding; 0
  // for none.
  std::size_t takeable(std::string_view text) const {
    if (dialect_.encoding == CsvEncoding::utf8) return utf8Length(text);
    return cp1252ToUtf8(static_cast<unsigned char>(text[0])) ? 1 : 0;
  }

  // At least count bytes from at_ in the buffer, unless the file ends
  // first or a limit or a failure stops it (then problem_).
  bool ensure(std::size_t count) {
    while (buffer_.size() - at_ < count && !ended_ && !problem_) {
      buffer_.erase(0, at_);
      at_ = 0;
      // One byte past the limit is enough to know that it was passed.
      const std::uint64_t room = limits_.fileBytes + 1 - readBytes_;
      const std::size_t start = buffer_.size();
      buffer_.resize(start + static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, room)));
      const std::size_t got = source_.read(std::span(buffer_).subspan(start));
      buffer_.resize(start + got);
      if (got == 0) {
        // The source is not asked again after it gave 0. A failure is reported for the line after
        // the last line end read.
        ended_ = true;
        if (const std::string why = source_.failure(); !why.empty()) fail(readLines_ + 1, 0, "nicht lesbar: " + why);
        break;
      }
      const std::string_view arrived = std::string_view(buffer_).substr(start);
      if (readBytes_ + got > limits_.fileBytes) {
        // Finds the line in which the limit is passed. With a limit of 10, 8 bytes read and 3
        // arrived, the line ends among the first 2 are counted. The piece that passes the limit
        // gives no row.
        const auto inside = static_cast<std::size_t>(limits_.fileBytes - readBytes_);
        const auto lines = std::count(arrived.begin(), arrived.begin() + static_cast<std::ptrdiff_t>(inside), '\n');
        fail(readLines_ + static_cast<int>(lines) + 1, 0, "die Datei ist größer als " + sizeText(limits_.fileBytes));
        break;
      }
      readBytes_ += got;
      readLines_ += static_cast<int>(std::count(arrived.begin(), arrived.end(), '\n'));
    }
    return buffer_.size() - at_ >= count && !problem_;
  }
  bool more() { return ensure(1); }
  char current() const { return buffer_[at_]; }
  char following() { return ensure(2) ? buffer_[at_ + 1] : '\0'; }
  bool atLineEnd() { return more() && (current() == '\n' || (current() == '\r' && following() == '\n')); }
  bool at(char c) { return more() && current() == c; }

  // Passes over bytes of the row, which may not grow past a line's limit.
  void consume(std::size_t count) {
    // Quotes and separators count too, so a quoted field uses more of the limit than its value is
    // long.
    at_ += count;
    rowBytes_ += count;
    if (rowBytes_ > limits_.lineBytes && !problem_)
      fail(row_.line, 0, "die Zeile ist länger als " + sizeText(limits_.lineBytes));
  }
  void skipLineEnd() {  // the line end is not the line's
    // Must stand at a line end found by atLineEnd, so a CR here has its LF behind it. at_ moves
    // without consume, which keeps the line end out of rowBytes_.
    at_ += current() == '\r' ? 2 : 1;
    ++line_;
  }
  void fail(int line, int column, std::string message) {
    if (!problem_) problem_ = CsvProblem{line, column, std::move(message)};
  }
  // The field being read is not in row_ yet: with two fields done the column is 3.
  void failHere(std::string message) { fail(line_, static_cast<int>(row_.fields.size()) + 1, std::move(message)); }
  // Copies one character as UTF-8; false (and the problem) when it is none.
  bool takeCharacter(std::string& field) {
    // Four bytes are the longest UTF-8 sequence. Having fewer at the end of the file is no error,
    // so the result is passed over and problem_ decides.
    ensure(4);
    if (problem_) return false;
    const std::size_t length = takeable(std::string_view(buffer_).substr(at_));
    if (length == 0) {
      // A NUL has no character in either encoding, so it gets the same message in both and leaves
      // notUtf8 false: another encoding would not help.
      const bool binary = current() == '\0';
      failHere(dialect_.encoding == CsvEncoding::utf8 || binary ? "keine Textdatei in UTF-8 (ungültiges Byte)"
                                                                : "keine Textdatei in Windows-1252 (ungültiges Byte)");
      problem_->notUtf8 = dialect_.encoding == CsvEncoding::utf8 && !binary;
      return false;
    }
    // A line feed gets here from a quoted field, as readPlain stops before one. Counting it keeps
    // the line numbers of later rows right.
    if (current() == '\n') ++line_;
    if (dialect_.encoding == CsvEncoding::cp1252) {
      field += *cp1252ToUtf8(static_cast<unsigned char>(current()));
    } else {
      field.append(buffer_, at_, length);
    }
    consume(length);
    return !problem_;
  }

  // True with row_ complete; false at a problem.
  bool readRow() {
    row_ = CsvRow{line_, {}};
    for (;;) {
      std::string field;
      // A quote opens a field only as its first character. A separator at the very end of the file
      // still starts one more field: a, gives "a" and "".
      if (!(at('"') ? readQuoted(field) : readPlain(field))) return false;
      row_.fields.push_back(std::move(field));
      if (at(dialect_.separator)) {
        consume(1);
        continue;
      }
      if (more()) skipLineEnd();
      return !problem_;
    }
  }

  bool readPlain(std::string& field) {
    while (more() && current() != dialect_.separator && !atLineEnd()) {
      if (current() == '"') {
        failHere("Anführungszeichen in einem Wert ohne Anführungszeichen");
        return false;
      }
      if (!takeCharacter(field)) return false;
    }
    return !problem_;
  }

  bool readQuoted(std::string& field) {
    const int startLine = line_;
    consume(1);
    for (;;) {
      // An open quote swallows the rest of the file, so the line where the field began is
      // reported, not the last one.
      if (!more()) {
        fail(startLine, static_cast<int>(row_.fields.size()) + 1, "Anführungszeichen nicht geschlossen");
        return false;
      }
      if (current() == '"') {
        // Traced on "a""b", with a comma as separator: the quote after a is followed by another,
        // so one goes into the field and both are passed; the quote after b is followed by the
        // separator and closes the field, whose value is a"b.
        if (following() == '"') {
          field += '"';
          consume(2);
          continue;
        }
        consume(1);
        if (more() && current() != dialect_.separator && !atLineEnd()) {
          failHere("Text nach dem schließenden Anführungszeichen");
          return false;
        }
        return !problem_;
      }
      if (!takeCharacter(field)) return false;
    }
  }

  ByteSource& source_;
  CsvLimits limits_;
  CsvDialect dialect_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
  std::uint64_t readBytes_ = 0;
  int readLines_ = 0;  // line ends among the bytes read
  int line_ = 1;
  std::size_t rowBytes_ = 0;
  CsvRow row_;
  std::optional<CsvProblem> problem_;
};

CsvReader::CsvReader(ByteSource& source, CsvLimits limits, CsvDialect dialect, const SeparatorChoice& choose)
    : reader_(std::make_unique<Reader>(source, limits, dialect, choose)) {}
CsvReader::~CsvReader() = default;
std::optional<CsvRow> CsvReader::next() { return reader_->next(); }
const std::optional<CsvProblem>& CsvReader::problem() const { return reader_->problem(); }
char CsvReader::separator() const { return reader_->separator(); }

// Rows read before a problem are kept beside it, so a caller must look at problem before taking
// the rows for the whole text.
CsvTable readCsv(std::string_view bytes, CsvLimits limits, CsvDialect dialect) {
  MemorySource source(bytes);
  CsvReader reader(source, limits, dialect);
  CsvTable table;
  while (auto row = reader.next()) table.rows.push_back(std::move(*row));
  table.problem = reader.problem();
  return table;
}

namespace {

// A leading byte-order mark is quoted too: at the start of a file a
// reader would take it for the file's own.
bool needsQuotes(std::string_view field, char separator) {
  // Only the separator in use calls for quotes: a,b stays bare in a file with ";" and is quoted in
  // one with ",".
  return field.find_first_of("\"\r\n") != std::string_view::npos || field.find(separator) != std::string_view::npos ||
         field.starts_with(' ') || field.starts_with(kByteOrderMark);
}

}  // namespace

std::string csvLine(const std::vector<std::string>& fields, char separator) {
  // A lone empty field written bare would be an empty line, which is no row.
  if (fields.size() == 1 && fields[0].empty()) return "\"\"\r\n";
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    const std::string& field = fields[i];
    if (!needsQuotes(field, separator)) {
      line += field;
      continue;
    }
    line += '"';
    for (const char c : field) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  return line + "\r\n";
}

}  // namespace records_tool

/*
 * Turns a whole CSV buffer into rows of UTF-8 fields and writes single rows back. A Reader walks
 * the view with one cursor and a line counter, taking rows until the bytes end or a problem is
 * recorded. Fields are copied one checked character at a time, and a failing step records the
 * problem and returns false up to the row loop. Rows finished before that place stay in the table,
 * so callers must look at the problem before they use the rows. On output, quotes are doubled just
 * as the quoted reader halves them.
 */
#include "records_tool/csv.h"

namespace records_tool {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Length of the UTF-8 sequence at text[i], or 0 when it is none (overlong
// forms, surrogates and NUL included, since no text file holds them).
std::size_t utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char first = byte(i);
  if (first == 0) return 0;
  if (first < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0;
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
  // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
  // is refused instead of read past the end.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The smallest code that needs each length, indexed by the length. The bytes C0 AF decode to
  // 0x2F, which is below 0x80 and so an overlong form.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : text_(bytes) {
    if (text_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
  }

  CsvTable read() {
    while (at_ < text_.size() && !table_.problem) readRow();
    return std::move(table_);
  }

 private:
  bool atLineEnd() const {
    // A CR without LF ends no row; it is copied into the field like another character.
    return at_ < text_.size() && (text_[at_] == '\n' || (text_[at_] == '\r' && next() == '\n'));
  }
  char next() const { return at_ + 1 < text_.size() ? text_[at_ + 1] : '\0'; }
  void skipLineEnd() {
    at_ += text_[at_] == '\r' ? 2 : 1;
    ++line_;
  }
  void fail(int line, std::string message) {
    // The column is the number of finished fields plus one: with two fields in row_ the problem
    // lies in column 3.
    table_.problem = CsvProblem{line, static_cast<int>(row_.fields.size()) + 1, std::move(message)};
  }
  // Copies one UTF-8 character; false (and the problem) when it is none.
  bool takeCharacter(std::string& field) {
    const std::size_t length = utf8Length(text_, at_);
    if (length == 0) {
      fail(line_, "keine Textdatei in UTF-8 (ungültiges Byte)");
      return false;
    }
    // Only a quoted field brings a line feed here, because readPlain() stops at a line end. It
    // keeps line_ right for the rows after it.
    if (text_[at_] == '\n') ++line_;
    field.append(text_.substr(at_, length));
    at_ += length;
    return true;
  }

  void readRow() {
    if (atLineEnd()) {  // an empty line is no row
      skipLineEnd();
      return;
    }
    row_ = CsvRow{line_, {}};
    // After a comma another field is read even at the end of the bytes, so "a," gives two fields,
    // the second one empty. A last row without a line end is accepted.
    for (;;) {
      std::string field;
      if (!(at_ < text_.size() && text_[at_] == '"' ? readQuoted(field) : readPlain(field))) return;
      row_.fields.push_back(std::move(field));
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size()) skipLineEnd();
      table_.rows.push_back(std::move(row_));
      return;
    }
  }

  bool readPlain(std::string& field) {
    while (at_ < text_.size() && text_[at_] != ',' && !atLineEnd()) {
      if (text_[at_] == '"') {
        fail(line_, "Anführungszeichen in einem Wert ohne Anführungszeichen");
        return false;
      }
      if (!takeCharacter(field)) return false;
    }
    return true;
  }

  bool readQuoted(std::string& field) {
    // Kept because an open quote is noticed only at the end of the bytes, perhaps many lines
    // further on.
    const int startLine = line_;
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) {
        fail(startLine, "Anführungszeichen nicht geschlossen");
        return false;
      }
      if (text_[at_] == '"') {
        // Two quotes stand for one and do not close the field: "a""b" in the file gives a"b.
        if (next() == '"') {
          field += '"';
          at_ += 2;
          continue;
        }
        ++at_;
        if (at_ < text_.size() && text_[at_] != ',' && !atLineEnd()) {
          fail(line_, "Text nach dem schließenden Anführungszeichen");
          return false;
        }
        return true;
      }
      if (!takeCharacter(field)) return false;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  CsvRow row_;
  CsvTable table_;
};

// A leading byte-order mark is quoted too: at the start of a file a
// reader would take it for the file's own.
bool needsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos || field.starts_with(' ') ||
         field.starts_with(kByteOrderMark);
}

}  // namespace

CsvTable readCsv(std::string_view bytes) { return Reader(bytes).read(); }

std::string csvLine(const std::vector<std::string>& fields) {
  // A lone empty field written bare would be an empty line, which is no row.
  if (fields.size() == 1 && fields[0].empty()) return "\"\"\r\n";
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& field = fields[i];
    if (!needsQuotes(field)) {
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

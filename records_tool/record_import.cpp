#include "records_tool/record_import.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "dialog_kit/line_editor.h"
#include "filling/field_kinds.h"
#include "filling/numbers.h"
#include "frame/current_form.h"
#include "frame/device_access.h"
#include "frame/text.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "records_tool/csv.h"
#include "records_tool/spreadsheet_values.h"
#include "storage/form_header.h"
#include "storage/records.h"

namespace records_tool {
namespace {


constexpr std::size_t kRecordLengthOffset = 489;
constexpr std::size_t kRecordLengthDigits = 8;
constexpr int kNoColumn = -1;
// The longest text a date or an amount may be written with.
constexpr std::size_t kRewrittenWidth = 40;

// A text of the file in a message, cut at a character's start so that a
// huge header or value cannot flood the terminal, and with control
// characters written as "<U+001B>" so that none reaches the terminal.
std::string inQuotes(std::string_view utf8) {
  constexpr std::size_t kShownBytes = 60;
  std::size_t cut = utf8.size();
  if (cut > kShownBytes) {
    // utf8[cut] is the first byte left out. If it continues a character, the cut moves back to
    // that character's start: an "ä" in bytes 59 and 60 is dropped whole.
    cut = kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string quoted = "\"";
  for (std::size_t i = 0; i < cut; ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // The control characters U+0080 to U+009F are written as C2 followed by 80 to 9F, which the
    // mask tests. Their second byte equals the code, so C2 9B is shown as <U+009B>.
    const bool c1 = byte == 0xC2 && i + 1 < cut && (static_cast<unsigned char>(utf8[i + 1]) & 0xE0) == 0x80;
    if (byte >= 0x20 && byte != 0x7F && !c1) {
      quoted += utf8[i];
      continue;
    }
    const unsigned code = c1 ? static_cast<unsigned char>(utf8[++i]) : byte;
    constexpr char kHex[] = "0123456789ABCDEF";
    quoted += std::string("<U+00") + kHex[code >> 4] + kHex[code & 0xF] + ">";
  }
  return quoted + (cut < utf8.size() ? "...\"" : "\"");
}

// The CP437 bytes of a UTF-8 text (checked by the reader), or the first
// character without a code.
struct Converted {
  std::string cp437;
  std::optional<std::string> missing;  // UTF-8 of the character
};
Converted toCp437Checked(std::string_view utf8) {
  Converted result;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto first = static_cast<unsigned char>(utf8[i]);
    // The first byte alone gives the length, which holds only because readCsv() has already
    // refused malformed sequences.
    const std::size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    // The shift leaves the payload bits of the first byte: 0x1F, 0x0F or 0x07 for two, three or
    // four bytes. "Ä" is C3 84, giving 3, then 3 * 64 + 4 = 0xC4.
    char32_t code = length == 1 ? first : first & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    const auto byte = platform::unicodeToCp437(code);
    if (!byte) {
      result.missing = std::string(utf8.substr(i, length));
      return result;
    }
    result.cp437 += static_cast<char>(*byte);
    i += length;
  }
  return result;
}

std::string shown(char cp437) { return inQuotes(platform::fromCp437(std::string(1, cp437))); }

// The first character the line editor would not take, if any.
std::optional<char> refusedCharacter(std::string_view cp437) {
  for (const char c : cp437)
    if (!dialog_kit::acceptedInEntry(static_cast<std::uint8_t>(c))) return c;
  return std::nullopt;
}

// Why a number of the file is refused, with the number (UTF-8).
std::string numberProblem(filling::NumberRefusal refusal, const std::string& number) {
  switch (refusal) {
    case filling::NumberRefusal::tooManyPlaces:
      return "zu viele Nachkommastellen – Tausenderpunkt? " + inQuotes(number);
    case filling::NumberRefusal::tooLarge:
      return "die Zahl " + inQuotes(number) + " hat vor dem Komma des Feldes keinen Platz";
    default:
      return "keine Zahl: " + inQuotes(number) + " (erlaubt: \"-\", Ziffern und ein \",\" oder \".\")";
  }
}

filling::EntryField entryFieldOf(const storage::FormField& field, const std::string& text) {
  filling::EntryField entry;
  entry.fieldStartColumn = 1;
  entry.fieldLength = field.width - 2;
  entry.fieldTemplate = field.content;
  entry.fieldText = frame::padded(text, static_cast<std::size_t>(entry.fieldLength));
  entry.decimalPosition = filling::findDecimalPosition(field.content);
  return entry;
}

// Checks and stores the rows of one CSV file.
class Import {
 public:
  // check: every row against the form, nothing stored read; dryRun: as an
  // import, without writing; write: checked and stored.
  enum class Mode { check, dryRun, write };

  Import(frame::DeviceAccess& devices, frame::CurrentForm& current, const FormData& form, const ImportOptions& options)
      : devices_(devices), current_(current), form_(form), options_(options) {}

  // Reads every row; in the writing mode each checked record goes straight
  // into the side file of the record file, which is switched in only when
  // no row had a problem.
  ImportResult run(ByteSource& csv, Mode mode, long total, const std::function<void(long, long)>& progress) {
    SeparatorChoice choose;
    if (!options_.separator) choose = [this](std::string_view line, std::string& why) { return separatorOf(line, why); };
    CsvReader reader(csv, {}, CsvDialect{options_.separator.value_or(','), options_.encoding}, choose);
    germanNumbers_ = options_.germanNumbers.value_or(reader.separator() == ';');
    const auto csvProblem = [&](const CsvProblem& trouble) {
      problem(trouble.line, trouble.column, trouble.message);
      result_.notUtf8 = trouble.notUtf8;
    };
    const auto header = reader.next();
    if (!header) {
      if (const auto& trouble = reader.problem()) {
        csvProblem(*trouble);
      } else {
        problem(1, 1, "die Datei ist leer (keine Kopfzeile)");
      }
      return std::move(result_);
    }
    if (!readHeaderRow(*header)) return std::move(result_);
    checkRecordLength();
    const auto readRows = [&](const std::string* side) {
      for (auto row = reader.next(); row; row = reader.next()) {
        readRow(*row, mode != Mode::check, side);
        ++result_.rows;
        if (progress) progress(result_.rows, std::max(total, result_.rows));
      }
      if (const auto& trouble = reader.problem()) csvProblem(*trouble);
    };
    if (mode != Mode::write || !result_.problems.empty()) {
      readRows(nullptr);
      return std::move(result_);
    }
    store(readRows);
    return std::move(result_);
  }

 private:
  // The one of ",", ";" and tab that splits the header line into the most
  // known columns; "," for a line without any of them.
  char separatorOf(std::string_view line, std::string& why) const {
    const auto known = [this](const std::string& header) {
      return header == kRecordColumn || std::find(form_.headers.begin(), form_.headers.end(), header) != form_.headers.end();
    };
    const auto nameOf = [](char c) { return c == '\t' ? std::string("Tabulator") : "\"" + std::string(1, c) + "\""; };
    std::vector<char> best;
    long bestCount = 0;
    bool anySeen = false;
    for (const char candidate : {',', ';', '\t'}) {
      if (line.find(candidate) == std::string_view::npos) continue;
      anySeen = true;
      // The line is as long as the reader let it be; its limit is told there.
      const CsvLimits unlimited{std::numeric_limits<std::uint64_t>::max() / 2, std::numeric_limits<std::size_t>::max() / 2};
      const auto table = readCsv(line, unlimited, CsvDialect{candidate, CsvEncoding::utf8});
      if (table.problem || table.rows.empty()) continue;
      const auto& fields = table.rows.front().fields;
      const long count = std::count_if(fields.begin(), fields.end(), known);
      if (count > bestCount) {
        best.clear();
        bestCount = count;
      }
      if (count == bestCount && count > 0) best.push_back(candidate);
    }
    if (!anySeen) return ',';
    if (best.size() == 1) return best.front();
    if (best.empty()) {
      why = "Trennzeichen nicht erkannt: weder \",\" noch \";\" noch Tabulator teilt die Kopfzeile " + inQuotes(line) +
            " in bekannte Spalten (--delimiter gibt es an)";
    } else {
      why = "Trennzeichen mehrdeutig: " + nameOf(best[0]) + " und " + nameOf(best[1]) +
            " teilen die Kopfzeile gleich gut in bekannte Spalten (--delimiter gibt es an)";
    }
    return 0;
  }

  void problem(int line, int column, const std::string& message) {
    // Column 0: the line as a whole.
    const std::string place = std::to_string(line) + (column > 0 ? ":" + std::to_string(column) : "");
    result_.problems.push_back(options_.fileLabel + ":" + place + ": " + message);
  }

  bool readHeaderRow(const CsvRow& header) {
    // A field without a column is allowed and keeps kNoColumn. Only the record column is required.
    columnOfField_.assign(form_.fields.size(), kNoColumn);
    std::map<std::string, int> seen;
    for (std::size_t column = 0; column < header.fields.size(); ++column) {
      const std::string& text = header.fields[column];
      const int number = static_cast<int>(column) + 1;
      // The map keeps the first column of a text, which lets the message for the second one name
      // both.
      if (const auto [it, added] = seen.emplace(text, number); !added) {
        problem(header.line, number,
                "Spalte " + inQuotes(text) + " kommt doppelt vor (auch Spalte " + std::to_string(it->second) + ")");
        continue;
      }
      if (text == kRecordColumn) {
        nameColumn_ = static_cast<int>(column);
        continue;
      }
      const auto field = std::find(form_.headers.begin(), form_.headers.end(), text);
      if (field == form_.headers.end()) {
        problem(header.line, number, "unbekannte Spalte " + inQuotes(text));
        continue;
      }
      // Stores the position from 0, while messages count columns from 1.
      columnOfField_[static_cast<std::size_t>(field - form_.headers.begin())] = static_cast<int>(column);
    }
    if (nameColumn_ == kNoColumn) problem(header.line, 1, "die Spalte \"Datensatz\" fehlt");
    columns_ = header.fields.size();
    return result_.problems.empty();
  }

  // Records that would not fit their place (the layout grew more than its
  // records allow) are not written at all.
  void checkRecordLength() {
    bool layoutRead = true;
    recordLength_ = form_.hasRecords() ? current_.header.recordLength
                                       : storage::computeRecordLength(devices_.files, current_, &layoutRead);
    // A length made from pages that did not arrive would misplace every record.
    if (!layoutRead) {
      problem(1, 1, "die Formularseiten sind nicht lesbar; nichts importiert");
      return;
    }
    long needed = storage::kRecordHeadBytes;
    for (const auto& field : form_.fields) needed += field.width;
    if (recordLength_ < needed)
      problem(1, 1,
              "die Felder des Formulars passen nicht mehr in die Satzlänge " + std::to_string(recordLength_) +
                  " seiner Datensätze");
  }

  // The value of one column in CP437 with its trailing blanks removed, or
  // none after a problem.
  std::optional<std::string> cellText(const CsvRow& row, int column, std::size_t width) {
    // The column must exist in this row, which readRow() ensures by comparing the number of cells
    // first.
    const std::string& utf8 = row.fields[static_cast<std::size_t>(column)];
    const int number = column + 1;
    // The CSV reader allows line breaks within quotes, but a form field lies on a single row.
    if (utf8.find_first_of("\r\n") != std::string::npos) {
      problem(row.line, number, "Zeilenumbruch im Wert");
      return std::nullopt;
    }
    const Converted converted = toCp437Checked(utf8);
    if (converted.missing) {
      problem(row.line, number, "Zeichen " + inQuotes(*converted.missing) + " gibt es im Zeichensatz nicht");
      return std::nullopt;
    }
    // Blanks are removed before measuring, so surplus trailing ones are no overflow. CP437 has one
    // byte per character: "Müller" has 7 bytes in UTF-8 but 6 here and fits a width of 6.
    std::string text(withoutTrailingBlanks(converted.cp437));
    if (text.size() > width) {
      problem(row.line, number,
              "Wert zu lang (" + std::to_string(text.size()) + " Zeichen, Platz für " + std::to_string(width) + ")");
      return std::nullopt;
    }
    return text;
  }

  std::optional<std::string> recordName(const CsvRow& row) {
    auto name = cellText(row, nameColumn_, storage::kRecordNameWidth);
    if (!name) return std::nullopt;
    const int number = nameColumn_ + 1;
    if (name->empty()) {
      problem(row.line, number, "der Datensatzname ist leer");
      return std::nullopt;
    }
    // Stored like this, the record would be taken for a deleted one by IndexEntry::deleted().
    if ((*name)[0] == storage::kDeletedMark) {
      problem(row.line, number, "ein Datensatzname darf nicht mit \"?\" beginnen (so sind gelöschte markiert)");
      return std::nullopt;
    }
    if (const auto refused = refusedCharacter(*name)) {
      problem(row.line, number, "Zeichen " + shown(*refused) + " ist in einem Namen nicht erlaubt");
      return std::nullopt;
    }
    // Padded to the full width, so that it compares equal with the names of the index, which are
    // stored at that width.
    return frame::padded(*name, storage::kRecordNameWidth);
  }

  // The field's content from its column, or none after a problem. A field
  // without a column keeps the content of the record replaced (kept), or
  // in a new record gets what a walk through the fill-in with Enter leaves.
  // A formula is always computed; its column is never read.
  std::optional<std::string> contentOf(const CsvRow& row, std::size_t fieldIndex,
                                       const std::vector<std::string>* kept) {
    const auto& field = form_.fields[fieldIndex];
    const auto width = static_cast<std::size_t>(field.width - 2);
    const std::string& fieldTemplate = field.content;
    const auto kinds = filling::recogniseKinds(entryFieldOf(field, fieldTemplate));
    if (kinds.formula) return computedFormula(field);
    const int column = columnOfField_[fieldIndex];
    if (column == kNoColumn) return kept ? (*kept)[fieldIndex] : walkedWithEnter(field);
    // A date or a German amount may be written longer than the field
    // holds it; whether it fits is told below.
    const bool rewritten = kinds.shortDate || kinds.longDate || (kinds.numeric && germanNumbers_);
    const auto text = cellText(row, column, rewritten ? std::max<std::size_t>(width, kRewrittenWidth) : width);
    if (!text) return std::nullopt;
    if (*text == withoutTrailingBlanks(fieldTemplate)) return fieldTemplate;
    if (text->empty()) return std::string(width, ' ');
    const int number = column + 1;
    if (kinds.shortDate || kinds.longDate) {
      const auto date = readDate(*text);
      if (!date) {
        problem(row.line, number,
                "kein Datum: " + inQuotes(platform::fromCp437(*text)) + " (erlaubt: TT.MM.JJ, TT.MM.JJJJ, JJJJ-MM-TT)");
        return std::nullopt;
      }
      const auto texts = filling::makeDateTexts(*date);
      return frame::padded(kinds.shortDate ? texts.shortDateText : texts.longDateText, width);
    }
    if (kinds.numeric) {
      const std::string zero = filling::formatTypedNumber("0", fieldTemplate).text;
      if (*text == withoutTrailingBlanks(zero)) return zero;
      std::string typedText = *text;
      if (germanNumbers_) {
        const auto plain = plainFromGerman(*text);
        if (!plain) {
          problem(row.line, number,
                  "keine Zahl in deutscher Schreibweise: " + inQuotes(platform::fromCp437(*text)) +
                      " (erlaubt: \"-\", Ziffern, Tausenderpunkte vor je drei Ziffern und ein \",\")");
          return std::nullopt;
        }
        typedText = *plain;
      }
      const auto typed = filling::checkTypedNumber(typedText, fieldTemplate);
      if (typed.refusal == filling::NumberRefusal::none) return typed.text;
      problem(row.line, number, numberProblem(typed.refusal, platform::fromCp437(*text)));
      return std::nullopt;
    }
    if (const auto refused = refusedCharacter(*text)) {
      problem(row.line, number, "Zeichen " + shown(*refused) + " ist in einem Eintrag nicht erlaubt");
      return std::nullopt;
    }
    return frame::padded(*text, width);
  }

  // The field visited and left with Enter, nothing typed: today's date, a
  // repeat or transfer value, a number in the field's style of zero, or
  // the default text.
  std::string walkedWithEnter(const storage::FormField& field) {
    return frame::padded(filling::textLeftByEnter(options_.today, current_.fieldValues, entryFieldOf(field, field.content)),
                         static_cast<std::size_t>(field.width - 2));
  }

  // As the fill-in computes the field when it is visited and left with
  // Enter, from the transfer values of the fields before it.
  std::string computedFormula(const storage::FormField& field) {
    return frame::padded(filling::formulaFieldText(field.content, current_.fieldValues),
                         static_cast<std::size_t>(field.width - 2));
  }

  // Checks one row; a record without problems is counted, and placed in
  // side (the record file's side file) when there is one. readStored: the
  // fields without a column of a record replaced keep their stored values.
  void readRow(const CsvRow& row, bool readStored, const std::string* side) {
    if (row.fields.size() != columns_) {
      problem(
          row.line, static_cast<int>(std::min(row.fields.size(), columns_)) + 1,
          "die Zeile hat " + std::to_string(row.fields.size()) + " Spalten, die Kopfzeile " + std::to_string(columns_));
      return;
    }
    const auto name = recordName(row);
    std::vector<std::string> kept;
    if (name && options_.overwrite && readStored)
      if (const auto replaced = liveIndexOf(*name)) {
        const auto stored = storedContents(*replaced);
        if (!stored) {
          problem(row.line, nameColumn_ + 1, "die Datensatzdatei des Formulars ist nicht lesbar");
          return;
        }
        kept = *stored;
      }
    // One pass of the fill-in per record: values handed on between its
    // fields only.
    filling::clearFieldValues(current_);
    storage::FieldList entries = form_.fields;
    bool complete = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto content = contentOf(row, i, kept.empty() ? nullptr : &kept);
      if (!content) {
        complete = false;
        continue;
      }
      entries[i].content = *content;
      if (form_.fields[i].content.starts_with('#')) {
        auto entry = entryFieldOf(form_.fields[i], *content);
        filling::storeRepeatValue(current_, entry);
      }
    }
    if (!name || !complete) return;
    if (const auto [it, added] = linesOfNames_.emplace(*name, row.line); !added) {
      problem(row.line, nameColumn_ + 1,
              "der Name " + inQuotes(platform::fromCp437(withoutTrailingBlanks(*name))) + " steht schon in Zeile " +
                  std::to_string(it->second));
      return;
    }
    if (!options_.overwrite && liveIndexOf(*name)) {
      problem(row.line, nameColumn_ + 1,
              "den Datensatz " + inQuotes(platform::fromCp437(withoutTrailingBlanks(*name))) +
                  " gibt es schon (--overwrite ersetzt ihn)");
      return;
    }
    // As saving a new record: the first deleted entry, else a new one.
    const auto existing = liveIndexOf(*name);
    int index = 0;
    if (existing) {
      index = *existing;
      ++result_.overwritten;
    } else {
      index = nextFree_ < freeEntries_.size() ? freeEntries_[nextFree_++] : static_cast<int>(entries_++);
      ++result_.added;
    }
    if (side) place(*side, index, *name, storage::recordPlace(recordLength_, *name, entries));
  }

  // The content of every field of a stored record, as loading shows it;
  // none when the record file could not be read.
  std::optional<std::vector<std::string>> storedContents(int index) {
    if (!stored_) stored_.emplace(devices_, current_, form_);
    const auto values = stored_->valuesOf(IndexEntry{index, {}});
    if (!values) return std::nullopt;
    return fieldContents(form_, entryPagesOf(form_, *values));
  }

  // A record's place in the side file of the record file (blanks before
  // it where the file ends earlier) and its name in the index.
  void place(const std::string& side, int index, const std::string& name, const std::string& record) {
    const std::string indexEntry = name + "\r\n";
    const std::size_t at = storage::kHeaderBytes + static_cast<std::size_t>(index) * storage::kIndexEntryBytes;
    if (header_.size() < at + indexEntry.size()) header_.resize(at + indexEntry.size(), ' ');
    header_.replace(at, indexEntry.size(), indexEntry);
    const std::uint64_t offset = static_cast<std::uint64_t>(index) * static_cast<std::uint64_t>(recordLength_);
    // Records that follow each other go out together.
    if (offset != pendingStart_ + pending_.size() || pending_.size() >= std::size_t{256} * 1024) writePending(side);
    if (pending_.empty()) {
      // Blanks where the file ends before the place, as saving a record leaves.
      pendingStart_ = std::min(offset, sideLength_);
      pending_.assign(static_cast<std::size_t>(offset - pendingStart_), ' ');
    }
    pending_ += record;
  }

  void writePending(const std::string& side) {
    if (pending_.empty()) return;
    writing_ = writing_ && devices_.files.writeAt(side, pendingStart_, pending_).ok();
    sideLength_ = std::max(sideLength_, pendingStart_ + pending_.size());
    pending_.clear();
  }

  // The first live entry of that name, as a search would find it.
  std::optional<int> liveIndexOf(const std::string& name) {
    // Filled on first use from the index as it was opened; records accepted in this run are not in
    // it. emplace keeps the first entry when a name occurs twice.
    if (liveIndexes_.empty())
      for (const auto& entry : form_.index)
        if (!entry.deleted()) liveIndexes_.emplace(entry.name, entry.index);
    const auto found = liveIndexes_.find(name);
    return found == liveIndexes_.end() ? std::nullopt : std::optional(found->second);
  }

  bool readWhole(const std::string& file, std::string& bytes) {
    bytes.clear();
    if (!devices_.files.exists(file)) return true;
    std::uint64_t length = 0;
    if (!devices_.files.length(file, length).ok()) return false;
    bytes.assign(static_cast<std::size_t>(length), ' ');
    return bytes.empty() || devices_.files.readAt(file, 0, std::span(bytes)).ok();
  }

  // The old record file into the side file, a block at a time.
  bool copyRecordFile(const std::string& from, const std::string& side) {
    std::uint64_t length = 0;
    readFailed_ = devices_.files.exists(from) && !devices_.files.length(from, length).ok();
    if (readFailed_) return false;
    std::string block;
    for (std::uint64_t offset = 0; offset < length; offset += block.size()) {
      block.assign(static_cast<std::size_t>(std::min<std::uint64_t>(length - offset, std::uint64_t{256} * 1024)), ' ');
      readFailed_ = !devices_.files.readAt(from, offset, std::span(block)).ok();
      if (readFailed_ || !devices_.files.writeAt(side, offset, block).ok()) return false;
    }
    sideLength_ = length;
    return true;
  }

  template <class ReadRows>
  void store(const ReadRows& readRows) {
    const std::string headerName = storage::headerFileName(current_);
    const std::string recordName = storage::recordFileName(current_);
    if (!readWhole(headerName, header_)) {
      problem(1, 1, "die Dateien des Formulars sind nicht lesbar; nichts importiert");
      return;
    }
    if (!form_.hasRecords()) {
      // As loading a form without records: its record length from now on.
      frame::FormHeader withLength = current_.header;
      withLength.recordLength = recordLength_;
      header_.replace(kRecordLengthOffset, kRecordLengthDigits,
                      storage::buildHeaderBlock(withLength).substr(kRecordLengthOffset, kRecordLengthDigits));
    }
    entries_ = form_.index.size();
    header_.resize(storage::kHeaderBytes + entries_ * storage::kIndexEntryBytes, ' ');
    for (const auto& entry : form_.index)
      if (entry.deleted()) freeEntries_.push_back(entry.index);
    bool nothingToStore = false;
    // The record file first: until the header file follows, the old index
    // names no new place, and an overwritten place keeps its name.
    const std::string names[] = {recordName, headerName};
    const bool replaced = devices_.files.replaceFilesWrittenBy(names, [&](std::size_t i, const std::string& side) {
      if (i == 1) return devices_.files.writeAt(side, 0, header_).ok();
      // An empty side file is a file too.
      writing_ = devices_.files.writeAt(side, 0, std::string_view()).ok() && copyRecordFile(recordName, side);
      if (!writing_) return false;
      readRows(&side);
      writePending(side);
      nothingToStore = result_.added + result_.overwritten == 0;
      return writing_ && result_.problems.empty() && !nothingToStore;
    });
    if (replaced) {
      result_.written = true;
      return;
    }
    if (!result_.problems.empty() || nothingToStore) return;
    if (readFailed_) {
      problem(1, 1, "die Dateien des Formulars sind nicht lesbar; nichts importiert");
      result_.added = result_.overwritten = 0;
      return;
    }
    const std::string reason = frame::ErrorPolicy::message(devices_.errorPolicy.lastError());
    const std::string why = reason.empty() ? "" : " (" + reason + ")";
    // With the record file in, the import stands: the header file
    // follows when the form is next opened.
    if (devices_.files.exists(frame::FileAccess::sideFileName(headerName)) &&
        !devices_.files.exists(frame::FileAccess::sideFileName(recordName))) {
      problem(1, 1,
              "die Indexdatei des Formulars ließ sich nicht umstellen" + why +
                  "; das Öffnen des Formulars schließt den Import ab");
      return;
    }
    problem(1, 1, "die Dateien des Formulars ließen sich nicht schreiben" + why + "; nichts importiert");
    result_.added = result_.overwritten = 0;
  }

  frame::DeviceAccess& devices_;
  frame::CurrentForm& current_;
  const FormData& form_;
  const ImportOptions& options_;
  ImportResult result_;
  std::vector<int> columnOfField_;
  int nameColumn_ = kNoColumn;
  bool germanNumbers_ = false;
  std::size_t columns_ = 0;
  long recordLength_ = 0;
  std::map<std::string, int> linesOfNames_;
  std::unordered_map<std::string, int> liveIndexes_;
  std::optional<RecordFileReader> stored_;
  // The header file as it will be, the index entries it holds, and the
  // deleted ones that new records take first.
  std::string header_;
  std::size_t entries_ = 0;
  std::vector<int> freeEntries_;
  std::size_t nextFree_ = 0;
  // The record file's side file: how long it is, and whether every write
  // into it worked (a failed read of the old one says readFailed_).
  std::uint64_t sideLength_ = 0;
  std::uint64_t pendingStart_ = 0;  // where pending_ goes
  std::string pending_;             // places not yet written
  bool writing_ = false;
  bool readFailed_ = false;
};

}  // namespace

ImportResult checkRecords(frame::DeviceAccess& devices, frame::CurrentForm& current, const FormData& form,
                          ByteSource& csv, const ImportOptions& options) {
  return Import(devices, current, form, options).run(csv, Import::Mode::check, 0, {});
}

ImportResult importRecords(frame::DeviceAccess& devices, frame::CurrentForm& current, const FormData& form,
                           ByteSource& csv, const ImportOptions& options, long rows,
                           const std::function<void(long, long)>& progress) {
  return Import(devices, current, form, options).run(csv, options.dryRun ? Import::Mode::dryRun : Import::Mode::write, rows, progress);
}

}  // namespace records_tool

/*
 * Turns a form's header into its fixed-size stored block and back, and checks, loads, writes and
 * renames the files a form is kept in. Building and parsing share one offset table and one
 * blank-filled buffer, so both directions agree on where a field lies. File work runs inside a
 * drive lock: the overloads taking a machine acquire it and hand a transaction to the overloads
 * that do the work. Storing a changed form depends on the order of its steps, with the directory
 * entry as the point where the change takes effect, and completeFormFiles later finishes what a
 * stop left half done.
 */
#include "storage/form_header.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "frame/current_form.h"
#include "frame/drive_lock.h"
#include "frame/text.h"
#include "storage/field_scan.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/records.h"

namespace storage {
namespace {

// Tied to the smallest accepted length, so a layout without fields gives a length that
// headerFileUsable still accepts.
constexpr long kRecordOverhead = kMinRecordLength;
// The files of a form: layout, header, records and e-invoice profile.
constexpr std::string_view kFileExtensions[] = {".TXT", ".DAT", ".PCH", ".ERE"};
// A changed header block written beside the header file, not yet in force.
constexpr std::string_view kWaitingHeader = ".NEU";

// The characters of the header's choices, each value with its own.
template <class Known>
using LetterTable = std::array<std::pair<Known, char>, 2>;
// The unnamed parameter only selects the overload by its type, which lets the templates below
// write lettersOf(Known{}). The array size is fixed at two, so a choice with a third value needs a
// wider LetterTable.
constexpr LetterTable<frame::FeedMode> lettersOf(frame::FeedMode /*unused*/) {
  return {{{frame::FeedMode::singleSheets, 'E'}, {frame::FeedMode::tractor, 'T'}}};
}
constexpr LetterTable<frame::YesNo> lettersOf(frame::YesNo /*unused*/) {
  return {{{frame::YesNo::yes, 'J'}, {frame::YesNo::no, 'N'}}};
}
constexpr LetterTable<frame::PrintQuality> lettersOf(frame::PrintQuality /*unused*/) {
  return {{{frame::PrintQuality::draft, 'D'}, {frame::PrintQuality::nearLetter, 'N'}}};
}
constexpr LetterTable<frame::Pitch> lettersOf(frame::Pitch /*unused*/) {
  // A letter has meaning only together with its field: 'E' is elite here but single sheets as a
  // feed mode, and 'N' is both "no" and near-letter quality.
  return {{{frame::Pitch::pica, 'P'}, {frame::Pitch::elite, 'E'}}};
}
// The form kind is a digit: whatever is not one reads as the number 0.
constexpr LetterTable<frame::FormKind> lettersOf(frame::FormKind /*unused*/) {
  return {{{frame::FormKind::prePrinted, '1'}, {frame::FormKind::ownDesign, '2'}}};
}

// Where each field lies in the block.
struct Offsets {
  // Offsets count from 0 and are the stored format, so moving one makes existing header files read
  // wrongly. Bytes between fields, such as 22, 23 and 25, belong to no field and stay blank. The
  // end adds up: the record length at 489 takes 9 bytes up to 498, and the two line end bytes fill
  // the block to 500.
  static constexpr std::size_t formName = 0, printStartCode1 = 16, printStartCode2 = 18, printStartCode3 = 21,
                               pageCount = 24, feedMode = 26, reverseFeedFirstCopy = 27, printQuality = 28,
                               paperHeightMm = 29, paperWidthMm = 32, startLineFeeds = 35, spareDigit = 36, pitch = 37,
                               formKind = 38, rowsPerPage = 39, columnsPerRow = 41, lineSpacing72 = 43,
                               initPrinter = 45, paperEndSensorOff = 46, formFeedAfter = 47, reverseFeedLines = 48,
                               sheetFeederCode = 49, macroText = 50, macroLabel = 350, recordLength = 489,
                               lineEnd = 498;
};
constexpr std::size_t kRecordLengthWidth = 9;
constexpr std::size_t kRecordLengthDigits = 8;  // the ninth character is never read

// A stored number: blanks before it skipped, then its digits; no digits is 0.
long storedNumber(std::string_view field) {
  // A blank field gives npos here, which fails the loop's size test at once and leaves 0. Reading
  // stops at the first character that is no digit, so " 12 7" gives 12. The fields passed in have
  // at most nine characters, which keeps the sum within a 32-bit long.
  std::size_t i = field.find_first_not_of(' ');
  long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return value;
}

// A header block in memory that is kept at exactly kHeaderBytes, so the fixed offsets can be used
// without checking the length each time.
class Block {
 public:
  // The resize works both ways: a short block from an older file is filled up with blanks, and a
  // longer text is cut.
  explicit Block(std::string bytes) : bytes_(std::move(bytes)) { bytes_.resize(kHeaderBytes, ' '); }

  void put(std::size_t offset, std::size_t width, std::string_view text) {
    // The replacement has to be exactly width characters long. Any other length would shift the
    // fields behind it and change the size of the block.
    bytes_.replace(offset, width, frame::padded(text, width));
  }
  void put(std::size_t offset, std::size_t width, long number) { put(offset, width, std::to_string(number)); }
  template <class Known>
  void put(std::size_t offset, frame::HeaderOption<Known> option) {
    bytes_[offset] = optionLetter(option);
  }
  std::string text(std::size_t offset, std::size_t width) const { return bytes_.substr(offset, width); }
  template <class Known>
  frame::HeaderOption<Known> option(std::size_t offset) const {
    return optionOfLetter<Known>(bytes_[offset]);
  }
  // The widest field read this way has eight digits, at most 99999999, so the cast to int loses
  // nothing.
  int number(std::size_t offset, std::size_t width) const {
    return static_cast<int>(storedNumber(text(offset, width)));
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The form number's digits of a base name: what follows the five-character
// file code ("rechn4" gives "4"; the code may end in digits itself: "bon244"
// is form 4 of the code "bon24").
std::string numberDigitsOf(std::string_view baseName) {
  // The min keeps substr from throwing when the base name is shorter than the file code; such a
  // name gives an empty string, which completeFormFiles takes as having no number.
  return std::string(baseName.substr(std::min(baseName.size(), static_cast<std::size_t>(kFileCodeWidth))));
}

// Used to compare base names without regard to case. Only a to z change; other bytes, such as
// CP437 umlauts, stay as they are.
std::string upperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

// An unknown choice gives back the character it was read from, so loading and saving a header does
// not alter a letter this code does not understand: 'x' as feed mode is written as 'x' again.
template <class Known>
char optionLetter(frame::HeaderOption<Known> option) {
  const auto known = option.known();
  if (!known) return option.unknownCharacter();
  const auto letters = lettersOf(Known{});
  // The result is dereferenced without a test for the end, so lettersOf must list each value that
  // known() can return.
  return std::find_if(letters.begin(), letters.end(), [&](const auto& entry) { return entry.first == *known; })
      ->second;
}

template <class Known>
frame::HeaderOption<Known> optionOfLetter(char letter) {
  // The match is exact: 'J' gives yes, while 'j' falls through to the unknown choice that carries
  // 'j'.
  for (const auto& [value, stored] : lettersOf(Known{}))
    if (stored == letter) return value;
  return frame::HeaderOption<Known>::unknown(letter);
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A new kind of choice needs a lettersOf overload and one line in each of the
// two groups.
template char optionLetter(frame::HeaderOption<frame::FeedMode>);
template char optionLetter(frame::HeaderOption<frame::YesNo>);
template char optionLetter(frame::HeaderOption<frame::PrintQuality>);
template char optionLetter(frame::HeaderOption<frame::Pitch>);
template char optionLetter(frame::HeaderOption<frame::FormKind>);
template frame::HeaderOption<frame::FeedMode> optionOfLetter(char);
template frame::HeaderOption<frame::YesNo> optionOfLetter(char);
template frame::HeaderOption<frame::PrintQuality> optionOfLetter(char);
template frame::HeaderOption<frame::Pitch> optionOfLetter(char);
template frame::HeaderOption<frame::FormKind> optionOfLetter(char);

std::string headerFileName(const frame::CurrentForm& form) {
  return formFileName(form.dataDrive, form.formBaseName, ".DAT");
}

std::string buildHeaderBlock(const frame::FormHeader& h) {
  using O = Offsets;
  // Starting from an empty text gives 500 blanks, so bytes that no field covers are written as
  // blanks and not as leftovers.
  Block block("");
  block.put(O::formName, 16, h.formName);
  block.put(O::printStartCode1, 2, h.printStartCode1);
  block.put(O::printStartCode2, 3, h.printStartCode2);
  block.put(O::printStartCode3, 1, h.printStartCode3);
  block.put(O::pageCount, 1, h.pageCount);
  block.put(O::feedMode, h.feedMode);
  // The line count is stored twice, here and at reverseFeedLines. Both copies come from the same
  // member, so they cannot differ in a block built here.
  block.put(O::reverseFeedFirstCopy, 1, h.reverseFeedLines);
  block.put(O::printQuality, h.printQuality);
  block.put(O::paperHeightMm, 3, h.paperHeightMm);
  block.put(O::paperWidthMm, 3, h.paperWidthMm);
  block.put(O::startLineFeeds, 1, h.startLineFeeds);
  block.put(O::spareDigit, 1, h.spareDigit);
  block.put(O::pitch, h.pitch);
  block.put(O::formKind, h.formKind);
  block.put(O::rowsPerPage, 2, h.rowsPerPage);
  block.put(O::columnsPerRow, 2, h.columnsPerRow);
  block.put(O::lineSpacing72, 2, h.lineSpacing72);
  block.put(O::initPrinter, h.initPrinter);
  block.put(O::paperEndSensorOff, h.paperEndSensorOff);
  block.put(O::formFeedAfter, h.formFeedAfter);
  block.put(O::reverseFeedLines, 1, h.reverseFeedLines);
  block.put(O::sheetFeederCode, 1, h.sheetFeederCode);
  for (std::size_t key = 0; key < frame::kMacroKeys; ++key) {
    // The texts of the keys lie one after another, and after them the labels in the same way; key
    // 2 starts two widths behind the first.
    block.put(O::macroText + key * frame::kMacroTextWidth, frame::kMacroTextWidth, h.macroText[key]);
    block.put(O::macroLabel + key * frame::kMacroLabelWidth, frame::kMacroLabelWidth, h.macroLabel[key]);
  }
  block.put(O::recordLength, kRecordLengthWidth, h.recordLength);
  block.put(O::lineEnd, 2, "\r\n");
  return block.bytes();
}

frame::FormHeader parseHeaderBlock(std::string_view bytes) {
  using O = Offsets;
  // Cut first, so index bytes after the block are not copied. An empty input is allowed as well
  // and gives blank texts, zero numbers and unknown choices.
  const Block block(std::string(bytes.substr(0, kHeaderBytes)));
  frame::FormHeader h;
  h.formName = block.text(O::formName, 16);
  h.printStartCode1 = block.text(O::printStartCode1, 2);
  h.printStartCode2 = block.text(O::printStartCode2, 3);
  h.printStartCode3 = block.text(O::printStartCode3, 1);
  h.pageCount = block.number(O::pageCount, 1);
  h.feedMode = block.option<frame::FeedMode>(O::feedMode);
  h.printQuality = block.option<frame::PrintQuality>(O::printQuality);
  h.paperHeightMm = block.number(O::paperHeightMm, 3);
  h.paperWidthMm = block.number(O::paperWidthMm, 3);
  h.startLineFeeds = block.number(O::startLineFeeds, 1);
  h.spareDigit = block.number(O::spareDigit, 1);
  h.pitch = block.option<frame::Pitch>(O::pitch);
  // The kind goes through a number, unlike the other choices. '2' gives 2 and then '2' again, own
  // design; a blank or a letter gives 0 and so an unknown choice holding '0', which is also what
  // the next save writes.
  h.formKind = optionOfLetter<frame::FormKind>(static_cast<char>('0' + block.number(O::formKind, 1)));
  h.rowsPerPage = block.number(O::rowsPerPage, 2);
  h.columnsPerRow = block.number(O::columnsPerRow, 2);
  h.lineSpacing72 = block.number(O::lineSpacing72, 2);
  h.initPrinter = block.option<frame::YesNo>(O::initPrinter);
  h.paperEndSensorOff = block.option<frame::YesNo>(O::paperEndSensorOff);
  h.formFeedAfter = block.option<frame::YesNo>(O::formFeedAfter);
  h.reverseFeedLines = block.number(O::reverseFeedLines, 1);  // the second copy is the one that counts
  h.sheetFeederCode = block.text(O::sheetFeederCode, 1);
  for (std::size_t key = 0; key < frame::kMacroKeys; ++key) {
    h.macroText[key] = block.text(O::macroText + key * frame::kMacroTextWidth, frame::kMacroTextWidth);
    h.macroLabel[key] = block.text(O::macroLabel + key * frame::kMacroLabelWidth, frame::kMacroLabelWidth);
  }
  h.recordLength = block.number(O::recordLength, kRecordLengthDigits);
  return h;
}

// The sum is kept in tenths so that no floating point is needed: S + S/10 + 22 becomes (11S + 220)
// / 10, and the added 5 rounds. With S = 45 that is 720 / 10 = 72 for an exact 71.5; with S = 44
// it is 709 / 10 = 70 for 70.4.
long computeRecordLength(frame::FileAccess& files, const frame::CurrentForm& form, bool* allRead) {
  const std::string layout = layoutFileName(form);
  if (!files.exists(layout)) return kRecordOverhead;
  const auto fields = scanFields(files, form.header, layout);
  // After a failed scan the sum below runs over an empty list and the function returns 22, the
  // same as for a form without fields. Only this flag tells the two apart, so a caller that stores
  // the length has to look at it.
  if (!fields && allRead) *allRead = false;
  long widths = 0;
  for (const auto& field : fields.value_or(FieldList{})) widths += field.width;
  // S + S/10 + 22 to the nearest whole number, a half going up.
  return (11 * widths + 10 * kRecordOverhead + 5) / 10;
}

bool takeLayoutRecordLength(frame::Transaction& files, frame::CurrentForm& form) {
  bool allRead = true;
  const long length = computeRecordLength(files, form, &allRead);
  // Storing the length without this test would put 22 into the header of a form whose layout
  // merely could not be read.
  if (allRead) form.header.recordLength = length;
  return allRead;
}

// With records present, form.header.recordLength is written as it stands and the layout is not
// measured. Without them a layout that cannot be read stops the save before the header file is
// touched.
bool writeHeaderBlock(frame::Transaction& files, frame::CurrentForm& form, bool hasRecords) {
  if (!hasRecords && !takeLayoutRecordLength(files, form)) return false;
  return files.writeDurably(headerFileName(form), 0, buildHeaderBlock(form.header)).ok();
}

bool writeFormHeader(frame::DeviceAccess& machine, frame::CurrentForm& form, int listNumber, int formNumber,
                     bool hasRecords) {
  return frame::underDriveLock(
             machine, form.dataDrive, platform::LockKind::exclusive,
             [&](frame::Transaction& files) {
               // The base name must be set before the write, because the names of the header and
               // layout files are both made from it. A file code "rechn" and form number 4 give
               // "rechn4".
               form.formBaseName = fileCodeFromName(form.header.formName) + std::to_string(formNumber);
               return writeHeaderBlock(files, form, hasRecords) &&
                      rewriteEntry(files, form.dataDrive, listNumber, form.header.formName, formNumber);
             })
      .valueOr(false);
}

// Runs from the cheap tests to the ones that need the block's contents, and a file operation that
// fails counts as unusable. The caller holds the lock, so the files cannot change between the
// tests.
bool headerFileUsable(frame::Transaction& files, const frame::CurrentForm& form) {
  const std::string name = headerFileName(form);
  std::uint64_t length = 0;
  if (!files.exists(name) || !files.length(name, length).ok() || length == 0) return false;
  // A form without its layout has nothing to fill in; loading it would make
  // an empty one.
  if (!files.exists(layoutFileName(form))) return false;
  // An index cut inside an entry: the next save would write over its rest.
  if (length > kHeaderBytes && (length - kHeaderBytes) % kIndexEntryBytes != 0) return false;
  // Sized to what the file holds, so that a read returning fewer bytes than that shows up as a
  // failure and is not mistaken for a short older header.
  std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(length, kHeaderBytes)), ' ');
  if (files.readAt(name, 0, std::span(block)).count != block.size()) return false;
  // Parsing fills a short block with blanks, which read as 0 and fail the range test below. A file
  // of 41 bytes or fewer is therefore refused, since columnsPerRow starts at offset 41.
  const frame::FormHeader header = parseHeaderBlock(block);
  if (header.pageCount < 1 || header.pageCount > kMaxPages || header.rowsPerPage < 1 ||
      header.rowsPerPage > frame::kMaxRows || header.columnsPerRow < 1 || header.columnsPerRow > frame::kMaxColumns)
    return false;
  if (length < kHeaderBytes) {
    // The older version kept no records: a short header beside records is
    // a damaged one, and completing it would cost them.
    const std::string records = formFileName(form.dataDrive, form.formBaseName, ".PCH");
    // A record file whose length cannot be found out counts as holding records, so the short
    // header is refused in that case too.
    std::uint64_t recordBytes = 0;
    return !files.exists(records) || (files.length(records, recordBytes).ok() && recordBytes == 0);
  }
  // The record length: digits, blanks after them, nothing else.
  const std::string_view field = std::string_view(block).substr(Offsets::recordLength, kRecordLengthWidth);
  // When all nine characters are digits this is npos, which substr takes as "to the end". "64"
  // with blanks after it passes; a leading blank leaves no digits and fails, and "6 4" fails on
  // the second digit.
  const std::size_t digitsEnd = field.find_first_not_of("0123456789");
  const std::string_view digits = field.substr(0, digitsEnd);
  if (digits.empty() || field.find_first_not_of(' ', digits.size()) != std::string_view::npos) return false;
  const long recordLength = storedNumber(digits);
  return recordLength >= kMinRecordLength && recordLength <= kMaxRecordLength;
}

bool headerFileUsable(frame::DeviceAccess& machine, const frame::CurrentForm& form) {
  // A shared lock is enough because nothing is written. If the run under the lock does not
  // complete, the form counts as unusable.
  return frame::underDriveLock(machine, form.dataDrive, platform::LockKind::shared,
                               [&](frame::Transaction& files) { return headerFileUsable(files, form); })
      .valueOr(false);
}

bool writeMacroKeys(frame::DeviceAccess& machine, const frame::CurrentForm& form) {
  return frame::underDriveLock(machine, form.dataDrive, platform::LockKind::exclusive,
                               [&](frame::Transaction& files) {
                                 // Tested inside the drive lock and before the write, so a form
                                 // whose lock is gone is not written over.
                                 if (frame::formLockLost(form)) return false;
                                 const std::string name = headerFileName(form);
                                 // No header file means there is nothing to update, and that
                                 // counts as success.
                                 if (!files.exists(name)) return true;
                                 // The whole block is built and only the stretch from the first
                                 // text to the last label is cut out and written at the same
                                 // offset. The settings before it, the record length after it and
                                 // the index stay as they are in the file. The end must not go
                                 // beyond offset 489, where the record length starts.
                                 constexpr std::size_t first = Offsets::macroText;
                                 constexpr std::size_t end =
                                     Offsets::macroLabel +
                                     static_cast<std::size_t>(frame::kMacroKeys * frame::kMacroLabelWidth);
                                 // The view points into the temporary string that buildHeaderBlock
                                 // returns. That string lives until the end of this full
                                 // expression, which covers the write; keeping the view in a
                                 // variable would leave it dangling.
                                 return files
                                     .writeDurably(
                                         name, first,
                                         std::string_view(buildHeaderBlock(form.header)).substr(first, end - first))
                                     .ok();
                               })
      .valueOr(false);
}

std::uint64_t readFormHeader(frame::Transaction& files, frame::CurrentForm& form) {
  const std::string name = headerFileName(form);
  std::uint64_t length = 0;
  if (!files.length(name, length).ok()) return 0;  // skipped: the header stays as it was
  std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(length, kHeaderBytes)), ' ');
  // Cut to the bytes that were read, so the blanks put in beforehand do not pass for file
  // contents; parsing fills the rest up again.
  if (!block.empty()) block.resize(files.readAt(name, 0, std::span(block)).count);
  // Fetched before form.header is replaced, because without a list number the name already in the
  // header is the one to keep. It then takes the place of the name in the block, so the directory
  // decides what the form is called.
  const std::string formName =
      form.listNumber >= 1 ? readEntry(files, form.dataDrive, form.listNumber).name : form.header.formName;
  form.header = parseHeaderBlock(block);
  form.header.formName = formName;
  return length;
}

std::uint64_t readFormHeader(frame::DeviceAccess& machine, frame::CurrentForm& form) {
  // A run that was stopped leaves the header as it was before it.
  const frame::FormHeader before = form.header;
  const auto attempt =
      frame::underDriveLock(machine, form.dataDrive, platform::LockKind::shared, [&](frame::Transaction& files) {
        // Each run starts from the saved header. Otherwise a repeated run could take its fallback
        // name from what an earlier, stopped run had read.
        form.header = before;
        return readFormHeader(files, form);
      });
  if (!attempt.done()) form.header = before;
  return attempt.valueOr(0);
}

namespace {

// Renames the files of the given extensions from one base name to the
// other; missing ones are passed over (a form without records has no record
// file). On a failure the files already renamed go back, so the form is not
// split across two names; what a stop leaves behind is completed on the
// next load.
bool renameFiles(frame::Transaction& files, char drive, std::string_view from, std::string_view to,
                 std::span<const std::string_view> extensions) {
  // Holds the extensions that were really moved, so the way back leaves missing files alone. If
  // .TXT and .DAT were renamed and .PCH fails, those two go back and .ERE was never touched.
  std::vector<std::string_view> renamed;
  for (const auto extension : extensions) {
    const std::string source = formFileName(drive, from, extension);
    if (!files.exists(source)) continue;
    if (!files.rename(source, formFileName(drive, to, extension)).ok()) {
      // The results are dropped because the call has failed already and there is no further step
      // to fall back on.
      for (const auto done : renamed) (void)files.rename(formFileName(drive, to, done), formFileName(drive, from, done));
      return false;
    }
    renamed.push_back(extension);
  }
  return true;
}

// The whole header file of a base name; none when it could not be read.
std::optional<std::string> wholeFile(frame::Transaction& files, const std::string& name) {
  // A missing file gives an empty string and a failed read gives no value. storeChangedForm needs
  // the difference: it goes on without a header file but stops at one it cannot read.
  std::uint64_t length = 0;
  if (!files.exists(name)) return std::string();
  if (!files.length(name, length).ok()) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), ' ');
  if (!bytes.empty() && !files.readAt(name, 0, std::span(bytes)).ok()) return std::nullopt;
  return bytes;
}

}  // namespace

bool renameFormFiles(frame::DeviceAccess& machine, frame::CurrentForm& form, std::string_view oldBaseName) {
  return frame::underDriveLock(machine, form.dataDrive, platform::LockKind::exclusive,
                               [&](frame::Transaction& files) {
                                 // The number comes from the old base name, so only the code part
                                 // changes: "rechn4" with a new code "liefe" becomes "liefe4".
                                 const std::string newBaseName =
                                     fileCodeFromName(form.header.formName) + numberDigitsOf(oldBaseName);
                                 // Names that differ only in case count as the same file, so
                                 // nothing is renamed and formBaseName keeps its spelling.
                                 if (upperCase(oldBaseName) == upperCase(newBaseName)) return true;
                                 if (!renameFiles(files, form.dataDrive, oldBaseName, newBaseName, kFileExtensions))
                                   return false;
                                 form.formBaseName = newBaseName;
                                 return true;
                               })
      .valueOr(false);
}

namespace {

bool storeChangedForm(frame::Transaction& files, frame::CurrentForm& form, int listNumber, int formNumber,
                      bool hasRecords) {
  const char drive = form.dataDrive;
  // A copy, because form.formBaseName changes further down while the old name is still needed to
  // remove or replace the old header file.
  const std::string oldBaseName = form.formBaseName;
  const std::string newBaseName = fileCodeFromName(form.header.formName) + std::to_string(formNumber);
  const bool sameBaseName = upperCase(oldBaseName) == upperCase(newBaseName);

  const std::string oldHeader = formFileName(drive, oldBaseName, ".DAT");
  const auto oldBytes = wholeFile(files, oldHeader);
  // Stops before anything is written: the new header file carries the old index, and going on
  // without it would lose the way to the records.
  if (!oldBytes) return false;
  if (!hasRecords && !takeLayoutRecordLength(files, form)) return false;  // from the layout, still under the old name
  // Everything after the block is the index. A file of exactly 500 bytes or fewer has none, and
  // one of 620 bytes passes on its last 120.
  const std::string index = oldBytes->size() > kHeaderBytes ? oldBytes->substr(kHeaderBytes) : std::string();
  // The changed header file, from scratch, waits beside the old one (which
  // stays the listed form's) until the entry carries the new name.
  const std::string changed =
      sameBaseName ? formFileName(drive, oldBaseName, kWaitingHeader) : formFileName(drive, newBaseName, ".DAT");
  // A file left from an earlier attempt has to go first. The write starts at offset 0 and does not
  // shorten the file, so a longer leftover would keep its tail behind the new index.
  if (files.exists(changed) && !files.remove(changed).ok()) return false;
  if (!files.writeDurably(changed, 0, buildHeaderBlock(form.header) + index).ok()) return false;
  // The header extension is missing on purpose: the new header file already stands under the new
  // base name, and the old one must stay in place until the entry is rewritten.
  static constexpr std::string_view kMoved[] = {".TXT", ".PCH", ".ERE"};
  if (!sameBaseName && !renameFiles(files, drive, oldBaseName, newBaseName, kMoved)) return false;
  // The commit point. If the entry cannot be rewritten, the waiting header is removed or the moved
  // files go back to the old name, which the entry still lists.
  if (!rewriteEntry(files, drive, listNumber, form.header.formName, formNumber)) {
    if (sameBaseName)
      (void)files.remove(changed);
    else
      (void)renameFiles(files, drive, newBaseName, oldBaseName, kMoved);
    return false;
  }
  // Changed only after the entry is stored, so on failure the form in memory keeps the name its
  // files have.
  form.formBaseName = newBaseName;
  // Stored. What fails from here a load completes (a waiting header swapped
  // in) or never reads (an old header file under the old name).
  if (sameBaseName)
    (void)files.rename(changed, oldHeader);
  else
    (void)files.remove(oldHeader);
  return true;
}

}  // namespace

bool storeChangedForm(frame::DeviceAccess& machine, frame::CurrentForm& form, int listNumber, int formNumber,
                      bool hasRecords) {
  return frame::underDriveLock(machine, form.dataDrive, platform::LockKind::exclusive,
                               [&](frame::Transaction& files) {
                                 // The form lock is tested first, within the same drive lock as
                                 // the store, so nothing is written once it is lost.
                                 return !frame::formLockLost(form) &&
                                        storeChangedForm(files, form, listNumber, formNumber, hasRecords);
                               })
      .valueOr(false);
}

bool completeFormFiles(frame::Transaction& files, char drive, const DirectoryEntry& entry, bool change) {
  const std::string_view baseName = entry.baseName;
  bool something = false;
  // A changed header waiting beside the header file counts once the entry
  // carries its name: the change was stored. Otherwise it never was.
  const std::string waiting = formFileName(drive, baseName, kWaitingHeader);
  if (!baseName.empty() && files.exists(waiting)) {
    // With change false the function returns at the first thing it finds, before any rename or
    // removal, so it can run under a shared lock.
    if (!change) return true;
    something = true;
    // The form name is the first field of the block, so reading from offset 0 for the name's width
    // is enough. The comparison covers the padding blanks as well, so entry.name has to be of full
    // width.
    std::string name(kFormNameWidth, ' ');
    const bool read = files.readAt(waiting, 0, std::span(name)).ok();
    if (read && name == entry.name)
      (void)files.rename(waiting, formFileName(drive, baseName, ".DAT"));
    else
      (void)files.remove(waiting);
  }
  const std::string digits = numberDigitsOf(baseName);
  // Without digits after the file code there is nothing to recognise a stray file by, so the
  // search below is left out.
  if (baseName.size() <= static_cast<std::size_t>(kFileCodeWidth) || digits.empty()) return something;
  for (const auto extension : kFileExtensions) {
    const std::string listed = formFileName(drive, baseName, extension);
    if (files.exists(listed)) continue;
    std::vector<std::string> names;
    if (!files.list(drive, "*" + std::string(extension), names).ok()) continue;
    for (const auto& name : names) {
      const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
      // Files belong together by the digits after the five-character code. For "rechn4" the file
      // "liefe4" matches, and "liefe14" does not, because its digits are "14".
      if (stem.size() != baseName.size() || numberDigitsOf(stem) != digits) continue;
      if (!change) return true;
      something = true;
      // The listed name already has its extension, so an empty one is passed and only the drive is
      // added. After a success the file is in place and the search for this extension ends; after
      // a failure the next match is tried.
      if (files.rename(formFileName(drive, name, ""), listed).ok()) break;
    }
  }
  return something;
}

// Uses the default change = true, so files may be renamed or removed and the lock has to be
// exclusive. The outcome is not reported to the caller.
void completeFormFiles(frame::DeviceAccess& machine, char drive, const DirectoryEntry& entry) {
  (void)frame::underDriveLock(machine, drive, platform::LockKind::exclusive,
                              [&](frame::Transaction& files) { (void)completeFormFiles(files, drive, entry); });
}

}  // namespace storage

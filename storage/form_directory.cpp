#include "storage/form_directory.h"

#include <algorithm>
#include <set>
#include <span>
#include <vector>

#include "frame/drive_lock.h"
#include "frame/text.h"

namespace storage {
namespace {

constexpr std::size_t kCounterOffset = 0;
constexpr std::size_t kCountOffset = 10;
constexpr std::size_t kCodeOffset = 16;  // within an entry
constexpr std::size_t kNumberOffset = 21;
constexpr std::size_t kBaseNameWidth = 8;
// A directory never holds more than the head and 999 entries; bytes beyond
// that are not read.
constexpr std::uint64_t kDirectoryBytesMax = std::uint64_t{kUnitBytes} * (kMaxFormNumber + 1);

std::uint64_t unitOffset(int listNumber) { return std::uint64_t{kUnitBytes} * static_cast<std::uint64_t>(listNumber); }

// A stored three-character number; anything but leading digits reads as 0.
int numberField(std::string_view unit, std::size_t offset) {
  return static_cast<int>(std::max(0L, frame::leadingNumber(unit.substr(offset, kNumberFieldWidth))));
}

std::string numberText(int value) { return frame::padded(std::to_string(value), kNumberFieldWidth); }

struct DirectoryFile {
  std::string bytes;  // what was read, at most kDirectoryBytesMax
  std::uint64_t length = 0;
  bool lengthKnown = false;
  // Everything up to the limit arrived: only then may the file be rewritten.
  bool complete() const { return lengthKnown && bytes.size() == std::min(length, kDirectoryBytesMax); }
};

DirectoryFile readDirectory(frame::Transaction& files, char drive) {
  const std::string name = directoryFileName(drive);
  DirectoryFile directory;
  // A drive without a directory lists nothing; only adding a form makes one.
  if (!files.exists(name)) {
    directory.lengthKnown = true;
    return directory;
  }
  if (!files.length(name, directory.length).ok()) return directory;
  directory.lengthKnown = true;
  std::string bytes(static_cast<std::size_t>(std::min(directory.length, kDirectoryBytesMax)), ' ');
  if (!bytes.empty()) bytes.resize(files.readAt(name, 0, std::span(bytes)).count);
  directory.bytes = std::move(bytes);
  return directory;
}

// The directory as one operation reads it; an empty one when that was given up.
DirectoryFile readDirectory(frame::DeviceAccess& machine, char drive) {
  return frame::underDriveLock(machine, drive, platform::LockKind::shared, [&](frame::Transaction& files) {
           return readDirectory(files, drive);
         })
      .valueOr({});
}

DirectoryHead headOf(std::string_view bytes) {
  const std::string head = frame::padded(bytes, kUnitBytes);
  return {numberField(head, kCounterOffset), numberField(head, kCountOffset)};
}

// The entries that are really there: those the head counts and the bytes hold
// up to their number field (the trailing blank may be missing).
int entriesHeld(const DirectoryFile& directory) {
  const std::size_t size = directory.bytes.size();
  const std::size_t units = size < kUnitBytes ? 0 : (size - (kUnitBytes - 1)) / kUnitBytes;
  return static_cast<int>(std::min<std::size_t>(units, static_cast<std::size_t>(headOf(directory.bytes).count)));
}

// The base name becomes part of file names, so it ends at the first character
// that no file code or number holds: a damaged entry must not name a file
// outside the drive's directory.
std::string baseNameOf(std::string_view field) {
  const auto isNameCharacter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  return std::string(field.substr(
      0, static_cast<std::size_t>(std::find_if_not(field.begin(), field.end(), isNameCharacter) - field.begin())));
}

DirectoryEntry entryOf(std::string_view unitBytes) {
  const std::string unit = frame::padded(unitBytes, kUnitBytes);
  DirectoryEntry entry;
  entry.name = unit.substr(0, kFormNameWidth);
  entry.fileCode = unit.substr(kCodeOffset, kFileCodeWidth);
  entry.formNumber = numberField(unit, kNumberOffset);
  entry.baseName = baseNameOf(std::string_view(unit).substr(kCodeOffset, kBaseNameWidth));
  return entry;
}

std::string_view unitOf(const DirectoryFile& directory, int listNumber) {
  return std::string_view(directory.bytes).substr(static_cast<std::size_t>(unitOffset(listNumber)), kUnitBytes);
}

std::string entryUnit(std::string_view name, int formNumber) {
  return frame::padded(name, kFormNameWidth) + fileCodeFromName(name) + numberText(formNumber) + " ";
}

// The head and the entries the directory holds, each unit complete (a
// missing trailing blank is restored); bytes behind the last entry go.
std::string heldUnits(const DirectoryFile& directory) {
  const auto size = static_cast<std::size_t>(unitOffset(entriesHeld(directory) + 1));
  return frame::padded(std::string_view(directory.bytes).substr(0, size), size);
}

bool replaceDirectory(frame::Transaction& files, char drive, const std::string& content) {
  return files.replaceFile(directoryFileName(drive), content);
}

// The form number a file name bears: five characters of a file code, then
// the number's digits, then any extension; 0 for any other name.
int numberBorneBy(std::string_view fileName) {
  const std::string_view stem = fileName.substr(0, fileName.find('.'));
  if (stem.size() <= static_cast<std::size_t>(kFileCodeWidth)) return 0;
  const std::string_view digits = stem.substr(kFileCodeWidth);
  if (digits.size() > static_cast<std::size_t>(kNumberFieldWidth) || digits.front() == '0' ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  return std::stoi(std::string(digits));
}

// The lowest form number that neither a listed form nor a file on the data
// drive bears; 0 when there is none, or the drive could not be listed.
int lowestFreeNumber(frame::Transaction& files, char drive, std::set<int> taken) {
  std::vector<std::string> names;
  if (!files.list(drive, "*", names).ok()) return 0;
  for (const auto& fileName : names) taken.insert(numberBorneBy(fileName));
  for (int number = 1; number <= kMaxFormNumber; ++number)
    if (!taken.contains(number)) return number;
  return 0;
}

}  // namespace

std::string directoryFileName(char drive) { return std::string(1, drive) + ":FormNam.dat"; }

std::string fileCodeFromName(std::string_view name) {
  std::string code(kFileCodeWidth, 'x');
  for (std::size_t i = 0; i < code.size() && i < name.size(); ++i) {
    const char lower = frame::lowerCase(name[i]);
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      code[i] = lower;
      continue;
    }
    switch (static_cast<unsigned char>(lower)) {
      case 132: code[i] = 'a'; break;  // ä
      case 148: code[i] = 'o'; break;  // ö
      case 129: code[i] = 'u'; break;  // ü
      case 225: code[i] = 's'; break;  // ß
      default: break;
    }
  }
  return code;
}

DirectoryHead readDirectoryHead(frame::DeviceAccess& machine, char drive) {
  return headOf(readDirectory(machine, drive).bytes);
}

namespace {

// The list number of a form in the directory as read; 0 when it is not
// listed.
int listNumberOf(const DirectoryFile& directory, int formNumber) {
  for (int listNumber = 1; listNumber <= entriesHeld(directory); ++listNumber)
    if (entryOf(unitOf(directory, listNumber)).formNumber == formNumber) return listNumber;
  return 0;
}

}  // namespace

std::vector<DirectoryEntry> readListedEntries(frame::DeviceAccess& machine, char drive) {
  const DirectoryFile directory = readDirectory(machine, drive);
  std::vector<DirectoryEntry> entries;
  for (int listNumber = 1; listNumber <= entriesHeld(directory); ++listNumber)
    entries.push_back(entryOf(unitOf(directory, listNumber)));
  return entries;
}

int currentListNumber(frame::Transaction& files, char drive, int formNumber) {
  return formNumber < 1 ? 0 : listNumberOf(readDirectory(files, drive), formNumber);
}

DirectoryEntry readEntry(frame::Transaction& files, char drive, int listNumber) {
  if (listNumber < 1) return entryOf(std::string(kUnitBytes, ' '));
  std::string unit(kUnitBytes, ' ');
  // What does not arrive stays blank; a read given up names no form at all.
  if (files.readAt(directoryFileName(drive), unitOffset(listNumber), std::span(unit)).givenUp()) return {};
  return entryOf(unit);
}

DirectoryEntry readEntry(frame::DeviceAccess& machine, char drive, int listNumber) {
  return frame::underDriveLock(machine, drive, platform::LockKind::shared,
                               [&](frame::Transaction& files) { return readEntry(files, drive, listNumber); })
      .valueOr({});
}

bool directoryFull(frame::DeviceAccess& machine, char drive) {
  return entriesHeld(readDirectory(machine, drive)) >= kMaxListedForms;
}

NewForm planForm(frame::Transaction& files, char drive, std::string_view name) {
  const DirectoryFile directory = readDirectory(files, drive);
  const int count = entriesHeld(directory);
  // A damaged counter must not hand out the number, and so the file names,
  // of a form that is still listed.
  int counter = headOf(directory.bytes).counter;
  std::set<int> taken;
  for (int listNumber = 1; listNumber <= count; ++listNumber) {
    const int number = entryOf(unitOf(directory, listNumber)).formNumber;
    taken.insert(number);
    counter = std::max(counter, number);
  }
  if (!directory.complete() || count >= kMaxListedForms) return {};
  int number = counter + 1;
  if (counter >= kMaxFormNumber) {
    // Numbers have three digits: the counter stays, and a number comes back
    // that no listed form and no file on the drive bears.
    counter = kMaxFormNumber;
    number = lowestFreeNumber(files, drive, taken);
    if (number == 0) return {};
  } else {
    counter = number;
  }
  return NewForm{number, count + 1, fileCodeFromName(name) + std::to_string(number), counter};
}

bool listForm(frame::Transaction& files, char drive, const NewForm& form, std::string_view name) {
  const DirectoryFile directory = readDirectory(files, drive);
  if (!form.added() || !directory.complete() || entriesHeld(directory) + 1 != form.listNumber) return false;
  std::string content = heldUnits(directory);  // a new file gets blanks around the head's fields
  content.replace(kCounterOffset, kNumberFieldWidth, numberText(form.counter));
  content.replace(kCountOffset, kNumberFieldWidth, numberText(form.listNumber));
  content += entryUnit(name, form.formNumber);
  return replaceDirectory(files, drive, content);
}

NewForm addForm(frame::DeviceAccess& machine, char drive, std::string_view name) {
  // Counter and count are read under the lock that their update needs.
  return frame::underDriveLock(machine, drive, platform::LockKind::exclusive,
                               [&](frame::Transaction& files) {
                                 const NewForm form = planForm(files, drive, name);
                                 return listForm(files, drive, form, name) ? form : NewForm{};
                               })
      .valueOr({});
}

bool rewriteEntry(frame::Transaction& files, char drive, int listNumber, std::string_view name, int formNumber) {
  const DirectoryFile directory = readDirectory(files, drive);
  // Another user's deletion moves later entries up: the form is found by
  // its number, never written over another form's entry.
  int place = listNumber;
  if (const int listedAt = listNumberOf(directory, formNumber); listedAt > 0) place = listedAt;
  if (!directory.complete() || place < 1 || place > entriesHeld(directory)) return false;
  std::string content = heldUnits(directory);
  content.replace(static_cast<std::size_t>(unitOffset(place)), kUnitBytes, entryUnit(name, formNumber));
  return replaceDirectory(files, drive, content);
}

bool removeEntry(frame::Transaction& files, char drive, int listNumber) {
  const DirectoryFile directory = readDirectory(files, drive);
  const int count = entriesHeld(directory);
  // A read that was skipped must not shorten the directory.
  if (!directory.complete() || listNumber < 1 || listNumber > count) return false;
  std::string content = heldUnits(directory);
  content.erase(static_cast<std::size_t>(unitOffset(listNumber)), kUnitBytes);
  content.replace(kCountOffset, kNumberFieldWidth, numberText(count - 1));
  return replaceDirectory(files, drive, content);
}

bool rewriteEntry(frame::DeviceAccess& machine, char drive, int listNumber, std::string_view name, int formNumber) {
  return frame::underDriveLock(
             machine, drive, platform::LockKind::exclusive,
             [&](frame::Transaction& files) { return rewriteEntry(files, drive, listNumber, name, formNumber); })
      .valueOr(false);
}

bool removeEntry(frame::DeviceAccess& machine, char drive, int listNumber) {
  return frame::underDriveLock(machine, drive, platform::LockKind::exclusive,
                               [&](frame::Transaction& files) { return removeEntry(files, drive, listNumber); })
      .valueOr(false);
}

}  // namespace storage

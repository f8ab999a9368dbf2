#include "storage/records.h"

#include <limits>
#include <span>
#include <vector>

#include "frame/device_access.h"
#include "frame/drive_lock.h"
#include "frame/text.h"
#include "storage/field_scan.h"
#include "storage/form_files.h"
#include "storage/form_header.h"

namespace storage {
namespace {

using frame::RecordNameEntry;
using platform::LockKind;

constexpr std::string_view kLineEnd = "\r\n";

// A header claiming a length outside these is damaged; its records are left alone.
bool usableRecordLength(long length) { return length >= kRecordHeadBytes && length <= kMaxRecordLength; }

std::uint64_t indexEntryOffset(int index) { return kHeaderBytes + kIndexEntryBytes * std::uint64_t(index); }

std::uint64_t recordOffset(const frame::CurrentForm& form, int index) {
  return std::uint64_t(index) * std::uint64_t(form.header.recordLength);
}

}  // namespace

std::optional<std::vector<std::string>> readIndexNames(frame::Transaction& files, const frame::CurrentForm& form) {
  const std::string header = headerFileName(form);
  std::uint64_t length = 0;
  if (!files.length(header, length).ok()) return std::nullopt;
  const std::uint64_t entries = length > kHeaderBytes ? (length - kHeaderBytes) / kIndexEntryBytes : 0;
  std::string bytes(static_cast<std::size_t>(entries * kIndexEntryBytes), ' ');
  if (!bytes.empty() && !files.readAt(header, kHeaderBytes, std::span(bytes)).ok()) return std::nullopt;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < entries; ++i) names.push_back(bytes.substr(i * kIndexEntryBytes, kRecordNameWidth));
  return names;
}

std::optional<std::vector<std::string>> readIndexNames(frame::DeviceAccess& machine, const frame::CurrentForm& form) {
  return frame::underDriveLock(machine, form.dataDrive, LockKind::shared,
                               [&](frame::Transaction& files) { return readIndexNames(files, form); })
      .valueOr(std::nullopt);
}

namespace {

// The index holds no other name at the entry's place: another user may
// have deleted the record, or saved another one into its place, since it
// was found.
bool stillNamed(const std::vector<std::string>& names, const RecordNameEntry& entry) {
  const auto index = static_cast<std::size_t>(entry.index);
  return entry.index >= 0 && (index >= names.size() || names[index] == frame::padded(entry.name, kRecordNameWidth));
}

bool beginsWith(std::string_view name, std::string_view text) {
  if (text.size() > name.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (frame::lowerCase(name[i]) != frame::lowerCase(text[i])) return false;
  return true;
}

}  // namespace

namespace {

// The place of record index after its name line, as the record file holds
// it ("" past its end). None when a read failed.
std::optional<std::string> readRecordBody(frame::FileAccess& files, const frame::CurrentForm& form, int index) {
  if (!usableRecordLength(form.header.recordLength)) return "";
  const std::string file = recordFileName(form);
  if (!files.exists(file)) return "";  // a load never creates files
  std::uint64_t length = 0;
  if (!files.length(file, length).ok()) return std::nullopt;
  const std::uint64_t start = recordOffset(form, index) + kRecordHeadBytes;
  if (length <= start) return "";
  const std::uint64_t wanted =
      std::min<std::uint64_t>(std::uint64_t(form.header.recordLength - kRecordHeadBytes), length - start);
  std::string bytes(static_cast<std::size_t>(wanted), ' ');
  if (!bytes.empty() && !files.readAt(file, start, std::span(bytes)).ok()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::vector<std::string>> readRecordValues(frame::FileAccess& files, const frame::CurrentForm& form,
                                                         int index) {
  const auto body = readRecordBody(files, form, index);
  if (!body) return std::nullopt;
  return recordValuesIn(*body);
}

std::vector<std::string> recordValuesIn(std::string_view body) {
  std::vector<std::string> values;
  for (std::size_t from = 0, end; (end = body.find(kLineEnd, from)) != std::string_view::npos; from = end + 2)
    values.emplace_back(body.substr(from, end - from));
  return values;
}

void putValue(frame::Page& page, const FormField& field, std::string_view value) {
  const std::size_t room = std::min(value.size(), static_cast<std::size_t>(field.width - 2));
  for (std::size_t i = 0; i < room; ++i) {
    const char c = value[i];
    page.at(field.row, field.startColumn + 1 + static_cast<int>(i)) =
        c == kFieldStartMark || c == kFieldEndMark ? ' ' : c;
  }
}

std::string recordPlace(long recordLength, std::string_view name, const FieldList& entries, bool* complete) {
  const auto length = static_cast<std::size_t>(std::max(recordLength, 0L));
  std::string place = std::string(kLineEnd) + std::string(name) + ":" + std::string(kLineEnd);
  for (const auto& field : entries) {
    if (place.size() + field.content.size() + kLineEnd.size() > length) {  // never into the next place
      if (complete) *complete = false;
      break;
    }
    place += field.content;
    place += kLineEnd;
  }
  place.resize(length, ' ');
  return place;
}

namespace {

// The place a record of the entries of Feld.tmp takes under name; none
// when they could not be read (no record to save).
std::optional<std::string> placeOfEntries(frame::Transaction& files, const frame::CurrentForm& form,
                                          const std::string& name, bool& complete) {
  const auto entries = scanFields(files, form.header, kEntryFile);
  if (!entries) return std::nullopt;
  return recordPlace(form.header.recordLength, name, *entries, &complete);
}

// One write: the record's place, preceded by blanks for any places between
// the file's end and it, so the file never gets a hole.
bool writeRecordPlace(frame::Transaction& files, const frame::CurrentForm& form, int index, const std::string& place) {
  const std::string file = recordFileName(form);
  std::uint64_t length = 0;
  // Asking the length would make a missing file, which the write must know
  // to flush its name.
  if (files.exists(file) && !files.length(file, length).ok()) return false;
  const std::uint64_t offset = recordOffset(form, index);
  const std::uint64_t from = std::min(length, offset);
  const std::string bytes = std::string(static_cast<std::size_t>(offset - from), ' ') + place;
  return files.writeDurably(file, from, bytes).ok();
}

}  // namespace

std::string recordFileName(const frame::CurrentForm& form) {
  return formFileName(form.dataDrive, form.formBaseName, ".PCH");
}

namespace {

struct SideFiles {
  std::string header;
  std::string headerSide;
  std::string recordSide;
  explicit SideFiles(const frame::CurrentForm& form)
      : header(headerFileName(form)),
        headerSide(frame::FileAccess::sideFileName(header)),
        recordSide(frame::FileAccess::sideFileName(recordFileName(form))) {}
  bool anyIn(const frame::FileAccess& files) const { return files.exists(headerSide) || files.exists(recordSide); }
};

}  // namespace

bool finishRecordSwitch(frame::Transaction& files, const frame::CurrentForm& form) {
  const SideFiles sides(form);
  // Seen again under the lock: another user may have finished it meanwhile.
  if (!files.exists(sides.recordSide))
    return !files.exists(sides.headerSide) || files.rename(sides.headerSide, sides.header).ok();
  // The header's first: a stop in between leaves the record's alone, which
  // still means never begun.
  for (const auto& side : {sides.headerSide, sides.recordSide})
    if (files.exists(side) && !files.remove(side).ok()) return false;
  return true;
}

bool recordSwitchPending(const frame::FileAccess& files, const frame::CurrentForm& form) {
  return SideFiles(form).anyIn(files);
}

bool finishRecordSwitch(frame::DeviceAccess& machine, const frame::CurrentForm& form) {
  if (!recordSwitchPending(machine.files, form)) return true;
  return frame::underDriveLock(machine, form.dataDrive, LockKind::exclusive,
                               [&](frame::Transaction& files) { return finishRecordSwitch(files, form); })
      .valueOr(false);
}

std::uint64_t freeDiskSpace(frame::DeviceAccess& machine, char drive) {
  std::uint64_t bytes = 0;
  if (!machine.files.freeSpace(drive, bytes).ok()) return std::numeric_limits<std::uint64_t>::max();
  return bytes;
}

void forgetRecords(frame::CurrentForm& form) { form.records = {}; }

std::optional<RecordNameEntry> findRecord(frame::DeviceAccess& machine, frame::CurrentForm& form, std::string_view text,
                                          bool continueSearch) {
  const std::string_view searched = text.substr(0, text.find_last_not_of(' ') + 1);
  auto& found = form.records.found;
  const int start = continueSearch && found ? found->index + 1 : 0;
  const auto names = readIndexNames(machine, form);
  found.reset();
  if (names) {
    for (int i = start; i < static_cast<int>(names->size()); ++i) {
      const std::string& name = (*names)[static_cast<std::size_t>(i)];
      // A deleted entry is no record to load, whatever was typed.
      if (name[0] == kDeletedMark || !beginsWith(name, searched)) continue;
      found = RecordNameEntry{i, name};
      break;
    }
  }
  return found;
}

RecordLoad loadRecord(frame::DeviceAccess& machine, frame::CurrentForm& form, const RecordNameEntry& entry) {
  bool gone = false;
  const auto body = frame::underDriveLock(machine, form.dataDrive, LockKind::shared,
                                          [&](frame::Transaction& files) -> std::optional<std::string> {
                                            const auto names = readIndexNames(files, form);
                                            gone = names && !stillNamed(*names, entry);
                                            if (!names || gone) return std::nullopt;
                                            return readRecordBody(files, form, entry.index);
                                          })
                        .valueOr(std::nullopt);
  if (!body) return {.loaded = false, .gone = gone};
  const std::vector<std::string> values = recordValuesIn(*body);
  const PageGrid grid = pageGridOf(form.header);
  // Every page is read before any is written: a page whose read was given
  // up must not be written back as another page, nor the others half done.
  std::vector<frame::Page> pages(static_cast<std::size_t>(pageCountOf(form.header)));
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (!readPage(machine.files, grid, kEntryFile, static_cast<int>(i) + 1, pages[i])) return {};
  // The page shown afterwards: a read of it after the writes could fail
  // and leave the old page shown over the record.
  frame::Page firstTemplate;
  if (!readPage(machine.files, grid, kTemplateFile, 1, firstTemplate)) return {};
  frame::Page firstEntries = pages.front();
  std::size_t next = 0;
  bool complete = true;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    FieldList fields;
    scanPageFields(pages[i], grid, number, fields);
    for (const auto& field : fields)
      if (next < values.size()) putValue(pages[i], field, values[next++]);
    const bool stored = writePage(machine.files, grid, kEntryFile, number, pages[i]);
    if (stored && number == 1) firstEntries = pages.front();
    complete = stored && complete;
  }
  form.currentPage = 1;
  static_cast<frame::Page&>(form.entryPage) = firstEntries;
  static_cast<frame::Page&>(form.pageBuffer) = firstTemplate;
  form.lastFieldRow = lastFieldRowOf(firstTemplate, grid);
  if (complete) {
    form.records.current = entry;
    form.records.currentBody = *body;
  }
  return {.loaded = complete, .gone = false, .written = true};
}

bool deleteRecord(frame::DeviceAccess& machine, frame::CurrentForm& form, const RecordNameEntry& entry) {
  const bool deleted =
      frame::underDriveLock(machine, form.dataDrive, LockKind::exclusive, [&](frame::Transaction& files) {
        const auto names = readIndexNames(files, form);
        return !frame::formLockLost(form) && names && entry.index < static_cast<int>(names->size()) &&
               stillNamed(*names, entry) &&
               files.writeDurably(headerFileName(form), indexEntryOffset(entry.index), std::string(1, kDeletedMark))
                   .ok();
      }).valueOr(false);
  if (deleted) {
    auto& found = form.records.found;
    if (found && found->index == entry.index && !found->name.empty()) found->name[0] = kDeletedMark;
  }
  form.records.current.reset();
  return deleted;
}

RecordSave saveRecord(frame::DeviceAccess& machine, frame::CurrentForm& form, SaveMode mode, std::string_view name) {
  if (mode == SaveMode::overwrite && !form.records.current) return {};
  const RecordNameEntry current = mode == SaveMode::overwrite ? *form.records.current : RecordNameEntry{};
  bool savedAsNew = false;
  // The slot is chosen only under the lock, from the index as it is now:
  // another user may have saved into the free slot seen a moment ago.
  const auto save = frame::underDriveLock(machine, form.dataDrive, LockKind::exclusive, [&](frame::Transaction& files) {
    RecordSave attempt;
    if (frame::formLockLost(form)) return attempt;
    const auto names = readIndexNames(files, form);
    std::optional<RecordNameEntry> entry;
    // Only over the record that was loaded: its name in its place, and its
    // place as it was (another user may have deleted it and saved a record
    // of the same name into that place), or as this very save left it
    // when a run of it stopped half way.
    const auto overwritten = [&] {
      bool ignored = true;
      const auto body = readRecordBody(files, form, current.index);
      const auto ours = placeOfEntries(files, form, frame::padded(current.name, kRecordNameWidth), ignored);
      return body && (*body == form.records.currentBody || (ours && *body == ours->substr(kRecordHeadBytes)));
    };
    savedAsNew = !(mode == SaveMode::overwrite && names && stillNamed(*names, current) && overwritten());
    if (!savedAsNew) {
      entry = current;
    } else if (names) {
      // A current record that another user deleted or replaced meanwhile is
      // saved as a new one rather than over someone else's.
      int index = 0;
      while (index < static_cast<int>(names->size()) && (*names)[static_cast<std::size_t>(index)][0] != kDeletedMark)
        ++index;
      entry =
          RecordNameEntry{index, frame::padded(mode == SaveMode::overwrite ? current.name : name, kRecordNameWidth)};
    }
    if (!entry || !usableRecordLength(form.header.recordLength)) return attempt;
    // The values on the disk before the index entry: until the entry is
    // written it still says what it said before (nothing, deleted, or this
    // very name), so an interruption or a power cut never leaves a name over
    // values that are not its own; the entry on the disk before the
    // confirmation.
    const auto place = placeOfEntries(files, form, entry->name, attempt.complete);
    if (!place || !writeRecordPlace(files, form, entry->index, *place)) return attempt;
    attempt.saved =
        files.writeDurably(headerFileName(form), indexEntryOffset(entry->index), entry->name + std::string(kLineEnd))
            .ok();
    attempt.asNew = mode == SaveMode::overwrite && savedAsNew;
    // What an overwrite put there is what the next one must find.
    if (attempt.saved && !savedAsNew) form.records.currentBody = place->substr(kRecordHeadBytes);
    return attempt;
  });
  if (savedAsNew) form.records.current.reset();
  return save.valueOr({});
}

std::string currentRecordName(const frame::CurrentForm& form) {
  return form.records.current ? form.records.current->name : std::string();
}

}  // namespace storage

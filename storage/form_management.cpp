#include "storage/form_management.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "frame/drive_lock.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/records.h"

namespace storage {
namespace {

using frame::ProgramState;
using platform::LockKind;

// The older program version wrote the block only up to the last macro label.
constexpr std::size_t kOlderHeaderEnd = 416;
constexpr std::size_t kRecordLengthOffset = 489;
constexpr std::size_t kRecordLengthEnd = kHeaderBytes - 2;  // before the CR LF

constexpr std::string_view kFormExtensions[] = {".PCH", ".TXT", ".DAT"};

// A form without records gets the record length of its present layout. A
// header of the older version is completed to the full block on the way:
// what it has stays, the rest up to the record length becomes blanks.
// False when the layout could not be read or the write failed.
bool storeRecordLength(ProgramState& state, std::uint64_t headerLength) {
  const long stored = state.header.recordLength;
  if (!takeLayoutRecordLength(state)) return false;
  const std::string block = buildHeaderBlock(state.header);
  if (headerLength >= kHeaderBytes) {
    // Written only when it changed: a write-protected form can be filled.
    if (state.header.recordLength == stored) return true;
    return state.files
        .writeDurably(headerFileName(state), kRecordLengthOffset,
                      std::string_view(block).substr(kRecordLengthOffset, kRecordLengthEnd - kRecordLengthOffset))
        .ok();
  }
  const auto from = static_cast<std::size_t>(std::min<std::uint64_t>(headerLength, kOlderHeaderEnd));
  const std::string tail = std::string(kOlderHeaderEnd - from, ' ') + block.substr(kOlderHeaderEnd);
  return state.files.writeDurably(headerFileName(state), from, tail).ok();
}

// The list number of the chosen form now: forms deleted by other users
// since the list was shown move it up. 0 when it is gone. A damaged entry
// without a form number keeps the number it was chosen by.
int listNumberNow(ProgramState& state, const FormChoice& choice) {
  return choice.formNumber < 1 ? choice.listNumber : currentListNumber(state, choice.formNumber);
}

}  // namespace

bool removeFormFiles(ProgramState& state, std::string_view baseName) {
  // A damaged entry without a base name names no file of the form.
  if (baseName.empty()) return true;
  // Missing files are passed over: a form without records has no record file.
  bool removed = true;
  for (const auto extension : kFormExtensions) {
    const std::string name = formFileName(state.dataDrive, baseName, extension);
    if (state.files.exists(name)) removed = state.files.remove(name).ok() && removed;
  }
  return removed;
}

bool storeNewForm(ProgramState& state, const NewForm& form, const std::function<bool()>& writeLayout) {
  if (!form.added()) return false;
  state.formBaseName = form.baseName;
  state.listNumber = form.listNumber;
  // Layout and header on the disk, names included, before the entry lists them.
  return removeFormFiles(state, form.baseName) && writeLayout() &&
         state.files.flushWithName(layoutFileName(state)).ok() && writeHeaderBlock(state, /*hasRecords=*/false) &&
         listForm(state, form, state.header.formName);
}

AddedForm addNewForm(ProgramState& state, const std::function<bool(const NewForm&)>& writeLayout) {
  AddedForm added = frame::underDriveLock(state, LockKind::exclusive, [&] {
    AddedForm attempt{AddedForm::Outcome::directoryFull, planForm(state, state.header.formName)};
    if (!attempt.form.added()) return attempt;
    // A new number is nobody's; the lock keeps the form to its designer.
    if (frame::takeFormLock(state, attempt.form.formNumber, LockKind::exclusive) != frame::FormLock::taken ||
        !storeNewForm(state, attempt.form, [&] { return writeLayout(attempt.form); })) {
      state.formLock.release();
      attempt.outcome = AddedForm::Outcome::notSaved;
      return attempt;
    }
    attempt.outcome = AddedForm::Outcome::stored;
    return attempt;
  });
  // A directory the user gave up reading is not known to be full.
  if (added.outcome == AddedForm::Outcome::directoryFull && state.errorPolicy.gaveUp())
    added.outcome = AddedForm::Outcome::gaveUp;
  return added;
}

OpenedForm openChosenForm(ProgramState& state, const FormChoice& choice) {
  // Entry, header and the record length written into it belong together;
  // the lock is not held while a message waits for the user.
  return frame::underDriveLock(state, LockKind::exclusive, [&] {
    OpenedForm attempt;
    const int listNumber = listNumberNow(state, choice);
    if (listNumber == 0) return attempt;
    const DirectoryEntry entry = readEntry(state, listNumber);
    state.listNumber = listNumber;
    state.formBaseName = entry.baseName;
    completeFormFiles(state, entry);
    if (!finishRecordSwitch(state)) return attempt;  // the error policy has told the user
    if (!headerFileUsable(state)) {
      attempt.problem = OpenedForm::Problem::damaged;
      return attempt;
    }
    const std::uint64_t headerLength = readFormHeader(state);  // the name comes from the entry
    LoadedForm& form = attempt.form;
    form.formNumber = entry.formNumber;
    form.hasRecords = headerLength > kHeaderBytes;
    // A form whose header could not take its record length is not opened:
    // records saved with the wrong length would overlap.
    if (!form.hasRecords && !storeRecordLength(state, headerLength)) {
      attempt.problem = OpenedForm::Problem::notSaved;
      return attempt;
    }
    form.converted = !form.hasRecords && headerLength < kHeaderBytes;
    form.loaded = true;
    return attempt;
  });
}

FormRemoval deleteChosenForm(ProgramState& state, const FormChoice& choice) {
  struct Unlisting {
    FormRemoval removal;
    std::string baseName;
  };
  const Unlisting unlisting = frame::underDriveLock(state, LockKind::exclusive, [&] {
    Unlisting attempt;
    FormRemoval& removal = attempt.removal;
    const int listNumber = listNumberNow(state, choice);
    removal.gone = listNumber == 0;
    if (removal.gone) return attempt;
    // Nobody may be designing or filling in the form that goes.
    removal.formLock = frame::takeFormLock(state, choice.formNumber, LockKind::exclusive);
    if (removal.formLock == frame::FormLock::taken) {
      // The entry goes first: a stop after it leaves only unlisted files,
      // never a listed form without its files.
      const DirectoryEntry entry = readEntry(state, listNumber);
      attempt.baseName = entry.baseName;
      // An entry that could not be read names none of the files; taking it
      // out would leave them behind for good.
      removal.removed = entry.formNumber == choice.formNumber && removeEntry(state, listNumber);
    }
    state.formLock.release();
    return attempt;
  });
  // Unlisted now, so nobody else opens them: their removal is an operation
  // of its own, tried again on its own.
  if (unlisting.removal.removed)
    frame::underDriveLock(state, LockKind::exclusive, [&] { return removeFormFiles(state, unlisting.baseName); });
  return unlisting.removal;
}

}  // namespace storage

#include "storage/form_management.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "frame/current_form.h"
#include "frame/drive_lock.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/records.h"

namespace storage {
namespace {

using platform::LockKind;

// The older program version wrote the block only up to the last macro label.
constexpr std::size_t kOlderHeaderEnd = 416;
constexpr std::size_t kRecordLengthOffset = 489;
constexpr std::size_t kRecordLengthEnd = kHeaderBytes - 2;  // before the CR LF

constexpr std::string_view kFormExtensions[] = {".ERE", ".PCH", ".TXT", ".DAT"};

// The record length of form.header into its header file; a header of the
// older version is completed to the full block on the way: what it has
// stays, the rest up to the record length becomes blanks.
bool writeRecordLength(frame::Transaction& files, frame::CurrentForm& form, std::uint64_t headerLength) {
  const std::string block = buildHeaderBlock(form.header);
  if (headerLength >= kHeaderBytes) {
    return files
        .writeDurably(headerFileName(form), kRecordLengthOffset,
                      std::string_view(block).substr(kRecordLengthOffset, kRecordLengthEnd - kRecordLengthOffset))
        .ok();
  }
  const auto from = static_cast<std::size_t>(std::min<std::uint64_t>(headerLength, kOlderHeaderEnd));
  const std::string tail = std::string(kOlderHeaderEnd - from, ' ') + block.substr(kOlderHeaderEnd);
  return files.writeDurably(headerFileName(form), from, tail).ok();
}

enum class RecordLength { stored, mustBeWritten, failed };
// A form without records gets the record length of its present layout.
// Failed when the layout could not be read or the write failed; with
// mayWrite false (a load under a read lock) nothing is written and a length
// to write is only told.
RecordLength storeRecordLength(frame::Transaction& files, frame::CurrentForm& form, std::uint64_t headerLength,
                               bool mayWrite) {
  const long stored = form.header.recordLength;
  if (!takeLayoutRecordLength(files, form)) return RecordLength::failed;
  // Written only when it changed: a write-protected form can be filled.
  if (headerLength >= kHeaderBytes && form.header.recordLength == stored) return RecordLength::stored;
  if (!mayWrite) return RecordLength::mustBeWritten;
  return writeRecordLength(files, form, headerLength) ? RecordLength::stored : RecordLength::failed;
}

// The list number of the chosen form now: forms deleted by other users
// since the list was shown move it up. 0 when it is gone. A damaged entry
// without a form number keeps the number it was chosen by.
int listNumberNow(frame::Transaction& files, char drive, const FormChoice& choice) {
  return choice.formNumber < 1 ? choice.listNumber : currentListNumber(files, drive, choice.formNumber);
}

}  // namespace

bool removeFormFiles(frame::Transaction& files, char drive, std::string_view baseName) {
  // A damaged entry without a base name names no file of the form.
  if (baseName.empty()) return true;
  // Missing files are passed over: a form without records has no record file.
  bool removed = true;
  for (const auto extension : kFormExtensions) {
    const std::string name = formFileName(drive, baseName, extension);
    if (files.exists(name)) removed = files.remove(name).ok() && removed;
  }
  return removed;
}

bool storeNewForm(frame::Transaction& files, frame::CurrentForm& current, const NewForm& form,
                  const std::function<bool(frame::Transaction&)>& writeLayout) {
  if (!form.added()) return false;
  current.formBaseName = form.baseName;
  current.listNumber = form.listNumber;
  // Layout and header on the disk, names included, before the entry lists them.
  return removeFormFiles(files, current.dataDrive, form.baseName) && writeLayout(files) &&
         files.flushWithName(layoutFileName(current)).ok() && writeHeaderBlock(files, current, /*hasRecords=*/false) &&
         listForm(files, current.dataDrive, form, current.header.formName);
}

AddedForm addNewForm(frame::DeviceAccess& machine, frame::CurrentForm& current,
                     const std::function<bool(frame::Transaction&, const NewForm&)>& writeLayout) {
  bool planned = false;  // in the last run
  const auto added =
      frame::underDriveLock(machine, current.dataDrive, LockKind::exclusive, [&](frame::Transaction& files) {
        AddedForm attempt{AddedForm::Outcome::directoryFull,
                          planForm(files, current.dataDrive, current.header.formName)};
        planned = attempt.form.added();
        if (!planned) return attempt;
        // A new number is nobody's; the lock keeps the form to its designer.
        if (frame::takeFormLock(machine, current, files, attempt.form.formNumber, LockKind::exclusive) !=
                frame::FormLock::taken ||
            !storeNewForm(files, current, attempt.form,
                          [&](frame::Transaction& same) { return writeLayout(same, attempt.form); })) {
          current.formLock.release();
          attempt.outcome = AddedForm::Outcome::notSaved;
          return attempt;
        }
        attempt.outcome = AddedForm::Outcome::stored;
        return attempt;
      });
  if (added.done()) return *added.value;
  // A run stopped once its form was planned did not store it; one stopped
  // before (a directory the user gave up reading is not known to be full),
  // or a lock not had, tried nothing.
  current.formLock.release();
  const bool storing = planned && added.stoppedBy != platform::DosError::none;
  return AddedForm{storing ? AddedForm::Outcome::notSaved : AddedForm::Outcome::gaveUp, {}};
}

namespace {

// What one run of a load found: the opened form, or that it must run
// again under the write lock.
struct Loading {
  OpenedForm opened;
  bool mustWrite = false;
};

// One run of openChosenForm under the drive lock; mayWrite under the write
// lock. problem is what the run met on its way to the record length.
Loading loadChosenForm(frame::Transaction& files, frame::CurrentForm& current, const FormChoice& choice, bool mayWrite,
                       OpenedForm::Problem& problem) {
  const char drive = current.dataDrive;
  problem = OpenedForm::Problem::none;
  Loading attempt;
  const int listNumber = listNumberNow(files, drive, choice);
  if (listNumber == 0) return attempt;
  const DirectoryEntry entry = readEntry(files, drive, listNumber);
  // Still the form that was chosen, or gone.
  if (choice.formNumber >= 1 && entry.formNumber != choice.formNumber) return attempt;
  current.listNumber = listNumber;
  current.formBaseName = entry.baseName;
  if (!mayWrite && (completeFormFiles(files, drive, entry, /*change=*/false) || recordSwitchPending(files, current))) {
    attempt.mustWrite = true;
    return attempt;
  }
  (void)completeFormFiles(files, drive, entry);
  if (!finishRecordSwitch(files, current)) return attempt;  // the error policy has told the user
  if (!headerFileUsable(files, current)) {
    attempt.opened.problem = OpenedForm::Problem::damaged;
    return attempt;
  }
  const std::uint64_t headerLength = readFormHeader(files, current);  // the name comes from the entry
  LoadedForm form;
  form.formNumber = entry.formNumber;
  form.hasRecords = headerLength > kHeaderBytes;
  // A form whose header could not take its record length is not opened:
  // records saved with the wrong length would overlap.
  if (!form.hasRecords) {
    const RecordLength length = storeRecordLength(files, current, headerLength, mayWrite);
    if (length == RecordLength::mustBeWritten) {
      attempt.mustWrite = true;
      return attempt;
    }
    if (length == RecordLength::failed) {
      attempt.opened.problem = problem = OpenedForm::Problem::notSaved;
      return attempt;
    }
  }
  form.converted = !form.hasRecords && headerLength < kHeaderBytes;
  attempt.opened.form = form;
  return attempt;
}

}  // namespace

OpenedForm openChosenForm(frame::DeviceAccess& machine, frame::CurrentForm& current, const FormChoice& choice,
                          std::optional<LockKind> formLock) {
  // The form lock before the drive lock: taken after the load, it would
  // leave a moment in which another user could delete the form.
  if (formLock) {
    const frame::FormLock taken = frame::takeFormLock(machine, current, choice.formNumber, *formLock);
    if (taken == frame::FormLock::inUse) return {.form = {}, .problem = OpenedForm::Problem::inUse};
    if (taken == frame::FormLock::failed) return {};
  }
  // Entry, header and the record length written into it belong together;
  // the lock is not held while a message waits for the user. A read lock
  // first, so that a drive that may only be read opens its forms; a load
  // that must write lets it go, takes the write lock and decides again.
  const char drive = current.dataDrive;
  OpenedForm::Problem problem = OpenedForm::Problem::none;  // of the last run
  const auto load = [&](LockKind kind) {
    return frame::underDriveLock(machine, drive, kind, [&](frame::Transaction& files) {
      return loadChosenForm(files, current, choice, kind == LockKind::exclusive, problem);
    });
  };
  auto loading = load(LockKind::shared);
  if (loading.done() && loading.value->mustWrite) loading = load(LockKind::exclusive);
  if (loading.done() && !loading.value->mustWrite) {
    if (!loading.value->opened.form) current.formLock.release();
    return loading.value->opened;
  }
  current.formLock.release();
  // A stopped run opens nothing; one stopped on its way to the record
  // length did not write it.
  OpenedForm notOpened;
  if (loading.stoppedBy != platform::DosError::none) notOpened.problem = problem;
  return notOpened;
}

FormRemoval deleteChosenForm(frame::DeviceAccess& machine, frame::CurrentForm& current, const FormChoice& choice) {
  struct Unlisting {
    FormRemoval removal;
    std::string baseName;
  };
  // Nobody may be designing or filling in the form that goes; its lock
  // comes first, as in every operation on a form.
  const frame::FormLock formLock = frame::takeFormLock(machine, current, choice.formNumber, LockKind::exclusive);
  const char drive = current.dataDrive;
  const auto unlisted = frame::underDriveLock(machine, drive, LockKind::exclusive, [&](frame::Transaction& files) {
    Unlisting attempt;
    FormRemoval& removal = attempt.removal;
    removal.formLock = formLock;
    const int listNumber = listNumberNow(files, drive, choice);
    removal.gone = listNumber == 0;
    if (removal.gone || formLock != frame::FormLock::taken) return attempt;
    // The entry goes first: a stop after it leaves only unlisted files,
    // never a listed form without its files.
    const DirectoryEntry entry = readEntry(files, drive, listNumber);
    attempt.baseName = entry.baseName;
    // An entry that could not be read names none of the files; taking it
    // out would leave them behind for good.
    removal.removed = entry.formNumber == choice.formNumber && removeEntry(files, drive, listNumber);
    return attempt;
  });
  current.formLock.release();
  const Unlisting unlisting = unlisted.valueOr({});
  // Unlisted now, so nobody else opens them: their removal is an operation
  // of its own, tried again on its own.
  if (unlisting.removal.removed)
    (void)frame::underDriveLock(machine, drive, LockKind::exclusive, [&](frame::Transaction& files) {
      return removeFormFiles(files, drive, unlisting.baseName);
    });
  return unlisting.removal;
}

}  // namespace storage

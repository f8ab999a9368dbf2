#pragma once
// The locks of a shared data drive as the program takes them. The drive
// lock guards one operation on the drive's shared files and is never held
// while the program waits for the user: a device condition met under it
// ends the operation, the lock goes, the message waits for its key, and the
// whole operation runs again from the start. The form lock keeps a form to
// one designer, or to users filling it in, for the whole designer or
// fill-in.
#include <filesystem>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "frame/error_policy.h"
#include "frame/file_access.h"
#include "platform/drive_locks.h"

namespace frame {

struct CurrentForm;
struct DeviceAccess;

// The lock of one operation on the files of a directory, through an error
// policy. A lock that other users keep longer than the wait goes to the
// policy: "Datei gegen Zugriff gesperrt !", a key tries again, giving up
// leaves the result empty and the operation must then do nothing.
platform::HeldLock lockDirectory(platform::DriveLocks& locks, ErrorPolicy& policy,
                                 const std::filesystem::path& directory, platform::LockKind kind);

// Where a drive lock lives, who answers for it, and the file access of the
// operations under it.
struct LockPlace {
  platform::DriveLocks& locks;
  ErrorPolicy& policy;
  FileAccess& files;
  std::filesystem::path directory;
};
// The place of a data drive's lock.
LockPlace drivePlace(DeviceAccess& machine, char drive);

// The drive lock for a caller that never waits for a user while it holds
// it (the records tool): its error policy reports to the caller.
platform::HeldLock lockDrive(DeviceAccess& machine, char drive, platform::LockKind kind);

// The file calls of one operation under a drive lock, and nothing else: no
// screen and no key are in reach of an operation that is given only this.
// A device condition met by a call ends the operation as a stop would: that
// call and every later one fail with the condition and reach no file. An
// operation called inside another takes the outer one's transaction.
class Transaction : public FileAccess {
 public:
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  using FileAccess::stoppedBy;

 private:
  explicit Transaction(FileAccess& files) : FileAccess(files, StopAtCondition{}) {}
  friend struct LockedRun;
};

// How an operation under a drive lock ended: its value when it ran to its
// end, otherwise what stopped its last run and whether the user gave it up
// (ESC at the message of that condition, or at the lock's).
template <class Value>
struct Attempt {
  std::optional<Value> value;
  platform::DosError stoppedBy = platform::DosError::none;
  bool gaveUp = false;
  [[nodiscard]] bool done() const { return value.has_value(); }
  Value valueOr(Value failed) const { return value ? *value : std::move(failed); }
};
template <>
struct Attempt<void> {
  bool ran = false;
  platform::DosError stoppedBy = platform::DosError::none;
  bool gaveUp = false;
  [[nodiscard]] bool done() const { return ran; }
};

// One run of an operation: the lock taken, the body given a transaction of
// its own, the lock let go.
struct LockedRun {
  bool locked = false;
  bool gaveUpAtLock = false;
  platform::DosError stoppedBy = platform::DosError::none;
  static LockedRun once(const LockPlace& place, platform::LockKind kind, const std::function<void(Transaction&)>& body);
};

// Runs operation(Transaction&) under the lock of place. A device condition
// met inside ends the run; once the lock is let go the message waits for
// its key, and a key runs the whole operation again, which so reads anew
// under the lock what it decides on. An operation that makes something new
// (a form, a record) must not report success after a failed call, so that
// running it again never makes it twice.
template <class Operation>
auto underLock(const LockPlace& place, platform::LockKind kind, Operation&& operation)
    -> Attempt<std::invoke_result_t<Operation&, Transaction&>> {
  using Value = std::invoke_result_t<Operation&, Transaction&>;
  for (;;) {
    Attempt<Value> attempt;
    const LockedRun run = LockedRun::once(place, kind, [&](Transaction& transaction) {
      if constexpr (std::is_void_v<Value>) {
        operation(transaction);
        attempt.ran = true;
      } else {
        attempt.value.emplace(operation(transaction));
      }
    });
    attempt.gaveUp = run.gaveUpAtLock;
    if (run.stoppedBy == platform::DosError::none) return attempt;
    // What a stopped run gave rests on calls that failed: it is no value.
    attempt = {};
    attempt.stoppedBy = run.stoppedBy;
    const ErrorPolicy::Answer answer = place.policy.answer(run.stoppedBy);
    if (answer == ErrorPolicy::Answer::retry) continue;
    attempt.gaveUp = answer == ErrorPolicy::Answer::giveUp;
    return attempt;
  }
}
template <class Operation>
auto underDriveLock(DeviceAccess& machine, char drive, platform::LockKind kind, Operation&& operation) {
  return underLock(drivePlace(machine, drive), kind, operation);
}

enum class FormLock {
  taken,
  inUse,  // another user designs it, or (for exclusive) fills it in
  failed  // the lock file could not be used and the user gave up
};
// The lock of the form with formNumber on the current data drive, tried
// once without waiting: a form in another user's hands is not waited for.
// When taken it is kept in form.formLock until the start menu shows again.
// Inside an operation under the drive lock the transaction is given: a
// device condition at the lock file then ends that operation.
FormLock takeFormLock(DeviceAccess& machine, CurrentForm& form, FileAccess& files, int formNumber, platform::LockKind kind);
FormLock takeFormLock(DeviceAccess& machine, CurrentForm& form, int formNumber, platform::LockKind kind);

// Whether the form lock of the current form, when one is held, was lost
// (see HeldLock::stillHeld): an operation under the drive lock that writes
// the form's files then writes nothing.
[[nodiscard]] bool formLockLost(const CurrentForm& form);

}  // namespace frame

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
#include <type_traits>

#include "frame/error_policy.h"
#include "platform/drive_locks.h"

namespace frame {

struct Machine;
struct ProgramState;
class ErrorPolicy;

// The lock of one operation on the files of a directory, through an error
// policy. A lock that other users keep longer than the wait goes to the
// policy: "Datei gegen Zugriff gesperrt !", a key tries again, giving up
// leaves the result empty and the operation must then do nothing.
platform::HeldLock lockDirectory(platform::DriveLocks& locks, ErrorPolicy& policy,
                                 const std::filesystem::path& directory, platform::LockKind kind);

// Where a drive lock lives and who answers for it.
struct LockPlace {
  platform::DriveLocks& locks;
  ErrorPolicy& policy;
  std::filesystem::path directory;
};
// The place of the current data drive's lock.
LockPlace drivePlace(ProgramState& state);

// The drive lock for a caller that never waits for a user while it holds
// it (the records tool): its error policy's key waits are none.
platform::HeldLock lockDrive(ProgramState& state, platform::LockKind kind);

// One attempt of an operation under the lock of place, device conditions
// held back (see ErrorPolicy::HoldBack). False when the lock was not had.
bool attemptUnderLock(const LockPlace& place, platform::LockKind kind, const std::function<void()>& body);

// Runs operation under the drive lock and gives its result. A device
// condition met inside ends the attempt as a stop would (that file call
// and every later one fail without a message and reach no file); once the
// lock is let go the message waits for its key, and a key runs the whole
// operation again, which so reads anew under the lock what it decides on.
// After ESC, or when the lock is not had, the result is the failed one (a
// value-initialised result when the operation never ran). Inside another
// such operation it runs once and leaves the message to the outer one,
// which holds the lock. An operation that makes something new (a form, a
// record) must not report success after a failed call, so that running it
// again never makes it twice.
template <class Operation>
std::invoke_result_t<Operation&> underLock(const LockPlace& place, platform::LockKind kind, Operation&& operation) {
  using Result = std::invoke_result_t<Operation&>;
  const bool outermost = !place.policy.holdingBack();
  if constexpr (std::is_void_v<Result>) {
    while (attemptUnderLock(place, kind, operation) && outermost && place.policy.retryHeldBack()) {
    }
  } else {
    static_assert(std::is_default_constructible_v<Result>, "a result must say failure when nothing ran");
    for (;;) {
      Result result{};
      if (!attemptUnderLock(place, kind, [&] { result = operation(); }) || !outermost || !place.policy.retryHeldBack())
        return result;
    }
  }
}
template <class Operation>
std::invoke_result_t<Operation&> underDriveLock(ProgramState& state, platform::LockKind kind, Operation&& operation) {
  return underLock(drivePlace(state), kind, operation);
}

enum class FormLock {
  taken,
  inUse,  // another user designs it, or (for exclusive) fills it in
  failed  // the lock file could not be used and the user gave up
};
// The lock of the form with formNumber on the current data drive, tried
// once without waiting: a form in another user's hands is not waited for.
// When taken it is kept in state.formLock until the start menu shows again.
FormLock takeFormLock(ProgramState& state, int formNumber, platform::LockKind kind);

// Row 25: the form is in another user's hands; after a key the caller
// goes back to the start menu.
void showFormInUse(Machine& machine);

// takeFormLock for the designer or the fill-in, telling the user when
// another user has the form. True when it is held.
bool holdForm(ProgramState& state, int formNumber, platform::LockKind kind);

}  // namespace frame

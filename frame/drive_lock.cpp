/*
 * Takes the locks that keep users of the same data directory apart. One fixed byte guards the
 * directory as a whole, and a byte equal to the form's number guards a single form. For the
 * directory lock the code waits and asks the user about failures; a form that is already taken is
 * reported at once. A lock obtained is handed to a HeldLock, which the caller or the form then
 * keeps.
 */
#include "frame/drive_lock.h"

#include <optional>
#include <string>

#include "frame/current_form.h"
#include "frame/device_access.h"

namespace frame {
namespace {

// The directory behind a drive letter, as the file services see it.
std::filesystem::path directoryOf(DeviceAccess& machine, char drive) {
  // The file name only completes the path for resolve; parent_path takes it off again.
  return machine.dos.resolve(std::string(1, drive) + ":" + platform::kLockFileName).parent_path();
}

// Waits for the lock of a directory until it is had (none) or the user's
// answer to "Datei gegen Zugriff gesperrt !" (or another failure) is not to
// try again (that answer).
std::optional<ErrorPolicy::Answer> waitForLock(platform::DriveLocks& locks, ErrorPolicy& policy,
                                               const std::filesystem::path& directory, platform::LockKind kind) {
  for (;;) {
    const auto error = locks.lock(directory, platform::kDriveLockByte, kind, locks.waitTime());
    if (error == platform::DosError::none) return std::nullopt;
    // Asked only after the wait time has run out or another error came; "retry" starts a full new
    // wait.
    const ErrorPolicy::Answer answer = policy.answer(error);
    if (answer != ErrorPolicy::Answer::retry) return answer;
  }
}

}  // namespace

LockPlace drivePlace(DeviceAccess& machine, char drive) {
  return {machine.locks, machine.errorPolicy, machine.files, directoryOf(machine, drive)};
}

platform::HeldLock lockDrive(DeviceAccess& machine, char drive, platform::LockKind kind) {
  const LockPlace place = drivePlace(machine, drive);
  return lockDirectory(place.locks, place.policy, place.directory, kind);
}

LockedRun LockedRun::once(const LockPlace& place, platform::LockKind kind,
                          const std::function<void(Transaction&)>& body) {
  LockedRun run;
  if (const auto answer = waitForLock(place.locks, place.policy, place.directory, kind)) {
    // Any other answer than giving up leaves this false, so locked has to be checked as well. The
    // body has not run in either case.
    run.gaveUpAtLock = *answer == ErrorPolicy::Answer::giveUp;
    return run;
  }
  const platform::HeldLock lock(place.locks, place.directory, platform::kDriveLockByte, kind);
  run.locked = true;
  // Declared after the lock and so destroyed before it: the transaction ends while the directory
  // is still locked.
  Transaction transaction(place.files);
  body(transaction);
  run.stoppedBy = transaction.stoppedBy();
  return run;
}

platform::HeldLock lockDirectory(platform::DriveLocks& locks, ErrorPolicy& policy,
                                 const std::filesystem::path& directory, platform::LockKind kind) {
  // An answer here means the lock was not obtained; the caller gets an empty HeldLock.
  if (waitForLock(locks, policy, directory, kind)) return {};
  return {locks, directory, platform::kDriveLockByte, kind};
}

FormLock takeFormLock(DeviceAccess& machine, CurrentForm& form, int formNumber, platform::LockKind kind) {
  return takeFormLock(machine, form, machine.files, formNumber, kind);
}

FormLock takeFormLock(DeviceAccess& machine, CurrentForm& form, FileAccess& files, int formNumber, platform::LockKind kind) {
  // The previous lock goes first, so after inUse or failed the form holds none at all.
  form.formLock.release();
  // A damaged entry without a number names no lock; such a form goes unguarded.
  if (formNumber < 1) return FormLock::taken;
  const auto directory = directoryOf(machine, form.dataDrive);
  const auto byte = static_cast<std::uint64_t>(formNumber);
  for (;;) {
    // No waiting here, since a form may stay open for long; locked is returned below without
    // asking the user, while other errors go to retryAfter.
    const auto error = machine.locks.lock(directory, byte, kind, std::chrono::milliseconds{0});
    if (error == platform::DosError::none) break;
    if (error == platform::DosError::locked) return FormLock::inUse;
    if (!files.retryAfter(error)) return FormLock::failed;
  }
  form.formLock = platform::HeldLock(machine.locks, directory, byte, kind);
  return FormLock::taken;
}

// A form that holds no lock, such as one without a number, does not count as lost.
bool formLockLost(const CurrentForm& form) { return form.formLock && !form.formLock.stillHeld(); }

}  // namespace frame

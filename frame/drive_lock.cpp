/*
 * Takes the locks that keep users of a shared data drive apart. The operation lock sits on one
 * fixed byte of the directory's lock file and is waited for; a form's lock sits on the byte of its
 * own number and is tried without waiting. Failures go to the error policy, which decides whether
 * to try again.
 */
#include "frame/drive_lock.h"

#include <string>

#include "frame/screen_frame.h"
#include "frame/state.h"

namespace frame {
namespace {

// The directory behind a drive letter, as the file services see it.
std::filesystem::path directoryOf(Machine& machine, char drive) {
  return machine.dos.resolve(std::string(1, drive) + ":" + platform::kLockFileName).parent_path();
}

}  // namespace

// Holds references into state and the directory of the drive current at this moment; after a
// change of drive a new place is needed.
LockPlace drivePlace(ProgramState& state) {
  return {state.locks, state.errorPolicy, directoryOf(state, state.dataDrive)};
}

platform::HeldLock lockDrive(ProgramState& state, platform::LockKind kind) {
  const LockPlace place = drivePlace(state);
  return lockDirectory(place.locks, place.policy, place.directory, kind);
}

bool attemptUnderLock(const LockPlace& place, platform::LockKind kind, const std::function<void()>& body) {
  // Only the outermost attempt forgets the last answer; a nested one would erase what the outer
  // operation still has to report.
  if (!place.policy.holdingBack()) place.policy.forgetLastAnswer();
  const platform::HeldLock lock = lockDirectory(place.locks, place.policy, place.directory, kind);
  if (!lock) return false;
  // Ends before the lock goes: what is held back is shown without it.
  const ErrorPolicy::HoldBack holdBack(place.policy);
  body();
  return true;
}

platform::HeldLock lockDirectory(platform::DriveLocks& locks, ErrorPolicy& policy,
                                 const std::filesystem::path& directory, platform::LockKind kind) {
  for (;;) {
    const auto error = locks.lock(directory, platform::kDriveLockByte, kind, locks.waitTime());
    if (error == platform::DosError::none) return {locks, directory, platform::kDriveLockByte, kind};
    // Under an outer operation the policy gives up at once instead of asking, so this loop cannot
    // wait for a key there.
    if (!policy.shouldRetry(error)) return {};
  }
}

FormLock takeFormLock(ProgramState& state, int formNumber, platform::LockKind kind) {
  // Goes first, so after inUse or failed no form lock is held, not even the previous one.
  state.formLock.release();
  // A damaged entry without a number names no lock; such a form goes unguarded.
  if (formNumber < 1) return FormLock::taken;
  const auto directory = directoryOf(state, state.dataDrive);
  const auto byte = static_cast<std::uint64_t>(formNumber);
  for (;;) {
    const auto error = state.locks.lock(directory, byte, kind, std::chrono::milliseconds{0});
    if (error == platform::DosError::none) break;
    // Tested before the policy is asked, so a form in use brings no lock message here; holdForm
    // tells the user instead.
    if (error == platform::DosError::locked) return FormLock::inUse;
    if (!state.errorPolicy.shouldRetry(error)) return FormLock::failed;
  }
  state.formLock = platform::HeldLock(state.locks, directory, byte, kind);
  return FormLock::taken;
}

void showFormInUse(Machine& machine) {
  warnAndWait(machine, "Formular wird gerade von einem anderen Benutzer bearbeitet !  Taste drücken !", 1);
}

bool holdForm(ProgramState& state, int formNumber, platform::LockKind kind) {
  const FormLock result = takeFormLock(state, formNumber, kind);
  if (result == FormLock::inUse) showFormInUse(state);
  return result == FormLock::taken;
}

}  // namespace frame

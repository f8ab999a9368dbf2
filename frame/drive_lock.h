#pragma once
// The locks of a shared data drive as the program takes them. The drive
// lock guards one operation on the drive's shared files; it is never held
// while the program waits for the user, except inside the error policy of
// that operation. The form lock keeps a form to one designer, or to users
// filling it in, for the whole designer or fill-in.
#include "platform/drive_locks.h"

namespace frame {

struct Machine;
struct ProgramState;
class ErrorPolicy;

// The lock of one operation on the files of a directory, through an error
// policy; lockDrive for the data drives of the program.
platform::HeldLock lockDirectory(platform::DriveLocks& locks, ErrorPolicy& policy,
                                 const std::filesystem::path& directory, platform::LockKind kind);

// The drive lock of a data drive (the current one when none is given). A
// lock that other users keep longer than the wait goes to the error
// policy: "Datei gegen Zugriff gesperrt !", a key tries again, giving up
// leaves the result empty and the operation must then do nothing.
platform::HeldLock lockDrive(ProgramState& state, platform::LockKind kind);
platform::HeldLock lockDrive(Machine& machine, char drive, platform::LockKind kind);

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

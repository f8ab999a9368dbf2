#pragma once
// A stored form as a whole: opening a chosen one (and completing the header
// of an older program version), storing a new one, deleting one. Nothing
// here is shown: the start-menu items (form_dialogs/form_management) tell
// the user, with no lock held.
#include <functional>
#include <optional>
#include <string_view>

#include "frame/drive_lock.h"
#include "frame/state_parts.h"
#include "storage/form_directory.h"

namespace storage {

struct LoadedForm {
  bool hasRecords = false;  // the header file is longer than its 500-byte block
  bool converted = false;   // a shorter header of the older version was just completed
  int formNumber = 0;       // from the directory entry
};

struct OpenedForm {
  enum class Problem {
    none,      // also: gone (another user deleted it), or the user gave up
    damaged,   // the header file cannot be loaded (or a read of it was given up)
    notSaved,  // the record length could not be written into the header
    inUse      // another user holds the form lock
  };
  std::optional<LoadedForm> form;  // none when it was not opened
  Problem problem = Problem::none;
};
// Makes the chosen form the current one. With formLock, the form's lock of
// that kind is taken first and kept in state.formLock when the form opens,
// so that nobody deletes or redesigns it between loading and working on
// it. Then, under the drive lock: the directory entry (found by the form
// number, as other users may have deleted forms before it), header block,
// and the record length of a form without records written into its header.
OpenedForm openChosenForm(frame::DeviceAccess& machine, frame::CurrentForm& current, const FormChoice& choice,
                          std::optional<platform::LockKind> formLock = std::nullopt);

// The files of a planned form (planForm) written from scratch, then its
// directory entry. Files already lying under its base name are removed
// first, so an interrupted earlier attempt never lends it records;
// writeLayout writes the layout file, then the header block follows (its
// record length comes from the layout). The entry is the last step: a stop
// or a failure before it leaves only unlisted files. The current form
// becomes the new one (header.formName is its name). False when a step
// failed; nothing after it was written.
[[nodiscard]] bool storeNewForm(frame::Transaction& files, frame::CurrentForm& current, const NewForm& form,
                                const std::function<bool(frame::Transaction&)>& writeLayout);

// Removes the files of a base name; missing ones are passed over. False
// when one could not be removed.
[[nodiscard]] bool removeFormFiles(frame::Transaction& files, char drive, std::string_view baseName);

struct AddedForm {
  enum class Outcome { stored, directoryFull, notSaved, gaveUp };
  Outcome outcome = Outcome::gaveUp;
  NewForm form;
  [[nodiscard]] bool stored() const { return outcome == Outcome::stored; }
};
// planForm and storeNewForm under one drive lock, so that no other user
// gets the same number or sees the form before its files are complete.
// writeLayout gets the planned form. A stored form is kept to this user
// (the form lock) until the start menu shows again. Nothing is shown: the
// caller tells the user, with no lock held.
AddedForm addNewForm(frame::DeviceAccess& machine, frame::CurrentForm& current,
                     const std::function<bool(frame::Transaction&, const NewForm&)>& writeLayout);

struct FormRemoval {
  bool gone = false;  // another user deleted it already
  frame::FormLock formLock = frame::FormLock::failed;
  bool removed = false;  // its directory entry was taken out (its files follow)
};
// The chosen form's directory entry goes, then its files, each step under
// the drive lock of its own. Not when another user holds the form.
FormRemoval deleteChosenForm(frame::DeviceAccess& machine, frame::CurrentForm& current, const FormChoice& choice);

}  // namespace storage

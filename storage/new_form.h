#pragma once
// Start-menu item "2.": a new form from its dialogs to its files.
#include <cstdint>

#include "frame/state.h"
#include "storage/form_directory.h"

namespace storage {

// Form dialog, printer settings, raster print, macro keys, the free-space
// check, then the directory entry, header and blank layout file, and page 1
// in the page buffer. True when the form was created and the designer is to
// start; false when the user cancelled (nothing is written then).
bool createNewForm(frame::ProgramState& state);

// The last step of createNewForm: the directory entry, header and blank
// layout file of a form with the current header, and page 1 in the page
// buffer, all under one drive lock; the form is then kept to this user.
// Not added when the directory is full or a write was skipped; when the
// user gave up waiting for the drive, cancelFlag is "j" too.
NewForm storeNewForm(frame::ProgramState& state);

// Row 25 tells that the directory takes no more forms, and waits for a key.
void showDirectoryFull(frame::ProgramState& state);

// Bytes the data drive should have free for a new form of the current grid.
std::uint64_t spaceNeededForNewForm(const frame::FormHeader& header);

}  // namespace storage

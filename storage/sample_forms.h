#pragma once
// The two sample forms shipped on the distribution disk, written through the
// program's own directory, header and page writers.
#include "frame/state_parts.h"

namespace storage {

// Adds "Rechnung" (form 1, own design on blank paper) and "Beispiel" (form
// 2, entries for a pre-printed form) to the directory of drive.
[[nodiscard]] bool writeSampleForms(frame::DeviceAccess& machine, frame::CurrentForm& form, char drive);

}  // namespace storage

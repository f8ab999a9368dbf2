#pragma once
// The files of the data drive and of the home that belong to the program:
// nothing the tool writes for the user may replace them.
#include <filesystem>
#include <vector>

#include "frame/state_parts.h"

namespace records_tool {

// Machine paths of the form directory of drive and its temporary file, the lock
// file, every listed form's files with their temporary and side files and
// its scan, FORM.CON and the work files of the fill-in.
std::vector<std::filesystem::path> programFilesOf(frame::DeviceAccess& devices, char drive);

}  // namespace records_tool

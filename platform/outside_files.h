#pragma once
// Files the user names on a command line, outside the drives: read whole,
// or written whole through a temporary file beside them, so a stop leaves
// the old file or the new one.
#include <string>
#include <string_view>

namespace platform {

// "" on success, else the reason (the system's message).
std::string readOutsideFile(const std::string& path, std::string& content);
std::string writeOutsideFile(const std::string& path, std::string_view content);

}  // namespace platform

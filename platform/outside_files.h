#pragma once
// Files the user names on a command line, outside the drives: read whole,
// or written whole through a temporary file beside them, so a stop leaves
// the old file or the new one.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// "" on success, else the reason (the system's message).
std::string readOutsideFile(const std::string& path, std::string& content);
std::string writeOutsideFile(const std::string& path, std::string_view content);

// Whether writing path would reach one of files: the same file on the disk
// (device and inode, through any link), or a name in the same directory
// that differs at most in letter case (the program would take it for that
// file).
bool reachesOneOf(const std::string& path, std::span<const std::filesystem::path> files);

}  // namespace platform

#pragma once
// Where the program is installed, and the default FORM.CON that comes with it.
#include <filesystem>
#include <string>

namespace platform {

std::filesystem::path programDirectory();
// Copies the installed default FORM.CON into home when home has none (in
// any letter case). The default lies beside the executable or in
// ../share/belegix/ from it. True when a copy was made.
bool provideDefaultConfiguration(const std::filesystem::path& home, const std::filesystem::path& programDir);

// FNV-1a checksum of a file's bytes, as 16 hex digits ("" if unreadable).
std::string fileChecksum(const std::filesystem::path& path);
// False when the checksum file installed beside the running program names
// another checksum than the program has now (no checksum file: true).
bool programFilesUnchanged();

}  // namespace platform

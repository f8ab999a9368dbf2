#pragma once
// Where the program is installed, and the default FORM.CON that comes with it.
#include <filesystem>

namespace platform {

std::filesystem::path programDirectory();
// Copies the installed default FORM.CON into home when home has none (in
// any letter case). The default lies beside the executable or in
// ../share/belegix/ from it. True when a copy was made.
bool provideDefaultConfiguration(const std::filesystem::path& home, const std::filesystem::path& programDir);

}  // namespace platform

#pragma once
// Whole files read and written for the virtual printer and its converter:
// an input read at once, an output replaced through a temporary file, and
// the numbered print files of an output directory.
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct WholeFile {
  int error = 0;  // errno of the failure, 0 when read
  std::vector<std::uint8_t> bytes;
};
WholeFile readWholeFile(const std::string& path);

// Writes a temporary file beside path and renames it over path. Returns 0
// or the errno of the failure (the temporary file is removed then).
int replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

// 0 when dir is a directory this process may create files in, else errno.
int checkOutputDirectory(const std::string& dir);

// The next free job number in dir: one above the highest NNN of the files
// named "YYYYMMDD-HHMMSS-NNN-..." there (1 in an empty directory).
int nextJobNumber(const std::string& dir);
// "YYYYMMDD-HHMMSS-NNN-" for local time `when` and job number.
std::string jobFilePrefix(std::time_t when, int number);

}  // namespace platform

/*
 * Translates system error numbers into the program's codes, and matches, compares and splits DOS
 * names purely as text, without touching the disk or keeping state.
 */
#include "platform/file_system.h"

#include <cctype>
#include <cerrno>

namespace platform {

DosError dosErrorFromErrno(int error, bool directoryWritable) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM: return DosError::driveNotReady;
    case EROFS: return DosError::writeProtected;
    case EIO: return DosError::diskError;
    // In a writable directory the refusal concerns the file itself, so it counts as locked.
    case EACCES: return directoryWritable ? DosError::locked : DosError::writeProtected;
    case EPERM:
    case EBUSY:
    case ETXTBSY: return DosError::locked;
    case ENOSPC:
    case EDQUOT: return DosError::diskFull;
    default: return DosError::other;
  }
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  // Tries every tail, the empty one included, so a lone * matches an empty name too. For "a.dat"
  // and "*.DAT", skip 0 fails on the dot and skip 1 matches. The dot is an ordinary character:
  // "*.*" needs one in the name.
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (matchesPattern(name.substr(skip), pattern.substr(1))) return true;
    return false;
  }
  if (name.empty()) return false;
  const bool same = pattern.front() == '?' || std::tolower(static_cast<unsigned char>(pattern.front())) ==
                                                  std::tolower(static_cast<unsigned char>(name.front()));
  return same && matchesPattern(name.substr(1), pattern.substr(1));
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

DosPath splitDosName(std::string_view dosName) {
  DosPath path;
  if (dosName.size() >= 2 && dosName[1] == ':') {
    path.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(dosName[0])));
    dosName.remove_prefix(2);
  }
  if (!dosName.empty() && dosName.front() == '\\') dosName.remove_prefix(1);
  // "C:\FORMHD\FORM.CON" leaves FORMHD as a directory and FORM.CON as the name. A trailing
  // backslash gives an empty name, a doubled one inside the path an empty directory part.
  for (std::size_t separator; (separator = dosName.find('\\')) != std::string_view::npos;) {
    path.directories.emplace_back(dosName.substr(0, separator));
    dosName.remove_prefix(separator + 1);
  }
  path.name = std::string(dosName);
  return path;
}

}  // namespace platform

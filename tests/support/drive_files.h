#pragma once
// Drive directories A to F and a home below one root, and whole-file reading
// and writing for checking what the program put on disk. No GoogleTest, so
// the fuzz targets use it too.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace testing_support {

namespace fs = std::filesystem;

inline std::map<char, fs::path> makeDrives(const fs::path& root) {
  std::map<char, fs::path> drives;
  for (char letter = 'A'; letter <= 'F'; ++letter) {
    drives[letter] = root / std::string(1, letter);
    fs::create_directories(drives[letter]);
  }
  fs::create_directories(root / "home");
  return drives;
}

// Directory of a drive letter below root, or of the home for ' '.
inline fs::path driveDirectory(const fs::path& root, char drive) {
  return drive == ' ' ? root / "home" : root / std::string(1, drive);
}

inline std::string readWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeWholeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support

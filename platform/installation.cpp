/*
 * Finds the program's own folder and searches it and its installation prefix for the distribution
 * files, the default configuration and the stored checksum. A folder counts as holding the
 * distribution when a file named BATCH exists in it. The lookups take the program's location as an
 * argument; only programDirectory and programFilesUnchanged ask /proc for it.
 */
#include "platform/installation.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "platform/posix_file_system.h"

namespace platform {
namespace fs = std::filesystem;

fs::path programDirectory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the working directory stands in for the program's folder.
  return ec ? fs::current_path() : exe.parent_path();
}

namespace {

// Where files installed with the program lie: beside it, or in the data
// directory of its installation prefix.
std::vector<fs::path> installedDirectories(const fs::path& programDir) {
  return {programDir, programDir / ".." / "share" / "belegix"};
}

}  // namespace

fs::path distributionDirectory(const fs::path& workingDirectory, const fs::path& programDir) {
  if (PosixFileSystem(workingDirectory).exists("BATCH")) return workingDirectory;
  // The order decides: files beside the program win over those in the prefix. The path is
  // normalized because the second candidate contains "..".
  for (const fs::path& directory : installedDirectories(programDir))
    if (PosixFileSystem(directory).exists("BATCH")) return directory.lexically_normal();
  return workingDirectory;
}

fs::path installationDataDirectory(const fs::path& programDir) {
  const fs::path data = (programDir / ".." / "share" / "belegix").lexically_normal();
  return PosixFileSystem(data).exists("BATCH") ? data : fs::path();
}

PosixFileSystem launcherFiles(const fs::path& distribution) {
  const PosixFileSystem fromEnvironment = PosixFileSystem::fromEnvironment();
  std::map<char, fs::path> drives;
  // Only the drive mappings are taken over from the environment; its home directory is replaced by
  // the distribution folder.
  for (char letter = 'A'; letter <= 'F'; ++letter) drives[letter] = fromEnvironment.driveDirectory(letter);
  return PosixFileSystem(distribution, drives);
}

bool provideDefaultConfiguration(const fs::path& home, const fs::path& programDir) {
  PosixFileSystem files(home);
  if (files.exists("FORM.CON")) return false;
  for (const fs::path& directory : installedDirectories(programDir)) {
    PosixFileSystem installed(directory);
    if (!installed.exists("FORM.CON")) continue;
    const fs::path source = installed.resolve("FORM.CON");
    // Compares the directories themselves, not their spelling, so a home reached through a
    // symbolic link still counts as the same place and nothing is copied onto itself.
    if (fs::equivalent(source.parent_path(), home)) return false;
    // The copy is made under a temporary name in the same directory and then renamed, so FORM.CON
    // never appears half written. A leftover temporary file is overwritten.
    const fs::path temporary = home / "FORM.CON.tmp";
    std::error_code ec;
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
    // Both steps report through ec, so the result is true only when copy and rename succeeded.
    if (!ec) fs::rename(temporary, home / "FORM.CON", ec);
    return !ec;
  }
  return false;
}

std::string fileChecksum(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::uint64_t hash = 14695981039346656037ull;
  char buffer[65536];
  // The last, shorter block makes read() fail but still has a count: 70000 bytes arrive as 65536,
  // then 4464, and the next count of 0 ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      // Without the cast, a byte above 127 could be sign-extended and change the upper bits of the
      // hash.
      hash ^= static_cast<unsigned char>(buffer[i]);
      hash *= 1099511628211ull;
    }
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

fs::path checksumFileOf(const fs::path& program) {
  // The suffix is added to the whole file name, so an existing extension stays.
  const std::string name = program.filename().string() + ".chk";
  fs::path beside = program.parent_path() / name;
  std::error_code ec;
  if (fs::exists(beside, ec)) return beside;
  const fs::path installed = program.parent_path() / ".." / "lib" / "belegix" / name;
  return fs::exists(installed, ec) ? installed.lexically_normal() : fs::path();
}

bool programFileUnchanged(const fs::path& program) {
  const fs::path checksumFile = checksumFileOf(program);
  if (checksumFile.empty()) return true;
  std::ifstream stored(checksumFile);
  std::string expected;
  if (!(stored >> expected)) return true;
  return fileChecksum(program) == expected;
}

bool programFilesUnchanged() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec || programFileUnchanged(exe);
}

}  // namespace platform

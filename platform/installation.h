#pragma once
// Where the program is installed, and the default FORM.CON that comes with it.
#include <filesystem>
#include <string>

#include "platform/posix_file_system.h"

namespace platform {

std::filesystem::path programDirectory();
// Copies the installed default FORM.CON into home when home has none (in
// any letter case). The default lies beside the executable or in
// ../share/belegix/ from it. True when a copy was made.
bool provideDefaultConfiguration(const std::filesystem::path& home, const std::filesystem::path& programDir);

// The distribution files the launcher prints and installs: the working
// directory when it is a distribution disk (it holds BATCH), else the ones
// installed with the program (beside it or in ../share/belegix/), else the
// working directory.
std::filesystem::path distributionDirectory(const std::filesystem::path& workingDirectory,
                                            const std::filesystem::path& programDir);
// The data directory of the installation a program lies in
// (../share/belegix/ from its directory, holding the distribution files);
// empty when the program is not installed (a build, a distribution folder).
std::filesystem::path installationDataDirectory(const std::filesystem::path& programDir);
// The launcher's files: names without a drive in the distribution
// directory, drives as BELEGIX_DRIVE_A..F say (unset: the working directory).
PosixFileSystem launcherFiles(const std::filesystem::path& distribution);

// FNV-1a checksum of a file's bytes, as 16 hex digits ("" if unreadable).
std::string fileChecksum(const std::filesystem::path& path);
// The checksum file of a program: NAME.chk beside it (a build, a copy on a
// drive), else in ../lib/belegix/ from it (an installation); empty if none.
std::filesystem::path checksumFileOf(const std::filesystem::path& program);
// False when the program's checksum file names another checksum than the
// program has now (no checksum file: true).
bool programFileUnchanged(const std::filesystem::path& program);
// The same for the running program.
bool programFilesUnchanged();

}  // namespace platform

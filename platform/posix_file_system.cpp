/*
 * Carries out file operations named in DOS style on real directories. The usual path of a call is
 * to turn its name into a machine path with resolve(), which finds existing entries in any letter
 * case, to check that the directory is there, and then to make the system calls and map errno to a
 * DosError. Nothing stays open between calls: each read or write opens and closes its file.
 * Renaming, copying and making or removing a directory sync the changed directory themselves,
 * while writeAt leaves syncing to flush and flushDirectory.
 */
#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/transfer.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// fdatasync of a file by its path: 0 or the errno.
int syncFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fdatasync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// fsync of a directory, so that the names made, renamed or removed in it
// stand after a power cut: 0 or the errno. A file system that cannot sync
// a directory (EINVAL) has nothing to sync.
int syncDirectory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

bool isDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

PosixFileSystem::PosixFileSystem(fs::path home, const std::map<char, fs::path>& drives) : home_(std::move(home)) {
  // Letters are kept in upper case, the form driveDirectory looks up. Given both 'a' and 'A', the
  // entry for 'a' stands, because the map hands it over last.
  for (auto& [letter, path] : drives) drives_[static_cast<char>(std::toupper(letter))] = path;
}

PosixFileSystem PosixFileSystem::fromEnvironment() {
  std::map<char, fs::path> drives;
  for (char letter = 'A'; letter <= 'F'; ++letter) {
    const std::string variable = std::string("BELEGIX_DRIVE_") + letter;
    if (const char* value = std::getenv(variable.c_str()); value && *value) drives[letter] = value;
  }
  return PosixFileSystem(fs::current_path(), drives);
}

fs::path PosixFileSystem::driveDirectory(char drive) const {
  auto it = drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(drive))));
  // A letter without a directory of its own lies in home_, so names on it reach the same files as
  // names without a drive.
  return it == drives_.end() ? home_ : it->second;
}

namespace {

// NAME inside directory, found in any letter case; as written when none.
fs::path findIn(const fs::path& directory, const std::string& name) {
  std::error_code ec;
  // The exact spelling wins before any search. An empty name comes back as the directory with a
  // trailing separator, so parent_path() still gives the directory.
  if (name.empty() || fs::exists(directory / name, ec)) return directory / name;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (sameNameIgnoringCase(candidate, name)) return it->path();
  }
  return directory / name;
}

}  // namespace

fs::path PosixFileSystem::resolve(std::string_view dosName) const {
  const DosPath parts = splitDosName(dosName);
  fs::path directory = parts.drive == ' ' ? home_ : driveDirectory(parts.drive);
  // Each step searches inside the directory found by the step before. A missing one stays as
  // written, so the result is then a path that does not exist, and the callers' check of the
  // parent finds that out.
  for (const auto& part : parts.directories) directory = findIn(directory, part);
  return findIn(directory, parts.name);
}

DosError PosixFileSystem::errorFor(int error, const fs::path& path) {
  // Only EACCES needs to know whether the directory can be written, so access() is asked for that
  // error alone. error comes by value, because access() may change errno.
  return dosErrorFromErrno(error, error != EACCES || ::access(path.parent_path().c_str(), W_OK) == 0);
}

// A missing drive directory is a drive that is not ready (the user may
// mount it); a missing directory on a ready drive just means nothing is there.
DosError PosixFileSystem::missingDirectoryError(std::string_view dosName) const {
  const bool onDrive = dosName.size() >= 2 && dosName[1] == ':';
  return isDirectory(onDrive ? driveDirectory(dosName[0]) : home_) ? DosError::other : DosError::driveNotReady;
}

// On success the caller owns fd and must close it; on failure no descriptor is left open.
FileResult PosixFileSystem::openFile(std::string_view dosName, bool forWriting, int& fd) {
  const fs::path path = resolve(dosName);
  // Checked before opening, since open gives ENOENT both for a missing file and for a missing
  // directory, and only the file may be created.
  if (!isDirectory(path.parent_path())) return {missingDirectoryError(dosName), 0};
  fd = ::open(path.c_str(), forWriting ? O_WRONLY | O_CLOEXEC : O_RDONLY | O_CLOEXEC);
  // Only a write makes a missing file; reading never does. The umask
  // decides who else may write it (users sharing a drive).
  if (fd < 0 && errno == ENOENT && !forWriting) return {DosError::other, 0};
  if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return {errorFor(errno, path), 0};
  return {};
}

FileResult PosixFileSystem::readAt(std::string_view dosName, std::uint64_t offset, std::span<std::uint8_t> data) {
  int fd = -1;
  if (auto opened = openFile(dosName, false, fd); !opened.ok()) return opened;
  const Transferred read = transfer(data.size(), [&](std::size_t done) {
    return ::pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
  });
  ::close(fd);
  // A short read reports both: in a file of 100 bytes, 50 bytes wanted at offset 80 give count 20
  // and DosError::other.
  FileResult result{DosError::none, read.count};
  if (read.error != 0) result.error = dosErrorFromErrno(read.error);
  if (read.ended) result.error = DosError::other;  // past the end of the file
  return result;
}

FileResult PosixFileSystem::writeAt(std::string_view dosName, std::uint64_t offset, std::span<const std::uint8_t> data) {
  int fd = -1;
  if (auto opened = openFile(dosName, true, fd); !opened.ok()) return opened;
  const Transferred written = transfer(data.size(), [&](std::size_t done) {
    return ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
  });
  FileResult result{DosError::none, written.count};
  if (written.writeError() != 0) result.error = dosErrorFromErrno(written.writeError());
  // Some file systems report a failed write only at close. An earlier error is kept.
  if (::close(fd) != 0 && result.ok()) result.error = dosErrorFromErrno(errno);
  return result;
}

FileResult PosixFileSystem::length(std::string_view dosName, std::uint64_t& bytes) {
  int fd = -1;
  if (auto opened = openFile(dosName, false, fd); !opened.ok()) {
    // This code also covers a missing directory on a ready drive, so a file named there has length
    // 0 too; a drive not ready remains a failure.
    if (opened.error != DosError::other) return opened;
    bytes = 0;  // a missing file is empty
    return {};
  }
  const off_t end = ::lseek(fd, 0, SEEK_END);
  ::close(fd);
  if (end < 0) return {DosError::other, 0};
  bytes = static_cast<std::uint64_t>(end);
  return {};
}

bool PosixFileSystem::exists(std::string_view dosName) const {
  std::error_code ec;
  return fs::is_regular_file(resolve(dosName), ec);
}

FileResult PosixFileSystem::remove(std::string_view dosName) {
  const fs::path path = resolve(dosName);
  if (!isDirectory(path.parent_path())) return {missingDirectoryError(dosName), 0};
  if (::unlink(path.c_str()) != 0) return {errno == ENOENT ? DosError::other : errorFor(errno, path), 0};
  return {};
}

FileResult PosixFileSystem::rename(std::string_view from, std::string_view to) {
  const fs::path source = resolve(from);
  if (!isDirectory(source.parent_path())) return {missingDirectoryError(from), 0};
  fs::path target = resolve(to);
  // The bytes first: a name that reaches the disk before them would stand
  // over whatever the disk held.
  if (const int error = syncFile(source); error != 0) return {error == ENOENT ? DosError::other : errorFor(error, source), 0};
  if (::rename(source.c_str(), target.c_str()) != 0) {
    // Kept at once, because errorFor calls access(), which may change errno, and the error may be
    // mapped twice.
    const int error = errno;
    if (error == ENOENT) return {DosError::other, 0};
    // Both directories change: either one that cannot be written is a
    // write-protected diskette.
    const DosError code = errorFor(error, source);
    return {code == DosError::locked ? errorFor(error, target) : code, 0};
  }
  // The target's directory comes first, so the new name is on disk before the old one's removal is
  // forced there. Within one directory a single sync does, hence the break.
  for (const fs::path& directory : {target.parent_path(), source.parent_path()}) {
    if (const int error = syncDirectory(directory); error != 0) return {errorFor(error, directory), 0};
    if (directory == source.parent_path()) break;
  }
  return {};
}

FileResult PosixFileSystem::flush(std::string_view dosName) {
  const fs::path path = resolve(dosName);
  if (!isDirectory(path.parent_path())) return {missingDirectoryError(dosName), 0};
  const int error = syncFile(path);
  if (error != 0) return {error == ENOENT ? DosError::other : errorFor(error, path), 0};
  return {};
}

FileResult PosixFileSystem::flushDirectory(std::string_view dosName) {
  const fs::path directory = resolve(dosName).parent_path();
  if (!isDirectory(directory)) return {missingDirectoryError(dosName), 0};
  if (const int error = syncDirectory(directory); error != 0) return {errorFor(error, directory), 0};
  return {};
}

FileResult PosixFileSystem::freeSpace(char drive, std::uint64_t& bytes) {
  struct statvfs info {};
  if (::statvfs(driveDirectory(drive).c_str(), &info) != 0) return {dosErrorFromErrno(errno), 0};
  // Widened before multiplying, so the product has 64 bits: 1000 free blocks of 4096 bytes give
  // 4096000. f_bavail leaves out blocks reserved for privileged users.
  bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  return {};
}

FileResult PosixFileSystem::list(char drive, std::string_view pattern, std::vector<std::string>& names) {
  const fs::path directory = driveDirectory(drive);
  if (!isDirectory(directory)) return {DosError::driveNotReady, 0};
  std::error_code ec;
  names.clear();
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && matchesPattern(name, pattern)) names.push_back(name);
  }
  if (ec) return {dosErrorFromErrno(ec.value()), 0};
  // No match is still a success with count 0, unlike in removeMatching.
  return {DosError::none, names.size()};
}

FileResult PosixFileSystem::makeDirectory(std::string_view dosName) {
  const fs::path path = resolve(dosName);
  if (!isDirectory(path.parent_path())) return {missingDirectoryError(dosName), 0};
  if (::mkdir(path.c_str(), 0777) != 0) return {errno == EEXIST ? DosError::other : errorFor(errno, path), 0};
  if (const int error = syncDirectory(path.parent_path()); error != 0) return {errorFor(error, path), 0};
  return {};
}

FileResult PosixFileSystem::removeDirectory(std::string_view dosName) {
  const fs::path path = resolve(dosName);
  if (!isDirectory(path.parent_path())) return {missingDirectoryError(dosName), 0};
  if (::rmdir(path.c_str()) != 0) {
    // POSIX lets rmdir report a directory with entries as ENOTEMPTY or EEXIST, so both are listed.
    const bool nothingToDo = errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR;
    return {nothingToDo ? DosError::other : errorFor(errno, path), 0};
  }
  if (const int error = syncDirectory(path.parent_path()); error != 0) return {errorFor(error, path), 0};
  return {};
}

FileResult PosixFileSystem::copyFile(const fs::path& source, std::string_view to) {
  const fs::path target = resolve(to);
  if (!isDirectory(target.parent_path())) return {missingDirectoryError(to), 0};
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return {errno == ENOENT ? DosError::other : dosErrorFromErrno(errno), 0};
  struct stat info {};
  // A directory can be opened for reading as well, so the type is checked on the open descriptor.
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return {DosError::other, 0};
  }
  const fs::path temporary = target.parent_path() / (target.filename().string() + ".$$$");
  // The copy's access rights come from the umask, as those of any file the
  // user makes (a read-only source would close it to the drive's other
  // users); only whether it may be run comes from the source. A leftover
  // temporary file is made anew, so its old rights do not stay either.
  const mode_t mode = (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 ? 0777 : 0666;
  ::unlink(temporary.c_str());
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return {errorFor(error, temporary), 0};
  }
  FileResult result;
  std::uint8_t buffer[65536];
  // The piece that reaches the end is still written: 150000 bytes go as 65536, 65536 and 18928,
  // the last with ended set.
  for (bool atEnd = false; !atEnd && result.ok();) {
    const Transferred got =
        transfer(sizeof buffer, [&](std::size_t done) { return ::read(in, buffer + done, sizeof buffer - done); });
    atEnd = got.ended;
    const int error = got.error != 0 ? got.error : writeAll(out, std::span(buffer, got.count));
    if (error != 0) result.error = dosErrorFromErrno(error);
    if (result.ok()) result.count += got.count;
  }
  ::close(in);
  // Synced before the rename, so the target's name does not lead to a copy whose bytes are not on
  // disk yet.
  if (result.ok() && ::fdatasync(out) != 0) result.error = dosErrorFromErrno(errno);
  if (::close(out) != 0 && result.ok()) result.error = dosErrorFromErrno(errno);
  if (result.ok() && ::rename(temporary.c_str(), target.c_str()) != 0) result.error = errorFor(errno, target);
  if (result.ok())
    if (const int error = syncDirectory(target.parent_path()); error != 0) result.error = errorFor(error, target);
  // When only the directory sync failed, the rename has already taken the temporary name away, so
  // this finds nothing and the target stays replaced.
  if (!result.ok()) ::unlink(temporary.c_str());
  return result;
}

FileResult PosixFileSystem::removeMatching(std::string_view dosPattern) {
  // Without a separator split is npos, and split + 1 wraps to 0, so the directory part is empty
  // and the pattern is the whole text. For "A:\TMP\*.DAT" split is 6 and the pattern "*.DAT".
  const auto split = dosPattern.find_last_of(":\\");
  const std::string_view pattern = split == std::string_view::npos ? dosPattern : dosPattern.substr(split + 1);
  // The dot stands in for a file name so that resolve() walks the directories; parent_path() takes
  // it off again.
  const fs::path directory = resolve(std::string(dosPattern.substr(0, split + 1)) + ".").parent_path();
  if (!isDirectory(directory)) return {missingDirectoryError(dosPattern), 0};
  std::error_code ec;
  // Gathered first, so that nothing is removed from the directory while it is being listed.
  std::vector<fs::path> matches;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && matchesPattern(it->path().filename().string(), pattern))
      matches.push_back(it->path());
  if (ec) return {dosErrorFromErrno(ec.value()), 0};
  FileResult result;
  for (const auto& path : matches) {
    // A file already gone counts as removed. Another failure stops here and reports how many went
    // before it.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return {errorFor(errno, path), result.count};
    ++result.count;
  }
  if (matches.empty()) result.error = DosError::other;
  return result;
}

}  // namespace platform

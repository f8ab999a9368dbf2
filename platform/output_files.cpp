/*
 * Reads and replaces whole files through POSIX calls, and numbers print jobs by the names already
 * in a directory. Failures travel as errno values rather than exceptions, with 0 for success.
 * replaceFile fills a temporary file through writeAll and renames it only once it is written,
 * synced and closed. nextJobNumber parses the same name layout that jobFilePrefix prints, so the
 * two have to change together.
 */
#include "platform/output_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {
namespace {

// write may take fewer bytes than asked, so the span shrinks by what was taken until it is empty;
// empty input returns 0 without a call.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

bool isDigits(const std::string& text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

WholeFile readWholeFile(const std::string& path) {
  WholeFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {errno, {}};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {EISDIR, {}};
  }
  std::uint8_t block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      file.error = errno;
      break;
    }
    if (got == 0) break;
    file.bytes.insert(file.bytes.end(), block, block + got);
  }
  ::close(fd);
  // A read that fails halfway returns no partial content.
  if (file.error) file.bytes.clear();
  return file;
}

int replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string temporary = path + ".XXXXXX";
  // mkstemp replaces the X's in place and creates the file with access for the owner only, which
  // is why fchmod follows below.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno;
  int error = writeAll(fd, bytes);
  if (!error && ::fsync(fd) != 0) error = errno;
  // Print files are for the user to read, like any file the user makes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0666 & ~022 = 0644.
  if (!error && ::fchmod(fd, 0666 & ~mask) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) ::unlink(temporary.c_str());
  return error;
}

int checkOutputDirectory(const std::string& dir) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}

int nextJobNumber(const std::string& dir) {
  int highest = 0;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
  if (!listing) return 1;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    // YYYYMMDD-HHMMSS-NNN-
    if (!isDigits(name, 0, 8) || name[8] != '-' || !isDigits(name, 9, 6) || name[15] != '-') continue;
    // The number starts at index 16 and takes at most nine digits (16 to 24), so stoi cannot
    // overflow an int. With a tenth digit name[25] is not '-', and the file is skipped.
    std::size_t end = 16;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9' && end < 25) ++end;
    if (end == 16 || end >= name.size() || name[end] != '-') continue;
    highest = std::max(highest, std::stoi(name.substr(16, end - 16)));
  }
  return highest + 1;
}

std::string jobFilePrefix(std::time_t when, int number) {
  std::tm local {};
  ::localtime_r(&when, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d-", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, number);
  return text;
}

}  // namespace platform

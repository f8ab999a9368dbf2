#include "platform/outside_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/file_system.h"

namespace platform {
namespace {

std::string reason() { return std::strerror(errno); }

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return Identity{status.st_dev, status.st_ino};
}

std::filesystem::path directoryOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

std::string readOutsideFile(const std::string& path, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return reason();
  content.clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string why = reason();
      ::close(fd);
      return why;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return "";
}

std::string writeOutsideFile(const std::string& path, std::string_view content) {
  const std::string temporary = path + ".tmp~";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return reason();
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      const std::string why = reason();
      ::close(fd);
      ::unlink(temporary.c_str());
      return why;
    }
    done += static_cast<std::size_t>(wrote);
  }
  const bool synced = ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = reason();
    ::unlink(temporary.c_str());
    return why;
  }
  return "";
}

bool reachesOneOf(const std::string& path, std::span<const std::filesystem::path> files) {
  const std::filesystem::path target(path);
  const auto file = identityOf(target);
  const auto directory = identityOf(directoryOf(target));
  for (const auto& own : files) {
    if (file && file == identityOf(own)) return true;
    if (directory && sameNameIgnoringCase(target.filename().string(), own.filename().string()) &&
        directory == identityOf(directoryOf(own)))
      return true;
  }
  return false;
}

}  // namespace platform

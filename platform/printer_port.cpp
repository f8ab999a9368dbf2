#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

int openPath(const std::string& path) {
  // A missing device is a printer switched off or unplugged; a file of
  // that name in its place would swallow the output.
  const bool device = path.starts_with("/dev/");
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (device ? 0 : O_CREAT);
  // A named pipe nobody reads would hold the open for good: that printer
  // is not ready. Once open it is written like any device.
  struct stat info {};
  const bool namedPipe = ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  const int fd = ::open(path.c_str(), flags | (namedPipe ? O_NONBLOCK : 0), 0644);
  if (fd >= 0 && namedPipe) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

PrinterPort::PrinterPort(std::string target) : target_(std::move(target)) {}

PrinterPort::~PrinterPort() { closePath(); }

PrinterResult PrinterPort::send(std::span<const std::uint8_t> bytes) {
  if (isCommand()) {
    run_.insert(run_.end(), bytes.begin(), bytes.end());
    return {DosError::none, bytes.size()};
  }
  return writeToPath(bytes);
}

PrinterResult PrinterPort::writeToPath(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) fd_ = openPath(target_);
  if (fd_ < 0) return {DosError::printerNotReady, 0};
  PrinterResult result;
  while (result.count < bytes.size()) {
    const ssize_t put = ::write(fd_, bytes.data() + result.count, bytes.size() - result.count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // The device may come back as another file (a replugged printer):
      // open it afresh when the rest is sent again.
      closePath();
      result.error = DosError::printerNotReady;
      break;
    }
    result.count += static_cast<std::size_t>(put);
  }
  return result;
}

void PrinterPort::closePath() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

PrinterResult PrinterPort::endJob() {
  if (isCommand()) return runCommand();
  closePath();
  return {};
}

void PrinterPort::abandonJob() {
  run_.clear();
  closePath();
}

PrinterResult PrinterPort::runCommand() {
  if (run_.empty()) return {};
  // The command is the user's own printer setting, run through the shell on
  // purpose (as a print filter line would be).
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {DosError::printerNotReady, 0};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return {DosError::printerNotReady, 0};
  }
  if (child == 0) {
    // The program itself ignores SIGPIPE; the command is to see a closed
    // pipe the way it would when started from a shell.
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(pipeFds[0], STDIN_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    ::execl("/bin/sh", "sh", "-c", target_.c_str() + 1, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[0]);
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  // A command that stops reading early decides by its exit status alone.
  std::size_t done = 0;
  while (done < run_.size()) {
    const ssize_t put = ::write(pipeFds[1], run_.data() + done, run_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  ::close(pipeFds[1]);
  ::sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {DosError::printerNotReady, 0};
  run_.clear();
  return {};
}

}  // namespace platform

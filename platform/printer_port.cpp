#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/transfer.h"

namespace platform {

namespace {

int openPath(const std::string& path) {
  // A missing device is a printer switched off or unplugged; a file of
  // that name in its place would swallow the output.
  const bool device = path.starts_with("/dev/");
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (device ? 0 : O_CREAT);
  // Non-blocking: a named pipe nobody reads fails the open instead of
  // holding it for good, and a device that stops taking bytes is noticed.
  return ::open(path.c_str(), flags | O_NONBLOCK, 0644);
}

}  // namespace

PrinterPort::PrinterPort(std::string target, std::chrono::milliseconds stallLimit, WaitClock& clock)
    : target_(std::move(target)), stallLimit_(stallLimit), clock_(clock) {}

PrinterPort::~PrinterPort() {
  if (!isCommand() && !run_.empty()) writeToPath();
  closePath();
}

PrinterResult PrinterPort::send(std::span<const std::uint8_t> bytes) {
  run_.insert(run_.end(), bytes.begin(), bytes.end());
  if (!isCommand() && run_.size() >= kChunkBytes) {
    if (const auto written = writeToPath(); !written.ok()) return {written.error, bytes.size()};
  }
  return {DosError::none, bytes.size()};
}

PrinterResult PrinterPort::flush() {
  if (isCommand()) return {};
  return writeToPath();
}

PrinterResult PrinterPort::writeToPath() {
  if (run_.empty()) return {};
  if (fd_ < 0) fd_ = openPath(target_);
  if (fd_ < 0) return {DosError::printerNotReady, 0};
  auto lastProgress = clock_.now();
  // One write that waits while the device takes nothing, up to the stall
  // limit since it last took a byte.
  const auto writeOnce = [&](std::size_t done) -> ssize_t {
    for (;;) {
      const ssize_t put = ::write(fd_, run_.data() + done, run_.size() - done);
      if (put > 0) lastProgress = clock_.now();
      if (put >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return put;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(stallLimit_ - (clock_.now() - lastProgress));
      if (left.count() <= 0) return 0;  // stalled: takes no more
      clock_.waitUntilWritable(fd_, left);
    }
  };
  const Transferred written = transfer(run_.size(), writeOnce);
  PrinterResult result{DosError::none, written.count};
  if (written.count < run_.size()) {
    // Not ready. The device may come back as another file (a replugged
    // printer): it is opened afresh for the rest.
    closePath();
    result.error = DosError::printerNotReady;
  }
  run_.erase(run_.begin(), run_.begin() + static_cast<std::ptrdiff_t>(result.count));
  return result;
}

void PrinterPort::closePath() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

PrinterResult PrinterPort::endJob() {
  if (isCommand()) return runCommand();
  if (const auto written = writeToPath(); !written.ok()) return written;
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
  (void)writeAll(pipeFds[1], run_);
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

#pragma once
// Real processes for tests of what several users do at once: work runs in a
// forked child whose exit status is work's result, and one-way signals
// through pipes let children start together or tell the parent they are
// ready.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace testing_support {

// A one-shot signal from one side of a fork to the other.
class PipeSignal {
 public:
  PipeSignal() {
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe failed");
  }
  ~PipeSignal() {
    closeEnd(fds_[0]);
    closeEnd(fds_[1]);
  }
  PipeSignal(const PipeSignal&) = delete;
  PipeSignal& operator=(const PipeSignal&) = delete;

  // The sender's side: one byte for each waiter.
  void send(int waiters = 1) {
    const char byte = 1;
    for (int i = 0; i < waiters; ++i)
      if (::write(fds_[1], &byte, 1) != 1) throw std::runtime_error("pipe write failed");
  }
  // Waits for one byte of send(); false when every sender went without.
  bool wait() {
    closeEnd(fds_[1]);
    char byte = 0;
    return ::read(fds_[0], &byte, 1) == 1;
  }

 private:
  static void closeEnd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fds_[2] = {-1, -1};
};

class ChildProcess {
 public:
  explicit ChildProcess(const std::function<int()>& work) {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      int status = 99;
      try {
        status = work();
      } catch (...) {
        status = 98;
      }
      ::_exit(status);
    }
  }
  ~ChildProcess() {
    if (pid_ > 0 && !finished_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit status, or 128 + the signal that ended the child.
  int wait() {
    if (!finished_) {
      int raw = 0;
      while (::waitpid(pid_, &raw, 0) < 0) {
      }
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      finished_ = true;
    }
    return status_;
  }
  void kill(int signal) { ::kill(pid_, signal); }

 private:
  pid_t pid_ = -1;
  bool finished_ = false;
  int status_ = -1;
};

}  // namespace testing_support

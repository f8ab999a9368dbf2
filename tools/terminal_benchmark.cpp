// Measures what the terminal console sends: the bytes of drawing the start
// menu on a cleared screen and of redrawing the identical menu, and the time
// from starting belegix to its first drawn menu.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/startup/start_menu.h"
#include "platform/posix_file_system.h"
#include "platform/terminal_console.h"

extern char** environ;

namespace {

std::string drain(int master, int waitMs) {
  std::string bytes;
  char buffer[4096];
  pollfd fd{master, POLLIN, 0};
  while (::poll(&fd, 1, waitMs) > 0) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

int openTerminal(int& slave) {
  int master = -1;
  winsize size{25, 80, 0, 0};
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    std::exit(1);
  }
  return master;
}

void measureBytes() {
  int slave = -1;
  const int master = openTerminal(slave);
  std::FILE* terminal = ::fdopen(slave, "r+");
  platform::TerminalConsole console(terminal, terminal);
  drain(master, 50);  // terminal set-up
  platform::PosixFileSystem dos(std::filesystem::temp_directory_path());
  platform::CapturingPrinter printer;
  frame::ProgramState state(console, dos, printer);
  state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
  state.screen.setColours(7, 1);
  state.screen.clear();
  console.flush();
  drain(master, 50);
  frame::drawStartMenu(state);
  console.flush();
  const std::size_t first = drain(master, 50).size();
  frame::drawStartMenu(state);
  console.flush();
  const std::size_t again = drain(master, 50).size();
  std::printf("start menu from a cleared screen: %zu bytes\n", first);
  std::printf("identical menu drawn again:      %zu bytes\n", again);
  console.close();
  drain(master, 20);
  ::close(master);
}

void measureStartUp(const char* binary, int runs) {
  std::vector<double> times;
  const auto home = std::filesystem::temp_directory_path() / "belegix-benchmark-home";
  std::filesystem::create_directories(home);
  for (int run = 0; run < runs; ++run) {
    int slave = -1;
    const int master = openTerminal(slave);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, slave, fd);
    posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    char* argv[] = {const_cast<char*>(binary), nullptr};
    if (posix_spawn(&child, binary, &actions, nullptr, argv, environ) != 0) {
      std::perror("posix_spawn");
      std::exit(1);
    }
    std::string seen;
    char buffer[4096];
    pollfd fd{master, POLLIN, 0};
    while (seen.find("Bitte w") == std::string::npos && ::poll(&fd, 1, 2000) > 0) {
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(got));
    }
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ::kill(child, SIGTERM);
    drain(master, 30);
    ::waitpid(child, nullptr, 0);
    ::close(slave);
    ::close(master);
    posix_spawn_file_actions_destroy(&actions);
  }
  std::sort(times.begin(), times.end());
  std::printf("start-up to the first drawn menu: median %.2f ms, min %.2f ms, max %.2f ms (%d runs)\n",
              times[times.size() / 2], times.front(), times.back(), runs);
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("TERM", "xterm-256color", 0);
  measureBytes();
  if (argc > 1) measureStartUp(argv[1], argc > 2 ? std::atoi(argv[2]) : 30);
  return 0;
}

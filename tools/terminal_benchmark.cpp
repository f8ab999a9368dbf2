// Measures what belegix sends to its terminal: it runs the program in a
// pseudo terminal of 80 x 25 over a copy of the distribution folder and
// counts the bytes of each step until the output has been quiet a while.
//   terminal_benchmark BELEGIX DIST_DIRECTORY [RUNS]
// Steps: the start menu's first draw, the same menu drawn again (an unused
// key), then in the designer of the sample invoice: two typed characters,
// one cursor step, one page down that scrolls the view and the change to
// the form's second page (a blank one added to the copy). RUNS > 0 also
// times the start-up to the first drawn menu.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kQuietMs = 250;

struct Child {
  pid_t pid = 0;
  int master = -1;
};

Child spawnInTerminal(const char* binary, const fs::path& home) {
  int master = -1;
  int slave = -1;
  winsize size{25, 80, 0, 0};
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    std::exit(1);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, slave, fd);
  posix_spawn_file_actions_addclose(&actions, master);
  posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  Child child;
  char* argv[] = {const_cast<char*>(binary), nullptr};
  if (posix_spawn(&child.pid, binary, &actions, &attributes, argv, environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(slave);
  child.master = master;
  return child;
}

void stop(Child& child) {
  ::kill(child.pid, SIGTERM);
  pollfd fd{child.master, POLLIN, 0};
  char buffer[4096];
  while (::poll(&fd, 1, 30) > 0 && ::read(child.master, buffer, sizeof buffer) > 0) {
  }
  ::waitpid(child.pid, nullptr, 0);
  ::close(child.master);
}

// Everything the program sends until it has been quiet for quietMs.
std::string drain(int master, int quietMs = kQuietMs) {
  std::string bytes;
  char buffer[4096];
  pollfd fd{master, POLLIN, 0};
  while (::poll(&fd, 1, quietMs) > 0) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

std::string type(const Child& child, const std::string& keys) {
  if (::write(child.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    std::perror("write");
    std::exit(1);
  }
  return drain(child.master);
}

// The sample invoice gets a second, blank page, so that a change between the
// form's pages can be measured: the page count in the header (offset 24)
// goes up by one and the layout file grows by one page of blanks.
void addBlankPage(const fs::path& header, const fs::path& layout) {
  std::FILE* file = std::fopen(header.c_str(), "r+b");
  char grid[4] = {};
  char pages = 0;
  if (!file || std::fseek(file, 24, SEEK_SET) != 0 || std::fread(&pages, 1, 1, file) != 1 ||
      std::fseek(file, 39, SEEK_SET) != 0 || std::fread(grid, 1, 4, file) != 4) {
    std::fputs("cannot read the sample invoice's header\n", stderr);
    std::exit(1);
  }
  const int rows = std::atoi(std::string(grid, 2).c_str());
  const int columns = std::atoi(std::string(grid + 2, 2).c_str());
  pages = static_cast<char>(pages + 1);
  if (std::fseek(file, 24, SEEK_SET) != 0 || std::fwrite(&pages, 1, 1, file) != 1 || std::fclose(file) != 0) {
    std::fputs("cannot write the sample invoice's header\n", stderr);
    std::exit(1);
  }
  std::FILE* text = std::fopen(layout.c_str(), "ab");
  const std::string blankPage(static_cast<std::size_t>(rows * columns), ' ');
  if (!text || std::fwrite(blankPage.data(), 1, blankPage.size(), text) != blankPage.size() || std::fclose(text) != 0) {
    std::fputs("cannot extend the sample invoice's layout\n", stderr);
    std::exit(1);
  }
}

fs::path homeFrom(const fs::path& dist) {
  fs::path home = fs::temp_directory_path() / ("belegix-benchmark-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  for (const auto& entry : fs::directory_iterator(dist)) fs::copy_file(entry.path(), home / entry.path().filename());
  addBlankPage(home / "RECHN1.DAT", home / "RECHN1.TXT");
  return home;
}

void report(const char* step, const std::string& bytes) { std::printf("%-34s %6zu bytes\n", step, bytes.size()); }

void measureSteps(const char* binary, const fs::path& home) {
  Child child = spawnInTerminal(binary, home);
  report("start menu, first draw:", drain(child.master, 500));
  report("start menu, unchanged redraw:", type(child, "x"));
  // Item 3 on drive A, form 1, straight to the design.
  type(child, "3");
  type(child, "a");
  type(child, "1\r");
  const std::string designer = type(child, "2");
  if (designer.find("F1=HILFE") == std::string::npos) std::fputs("warning: designer not reached\n", stderr);
  const std::string first = type(child, "X");
  report("designer, first typed character:", first);
  const std::string typed = type(child, "Y");
  report("designer, next typed character:", typed);
  report("designer, cursor step:", type(child, "\x1b[C"));
  type(child, "\x1b[6~");  // the cursor goes to the view's last row
  report("designer, page down (scrolls):", type(child, "\x1b[6~"));
  // The first Ctrl+PgDn goes to the page's last row, the second push leaves
  // the page and draws the next one.
  report("designer, Ctrl+PgDn to the page's end:", type(child, "\x1b[6;5~"));
  report("designer, page change (Ctrl+PgDn):", type(child, "\x1b[6;5~"));
  stop(child);
}

void measureStartUp(const char* binary, const fs::path& home, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    Child child = spawnInTerminal(binary, home);
    std::string seen;
    char buffer[4096];
    pollfd fd{child.master, POLLIN, 0};
    while (seen.find("Bitte w") == std::string::npos && ::poll(&fd, 1, 2000) > 0) {
      const ssize_t got = ::read(child.master, buffer, sizeof buffer);
      if (got <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(got));
    }
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    stop(child);
  }
  std::sort(times.begin(), times.end());
  std::printf("start-up to the first drawn menu: median %.2f ms, min %.2f ms, max %.2f ms (%d runs)\n",
              times[times.size() / 2], times.front(), times.back(), runs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: terminal_benchmark BELEGIX DIST_DIRECTORY [RUNS]\n", stderr);
    return 2;
  }
  ::setenv("TERM", "xterm-256color", 1);
  ::setenv("LANG", "C.UTF-8", 1);
  ::unsetenv("NO_COLOR");
  ::unsetenv("BELEGIX_DISPLAY");
  const std::string binary = fs::absolute(argv[1]).string();
  const fs::path home = homeFrom(argv[2]);
  ::setenv("BELEGIX_DRIVE_A", home.c_str(), 1);
  measureSteps(binary.c_str(), home);
  if (argc > 3 && std::atoi(argv[3]) > 0) measureStartUp(binary.c_str(), home, std::atoi(argv[3]));
  fs::remove_all(home);
  return 0;
}

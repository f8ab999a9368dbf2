#pragma once
// Runs a program in its own tmux server and pane, types into it and reads
// the pane back.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string run(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
    ::pclose(pipe);
  }
  return output;
}

class TmuxSession {
 public:
  // command runs in directory with the given environment assignments.
  TmuxSession(const std::string& command, const std::filesystem::path& directory, const std::string& environment = "",
              int width = 80, int height = 25) {
    static int counter = 0;
    socket_ = "belegix-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    config_ = std::filesystem::temp_directory_path() / (socket_ + ".conf");
    std::ofstream(config_) << "set -g default-terminal tmux-256color\nset -g escape-time 10\n"
                              "set -g status off\n";
    // A shell stays in the pane after the program, so that the terminal's
    // state can be read once it has ended. A sanitizer build's leak check
    // hangs in a process whose terminal went away with the server, and such
    // a process spins on: leaks are the unit tests' business, not these.
    const std::string inner = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 " + environment + " " +
                              command + "; echo \"EXIT=$?\"; exec sleep 600";
    run(tmux() + " -f " + quoted(config_.string()) + " new-session -d -x " + std::to_string(width) + " -y " +
        std::to_string(height) + " -c " + quoted(directory.string()) + " " + quoted("sh -c " + quoted(inner)));
  }
  ~TmuxSession() {
    run(tmux() + " kill-server 2>/dev/null");
    std::error_code ec;
    std::filesystem::remove(config_, ec);
  }

  void keys(const std::string& names) { run(tmux() + " send-keys -t 0 " + names); }
  void literal(const std::string& text) { run(tmux() + " send-keys -t 0 -l " + quoted(text)); }
  // The pane's rows, trailing blanks trimmed.
  std::vector<std::string> rows() const {
    std::vector<std::string> lines;
    std::string text = run(tmux() + " capture-pane -p -t 0");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
  std::string row(int number) const {
    const auto all = rows();
    return number >= 1 && number <= static_cast<int>(all.size()) ? all[number - 1] : std::string();
  }
  // One row with its SGR colour codes.
  std::string rowWithColours(int number) const {
    const std::string n = std::to_string(number - 1);
    return run(tmux() + " capture-pane -p -e -t 0 -S " + n + " -E " + n);
  }
  std::string format(const std::string& format) const {
    std::string value = run(tmux() + " display-message -p -t 0 " + quoted(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // True once the program has ended (the shell has printed its status).
  bool ended() const { return exitStatus() >= 0; }
  int exitStatus() const {
    for (const auto& line : rows())
      if (line.rfind("EXIT=", 0) == 0) return std::stoi(line.substr(5));
    return -1;
  }
  // The program's process (the child of the pane's shell).
  int pid() const {
    const std::string child = run("pgrep -P " + format("#{pane_pid}") + " | head -n 1");
    return child.empty() ? -1 : std::stoi(child);
  }
  void closePane() { run(tmux() + " kill-pane -t 0"); }
  void resize(int width, int height) {
    run(tmux() + " resize-window -t 0 -x " + std::to_string(width) + " -y " + std::to_string(height));
  }

  // Polls until the condition holds or the time is up.
  bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
  }
  bool waitForText(int rowNumber, const std::string& text, int milliseconds = 5000) const {
    return waitFor([&] { return row(rowNumber).find(text) != std::string::npos; }, milliseconds);
  }

 private:
  std::string tmux() const { return "tmux -L " + socket_; }
  std::string socket_;
  std::filesystem::path config_;
};

}  // namespace e2e

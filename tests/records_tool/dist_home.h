#pragma once
// The real belegix-daten over a copy of the distribution disk in a
// temporary home (drive A unset: the home serves as it), with stdout and
// stderr caught in files, or stderr on a pseudo-terminal.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace records_tool_test {

namespace fs = std::filesystem;

struct DatenRun {
  int status;
  std::string out;
  std::string err;
};

struct Home {
  testing_support::TempDirectory root;
  fs::path home = root.path() / "demo";

  Home() {
    fs::create_directories(home);
    for (const auto& entry : fs::directory_iterator(DIST_DIRECTORY))
      fs::copy(entry.path(), home / entry.path().filename());
  }
  // environment: more VARIABLE=value words for env; feeder: a shell
  // command whose output is the program's standard input.
  DatenRun daten(const std::string& args, const std::string& environment = "", const std::string& feeder = "") const {
    const fs::path out = root.path() / "out", err = root.path() / "err";
    const std::string command = "cd '" + home.string() + "' && " + (feeder.empty() ? "" : feeder + " | ") +
                                "env -u BELEGIX_DRIVE_A -u BELEGIX_PRINTER " + environment + " '" + DATEN_BINARY +
                                "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::readWholeFile(out),
            testing_support::readWholeFile(err)};
  }
  // As daten, with stderr a terminal (what it shows is err) and stdout
  // going nowhere.
  DatenRun datenOnTerminal(const std::vector<std::string>& args) const {
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) return {-1, "", "forkpty failed"};
    if (child == 0) {
      const int nowhere = ::open("/dev/null", O_WRONLY);
      if (nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0 || ::chdir(home.c_str()) != 0) ::_exit(97);
      ::unsetenv("BELEGIX_DRIVE_A");
      ::unsetenv("BELEGIX_PRINTER");
      std::vector<char*> argv{const_cast<char*>(DATEN_BINARY)};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(DATEN_BINARY, argv.data());
      ::_exit(96);
    }
    std::string shown;
    char buffer[4096];
    // The terminal reports an error once the child has closed its side.
    for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, std::size_t(got));
    ::close(terminal);
    int raw = 0;
    while (::waitpid(child, &raw, 0) < 0) {
    }
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", shown};
  }
};

}  // namespace records_tool_test

// Writes the FORM.CON that is shipped with the program into a directory:
//   make_form_con DIRECTORY
// An existing FORM.CON there is replaced.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "frame/configuration.h"
#include "frame/default_configuration.h"
#include "frame/machine.h"
#include "platform/headless_console.h"
#include "platform/posix_file_system.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_form_con DIRECTORY\n", stderr);
    return 2;
  }
  try {
    platform::HeadlessConsole console;  // a file error waits for no key: it ends the run
    platform::PosixFileSystem dos{std::filesystem::path(argv[1])};
    platform::CapturingPrinter printer;
    frame::Machine machine(console, dos, printer);
    const bool cleared =
        !machine.files.exists(frame::kConfigurationFile) || machine.files.remove(frame::kConfigurationFile).ok();
    std::uint64_t length = 0;
    if (!cleared || !frame::writeDefaultConfiguration(machine) ||
        !machine.files.length(frame::kConfigurationFile, length).ok() || length != 220) {
      std::fputs("make_form_con: FORM.CON not written\n", stderr);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_form_con: %s\n", error.what());
    return 1;
  }
  return 0;
}

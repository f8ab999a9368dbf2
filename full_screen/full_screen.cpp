/*
 * Builds the devices of a full-screen program, lends them to body and turns the way the run ends
 * into an exit status.
 */
#include "full_screen/full_screen.h"

#include <cstdio>
#include <exception>

#include "platform/print_calibration.h"

namespace full_screen {

int run(int argc, char** argv, const platform::ProgramTexts& texts,
        const std::function<platform::PosixFileSystem()>& openDrives, const std::function<void(const Devices&)>& body) {
  // An empty status means go on; any other value ends the run before a device is built.
  if (const auto status = platform::checkStart(argc, argv, texts, stdout, stderr)) return *status;
  auto dos = openDrives();
  const auto printer =
      printer_emulation::makePrinter(platform::printerTargetFromEnvironment(), platform::calibrationFromEnvironment());
  platform::PosixDriveLocks locks;
  locks.setWaitTime(platform::lockWaitFromEnvironment().value_or(platform::kDefaultLockWait));  // checked above
  try {
    platform::TerminalConsole console;
    try {
      // Devices mostly holds references to these locals, so body must not keep them after it
      // returns.
      body({console, dos, locks, *printer.sink, printer.virtualPrinter});
    } catch (const platform::TerminalClosed& closed) {
      // The console is closed before the return, which for signal 15 gives 143.
      console.close();
      return 128 + closed.signal;
    } catch (const platform::InputEnded& ended) {
      console.close();
      std::fprintf(stderr, "%s: %s\n", texts.name, ended.what());
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", texts.name, error.what());
    return 1;
  }
  return 0;
}

}  // namespace full_screen

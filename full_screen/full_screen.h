#pragma once
// The frame of both full-screen programs, belegix and start: the checks
// before the terminal opens, the drives, the locks of shared drives, the
// printer BELEGIX_PRINTER names, the terminal, and how the run ends.
#include <functional>

#include "platform/drive_locks.h"
#include "platform/posix_file_system.h"
#include "platform/printer_sink.h"
#include "platform/start_checks.h"
#include "platform/terminal_console.h"
#include "printer_emulation/virtual_printer.h"

namespace full_screen {

// What a program's body runs on.
struct Devices {
  platform::TerminalConsole& console;
  platform::PosixFileSystem& dos;
  platform::PosixDriveLocks& locks;  // waiting as BELEGIX_LOCK_WAIT says
  platform::PrinterSink& printer;
  // The printer, when it is a virtual target: the body connects it.
  printer_emulation::VirtualPrinter* virtualPrinter;
};

// Runs a full-screen program and gives its exit status. The checks come
// first and may end it (--help, --version, an unknown argument, an invalid
// setting, input that is no terminal); then the drives openDrives gives,
// the printer, the locks and the terminal, and body over them. 0 when body
// returns; 128 + the number of the signal that ended the terminal; 1, with
// "NAME: why" on stderr, when the terminal's input ended or the run failed.
int run(int argc, char** argv, const platform::ProgramTexts& texts,
        const std::function<platform::PosixFileSystem()>& openDrives, const std::function<void(const Devices&)>& body);

}  // namespace full_screen

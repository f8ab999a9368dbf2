/*
 * Joins the console, file system, printer port and drive locks into one machine whose device
 * failures are reported through the terminal's own reporter.
 */
#include "frame/machine.h"

namespace frame {

DeviceAccess::DeviceAccess(platform::FileSystem& dosIn, platform::PrinterSink& port, ErrorReporter& reporter,
                           platform::DriveLocks& locksIn)
    : dos(dosIn), locks(locksIn), errorPolicy(reporter), files(dosIn, errorPolicy), printer(port, errorPolicy) {}

Terminal::Terminal(platform::Console& consoleIn)
    : console(consoleIn),
      screen(consoleIn.screen()),
      displayKind(consoleIn.displayKind()),
      screenReporter(consoleIn, colours) {}

// screenReporter can be handed on here because Terminal is the first base and is complete before
// DeviceAccess is built.
Machine::Machine(platform::Console& consoleIn, platform::FileSystem& dosIn, platform::PrinterSink& port,
                 platform::DriveLocks& locksIn)
    : Terminal(consoleIn), DeviceAccess(dosIn, port, screenReporter, locksIn) {}

}  // namespace frame

/*
 * Binds the devices and builds the services over them in declaration order, so colours exists
 * before errorPolicy, and errorPolicy before files and printer.
 */
#include "frame/state.h"

namespace frame {

Machine::Machine(platform::Console& consoleIn, platform::FileSystem& dosIn, platform::PrinterSink& port,
                 platform::DriveLocks& locksIn)
    : console(consoleIn),
      screen(consoleIn.screen()),
      dos(dosIn),
      locks(locksIn),
      displayKind(consoleIn.displayKind()),
      errorPolicy(consoleIn, colours),
      files(dosIn, errorPolicy),
      printer(port, errorPolicy) {}

}  // namespace frame

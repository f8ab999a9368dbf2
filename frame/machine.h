#pragma once
// The machine the program runs on: its terminal and its devices.
#include "frame/colour_scheme.h"
#include "frame/device_access.h"
#include "frame/error_policy.h"
#include "platform/console.h"

namespace frame {

// The screen side of the machine: the console with its screen, the display
// kind and colours, and the report of failures on row 25.
struct Terminal {
  explicit Terminal(platform::Console& console);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  platform::Console& console;
  platform::Screen& screen;
  int displayKind = 2;
  ColourScheme colours;
  ScreenReporter screenReporter;  // declared after console and colours: built over them
};

// The machine the program runs on: devices, configuration loaded at start-up,
// and the services that report device failures. The terminal comes first: the
// error policy reports on its screen.
struct Machine : Terminal, DeviceAccess {
  // Without locks, for one user alone; the program passes the real ones.
  Machine(platform::Console& console, platform::FileSystem& dos, platform::PrinterSink& printer,
          platform::DriveLocks& locks = platform::noDriveLocks());
};

}  // namespace frame

#pragma once
// The two ways a write fails for the user: the failure is passed over at
// once (ignore class), or a device message appears and the user gives the
// write up with ESC.
#include "platform/faulty_file_system.h"
#include "platform/headless_console.h"

namespace testing_support {

struct WriteFault {
  const char* name;
  platform::DosError error;
  bool answeredWithEsc;
};

inline constexpr WriteFault kWriteFaults[] = {
    {"skipped", platform::DosError::other, false},
    {"given up with ESC", platform::DosError::diskError, true},
};

// The next write (after `after` that work) fails as the fault says; a
// device message gets its ESC as the next key.
inline void failNextWrite(platform::FaultyFileSystem& files, platform::HeadlessConsole& console,
                          const WriteFault& fault, int after = 0) {
  files.injectFault(platform::FileOperation::write, fault.error, 1, after);
  if (fault.answeredWithEsc) console.pressChar(27);
}

}  // namespace testing_support

#pragma once
// The one reaction to failed file and printer operations: device conditions
// are shown on row 25 and retried after a key; everything else is skipped.
#include <string>

#include "platform/console.h"
#include "platform/file_system.h"

namespace frame {

struct ColourScheme;

class ErrorPolicy {
 public:
  ErrorPolicy(platform::Console& console, const ColourScheme& colours) : console_(console), colours_(colours) {}

  // Called with the code of a failed operation. True: the caller retries it
  // (the user has seen the message and pressed a key); false: it skips it.
  bool shouldRetry(platform::DosError error);
  // The row-25 message of a device condition (UTF-8), or "".
  static std::string message(platform::DosError error);
  platform::DosError lastError() const { return lastError_; }

 private:
  platform::Console& console_;
  const ColourScheme& colours_;
  platform::DosError lastError_ = platform::DosError::none;
};

}  // namespace frame

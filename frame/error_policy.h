#pragma once
// The one reaction to failed file and printer operations. What failed (the
// code) and how that is treated (its severity) are two things: device
// conditions are shown on row 25 and retried after a key, or given up when
// that key is ESC; a refused print is shown and given up; everything else
// is passed over.
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file_system.h"

namespace frame {

struct ColourScheme;

// How a failure is treated, whatever failed.
enum class Severity {
  passOver,         // no message: the caller goes on without the result
  reportAndRerun,   // a device condition to mend: its message, a key tries again, ESC gives up
  reportAndGiveUp,  // the target refused: its reason, and the operation counts as given up
};

class ErrorPolicy {
 public:
  ErrorPolicy(platform::Console& console, const ColourScheme& colours) : console_(console), colours_(colours) {}

  enum class Answer {
    retry,   // the user has seen the message and pressed a key
    skip,    // no message: the caller passes over the failure
    giveUp,  // ESC at the message: the operation counts as failed
  };
  // Called with the code of a failed operation.
  Answer answer(platform::DosError error);
  [[nodiscard]] bool shouldRetry(platform::DosError error) { return answer(error) == Answer::retry; }
  // Shows why a target refused a print (UTF-8, shortened to fit row 25
  // before "!  Taste drücken !") and waits for the key: there is nothing to
  // retry, the operation counts as given up.
  void tellRefusal(std::string_view reason);
  const std::string& lastRefusal() const { return lastRefusal_; }
  // The row-25 message of a device condition (UTF-8), or "".
  static std::string message(platform::DosError error);
  platform::DosError lastError() const { return lastError_; }
  // Before an operation that may take time: what the program said about it
  // reaches the terminal first.
  void beforeOperation() { console_.showScreen(); }
  [[nodiscard]] static Severity severityOf(platform::DosError error);
  // A condition of the device the user must mend (it has a message), as
  // against a failure that is passed over.
  [[nodiscard]] static bool isDeviceCondition(platform::DosError error) {
    return severityOf(error) == Severity::reportAndRerun;
  }

 private:
  platform::Console& console_;
  const ColourScheme& colours_;
  platform::DosError lastError_ = platform::DosError::none;
  std::string lastRefusal_;
};

}  // namespace frame

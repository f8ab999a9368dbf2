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

// Where the policy tells of a failure it does not pass over, and how the
// answer comes back.
class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  // A failure passed over: nothing to tell.
  virtual void passedOver() = 0;
  // A device condition's message (UTF-8): true when the operation is to be
  // tried again, false when it is given up.
  [[nodiscard]] virtual bool retryAfter(std::string_view message) = 0;
  // Why a target refused a print (UTF-8); the operation is given up.
  virtual void refused(std::string_view reason) = 0;
  // Before an operation that may take time.
  virtual void beforeOperation() {}
};

// The full-screen program's reports: on row 25, with the user's key (a
// retry, or ESC to give up); what the program said before an operation
// reaches the terminal first.
class ScreenReporter final : public ErrorReporter {
 public:
  ScreenReporter(platform::Console& console, const ColourScheme& colours) : console_(console), colours_(colours) {}
  void passedOver() override;
  [[nodiscard]] bool retryAfter(std::string_view message) override;
  // Shortened to fit row 25 before "!  Taste drücken !", then the key.
  void refused(std::string_view reason) override;
  void beforeOperation() override { console_.showScreen(); }

 private:
  platform::Console& console_;
  const ColourScheme& colours_;
};

// The reports of a program without a screen: nobody is asked and nothing
// shown, every condition gives its operation up at once; the caller says
// what failed (lastError, lastRefusal) in its own words.
class ReportToCaller final : public ErrorReporter {
 public:
  void passedOver() override {}
  [[nodiscard]] bool retryAfter(std::string_view) override { return false; }
  void refused(std::string_view) override {}
};

class ErrorPolicy {
 public:
  explicit ErrorPolicy(ErrorReporter& reporter) : reporter_(reporter) {}

  enum class Answer {
    retry,   // the user has seen the message and pressed a key
    skip,    // no message: the caller passes over the failure
    giveUp,  // the user gave up at the message: the operation counts as failed
  };
  // Called with the code of a failed operation.
  Answer answer(platform::DosError error);
  [[nodiscard]] bool shouldRetry(platform::DosError error) { return answer(error) == Answer::retry; }
  // Tells why a target refused a print (UTF-8): there is nothing to retry,
  // the operation counts as given up.
  void tellRefusal(std::string_view reason);
  const std::string& lastRefusal() const { return lastRefusal_; }
  // The row-25 message of a device condition (UTF-8), or "".
  static std::string message(platform::DosError error);
  platform::DosError lastError() const { return lastError_; }
  // Before an operation that may take time.
  void beforeOperation() { reporter_.beforeOperation(); }
  [[nodiscard]] static Severity severityOf(platform::DosError error);
  // A condition of the device the user must mend (it has a message), as
  // against a failure that is passed over.
  [[nodiscard]] static bool isDeviceCondition(platform::DosError error) {
    return severityOf(error) == Severity::reportAndRerun;
  }

 private:
  ErrorReporter& reporter_;
  platform::DosError lastError_ = platform::DosError::none;
  std::string lastRefusal_;
};

}  // namespace frame

#pragma once
// The one reaction to failed file and printer operations: device conditions
// are shown on row 25 and retried after a key, or given up when that key is
// ESC; everything else is skipped.
#include <string>

#include "platform/console.h"
#include "platform/file_system.h"

namespace frame {

struct ColourScheme;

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
  bool shouldRetry(platform::DosError error) { return answer(error) == Answer::retry; }
  // The row-25 message of a device condition (UTF-8), or "".
  static std::string message(platform::DosError error);
  platform::DosError lastError() const { return lastError_; }
  // Before an operation that may take time: what the program said about it
  // reaches the terminal first.
  void beforeOperation() { console_.showScreen(); }
  // The user answered the last message with ESC.
  bool gaveUp() const { return lastAnswer_ == Answer::giveUp; }
  // From here on gaveUp() tells of this operation only.
  void forgetLastAnswer() { lastAnswer_ = Answer::skip; }

  // While an operation holds a drive lock nobody may wait for the user:
  // a device condition met then is not shown but held back, and the
  // operation ends there as a stop would: every later file call of it
  // fails with that condition and reaches no file. Whoever lets the lock
  // go shows it.
  class HoldBack {
   public:
    // The outermost one starts clean: an operation left by an exception
    // leaves nothing behind for the next.
    explicit HoldBack(ErrorPolicy& policy) : policy_(policy) {
      if (policy_.holdBackDepth_++ == 0) policy_.heldBack_ = platform::DosError::none;
    }
    ~HoldBack() { --policy_.holdBackDepth_; }
    HoldBack(const HoldBack&) = delete;
    HoldBack& operator=(const HoldBack&) = delete;

   private:
    ErrorPolicy& policy_;
  };
  bool holdingBack() const { return holdBackDepth_ > 0; }
  // The condition that ended the operation now holding the lock; none
  // while it goes on.
  platform::DosError heldBack() const { return holdingBack() ? heldBack_ : platform::DosError::none; }
  // With no lock held any more: shows the condition held back, if any, and
  // waits for the key. True when the user asked to try again; false after
  // ESC or when nothing was held back.
  bool retryHeldBack();

 private:
  platform::Console& console_;
  const ColourScheme& colours_;
  platform::DosError lastError_ = platform::DosError::none;
  Answer lastAnswer_ = Answer::skip;
  int holdBackDepth_ = 0;
  platform::DosError heldBack_ = platform::DosError::none;
};

}  // namespace frame

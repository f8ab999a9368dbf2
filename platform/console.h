#pragma once
// What the program needs from its machine besides files and the printer:
// the screen, the keyboard, timer pauses, the beep and the date.
#include <optional>

#include "platform/keys.h"
#include "platform/screen.h"

namespace platform {

struct Date {
  int day = 1;
  int month = 1;
  int year = 2000;
};

constexpr double kTicksPerSecond = 18.2;

class Console {
 public:
  virtual ~Console() = default;
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Waits until a key arrives.
  virtual Key waitKey() = 0;
  // A key if one is waiting; never waits.
  virtual std::optional<Key> pollKey() = 0;
  virtual void pauseTicks(int ticks) = 0;
  virtual void pauseSeconds(double seconds) = 0;
  virtual void beep() = 0;
  // Shows the screen now: before an operation that may take time, so that
  // what the program says about it is seen.
  virtual void showScreen() {}
  virtual Date today() = 0;
  // 2 for a colour display, 3 for monochrome.
  virtual int displayKind() const = 0;

 private:
  Screen screen_;
};

}  // namespace platform

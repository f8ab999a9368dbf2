#pragma once
// The clock that timed waits go by: the machine's own in the programs, a
// manual one in tests, which tells exactly how long the code waited
// without any time passing.
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

class WaitClock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~WaitClock() = default;
  virtual TimePoint now() const = 0;
  virtual void sleepFor(Duration pause) = 0;
  // Waits until fd can take bytes, or for at most `most`.
  virtual void waitUntilWritable(int fd, std::chrono::milliseconds most) = 0;
};

// The machine's steady clock; its waits take the time they say.
WaitClock& machineClock();

// A clock that moves only when the code waits on it or a test moves it on.
// Every wait passes at once and is kept; a wait for a descriptor lasts its
// whole time, as when the device takes nothing.
class ManualClock final : public WaitClock {
 public:
  TimePoint now() const override { return TimePoint{} + elapsed_; }
  void sleepFor(Duration pause) override { waited(pause); }
  void waitUntilWritable(int, std::chrono::milliseconds most) override { waited(most); }

  // Time passing while the code does not wait.
  void advance(Duration time) { elapsed_ += time; }
  Duration elapsed() const { return elapsed_; }
  // The waits so far, in order.
  const std::vector<Duration>& waits() const { return waits_; }
  // Runs after each wait: what another user does meanwhile.
  void afterEachWait(std::function<void()> happen) { afterEachWait_ = std::move(happen); }

 private:
  void waited(Duration time) {
    elapsed_ += time;
    waits_.push_back(time);
    if (afterEachWait_) afterEachWait_();
  }
  Duration elapsed_{};
  std::vector<Duration> waits_;
  std::function<void()> afterEachWait_;
};

}  // namespace platform

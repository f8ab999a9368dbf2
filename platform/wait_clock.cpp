/*
 * Backs timed waits with the steady clock, thread sleep and poll, behind one shared instance.
 */
#include "platform/wait_clock.h"

#include <poll.h>

#include <thread>

namespace platform {
namespace {

class MachineClock final : public WaitClock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void sleepFor(Duration pause) override { std::this_thread::sleep_for(pause); }
  void waitUntilWritable(int fd, std::chrono::milliseconds most) override {
    // The result of poll is dropped, so returning does not tell whether fd became writable.
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(most.count()));
  }
};

}  // namespace

WaitClock& machineClock() {
  static MachineClock clock;
  return clock;
}

}  // namespace platform

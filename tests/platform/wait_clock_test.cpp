#include "platform/wait_clock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

namespace platform {
namespace {

using namespace std::chrono_literals;

// The waits of the programs really take their time: a lock wait or a
// stalled printer on a clock that did not would give up at once.
TEST(MachineClock, ItsWaitsLastAtLeastTheirTime) {
  WaitClock& clock = machineClock();
  auto start = clock.now();
  clock.sleepFor(20ms);
  EXPECT_GE(clock.now() - start, 20ms);

  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
  char bytes[4096] = {};
  while (::write(fds[1], bytes, sizeof bytes) > 0) {
  }
  start = clock.now();
  clock.waitUntilWritable(fds[1], 30ms);
  EXPECT_GE(clock.now() - start, 30ms) << "a full pipe takes nothing";
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(ManualClock, MovesOnlyByTheWaitsAndTheTestsSteps) {
  ManualClock clock;
  int told = 0;
  clock.afterEachWait([&] { ++told; });
  const auto start = clock.now();
  clock.sleepFor(20ms);
  clock.advance(5ms);
  clock.waitUntilWritable(-1, 300ms);
  EXPECT_EQ(clock.now() - start, 325ms);
  EXPECT_EQ(clock.elapsed(), 325ms);
  EXPECT_EQ(clock.waits(), (std::vector<WaitClock::Duration>{20ms, 300ms})) << "a step of the test is no wait";
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace platform

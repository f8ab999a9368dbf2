/*
 * Plays scripted answers through transfer(), which calls a function with the count of bytes moved
 * so far until the whole is done, the end is reached or an error other than EINTR comes. It also
 * checks how an unfinished write becomes an errno value, in writeError() and writeAll().
 */
#include "platform/transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// What each call of a transfer of 10 bytes answers: a count of bytes moved,
// or minus an errno.
TEST(Transfer, ShortCallsGoOnForTheRestAndSignalsAreRetried) {
  const struct {
    const char* name;
    std::vector<int> answers;
    std::size_t count;
    int error;
    bool ended;
  } cases[] = {
      {"in one call", {10}, 10, 0, false},
      {"in short calls", {3, 4, 3}, 10, 0, false},
      {"cut short by signals", {-EINTR, 6, -EINTR, -EINTR, 4}, 10, 0, false},
      {"up to the end", {7, 0}, 7, 0, true},
      {"up to a failure", {2, -EINTR, -ENOSPC}, 2, ENOSPC, false},
  };
  for (const auto& c : cases) {
    std::vector<std::size_t> offsets;
    std::size_t next = 0;
    const Transferred moved = transfer(10, [&](std::size_t done) -> ssize_t {
      offsets.push_back(done);
      // at() throws when a call comes after the last answer, so one call too many fails the test.
      const int answer = c.answers.at(next++);
      if (answer >= 0) return answer;
      errno = -answer;
      return -1;
    });
    EXPECT_EQ(next, c.answers.size()) << c.name << ": every answer used, none after the last";
    EXPECT_EQ(moved.count, c.count) << c.name;
    EXPECT_EQ(moved.error, c.error) << c.name;
    EXPECT_EQ(moved.ended, c.ended) << c.name;
    // Each call starts where the bytes moved so far end.
    std::size_t expected = 0;
    // The answers 3, 4, 3 give the offsets 0, 3, 7; an interrupted call moves nothing, so the next
    // one gets the same offset again.
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      EXPECT_EQ(offsets[i], expected) << c.name << ", call " << i;
      if (c.answers[i] > 0) expected += static_cast<std::size_t>(c.answers[i]);
    }
  }
}

TEST(Transfer, AWriteThatTakesNothingIsAFailure) {
  // An end without an errno would look like success to a writer, so it is reported as EIO.
  EXPECT_EQ((Transferred{4, 0, true}).writeError(), EIO);
  EXPECT_EQ((Transferred{4, ENOSPC, false}).writeError(), ENOSPC);
  EXPECT_EQ((Transferred{4, 0, false}).writeError(), 0);
  EXPECT_EQ(writeAll(-1, std::string_view("abc")), EBADF);
  EXPECT_EQ(writeAll(-1, std::string_view()), 0) << "nothing to write, no call";
}

}  // namespace
}  // namespace platform

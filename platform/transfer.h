#pragma once
// The one loop that moves bytes through read and write calls: a call that
// moves fewer bytes than asked is followed by another for the rest, and a
// call cut short by a signal (EINTR) is made again.
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// One system call, made again as long as a signal cuts it short.
template <class Call>
ssize_t retryInterrupted(Call call) {
  for (;;) {
    const ssize_t result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

struct Transferred {
  std::size_t count = 0;  // bytes moved
  int error = 0;          // errno of the call that failed, 0 when none did
  bool ended = false;     // a call moved nothing: the end of a file, or a writer that takes no more
  // The errno of a write that stopped short: one that takes nothing is EIO.
  int writeError() const { return error != 0 ? error : ended ? EIO : 0; }
};

// Moves size bytes: move(done) makes one read or write of the bytes from
// done on and returns what that call returns. Stops when all have moved,
// when a call fails, or when one moves nothing.
template <class Move>
Transferred transfer(std::size_t size, Move move) {
  Transferred result;
  while (result.count < size) {
    const ssize_t moved = retryInterrupted([&] { return move(result.count); });
    if (moved < 0) {
      result.error = errno;
      break;
    }
    if (moved == 0) {
      result.ended = true;
      break;
    }
    result.count += static_cast<std::size_t>(moved);
  }
  return result;
}

// Writes all of bytes to fd: 0, or the errno of the failure.
int writeAll(int fd, std::span<const std::uint8_t> bytes);
inline int writeAll(int fd, std::string_view bytes) {
  return writeAll(fd, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace platform

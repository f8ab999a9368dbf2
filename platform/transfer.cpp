/*
 * Writes a whole buffer by giving transfer a write call that resumes after the bytes already
 * moved.
 */
#include "platform/transfer.h"

#include <unistd.h>

namespace platform {

int writeAll(int fd, std::span<const std::uint8_t> bytes) {
  return transfer(bytes.size(), [&](std::size_t done) { return ::write(fd, bytes.data() + done, bytes.size() - done); })
      .writeError();
}

}  // namespace platform

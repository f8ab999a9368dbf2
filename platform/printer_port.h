#pragma once
// The printer on the first port: raw bytes to a file or device (appended),
// or one print run piped into a command. A run is opened by the first byte
// sent and closed by endJob(). A path gets the run in large writes (when a
// chunk has gathered, at flush and at the end of the run), each
// non-blocking: a device that takes no byte for the stall limit (an offline
// printer) is not ready.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/printer_sink.h"
#include "platform/wait_clock.h"

namespace platform {

class PrinterPort final : public PrinterSink {
 public:
  static constexpr std::size_t kChunkBytes = 4096;
  static constexpr std::chrono::milliseconds kStallLimit{5000};

  // target: a path or "|COMMAND". A stalled device is waited for by clock.
  explicit PrinterPort(std::string target, std::chrono::milliseconds stallLimit = kStallLimit,
                       WaitClock& clock = machineClock());
  ~PrinterPort() override;
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // Takes the bytes; when a chunk has gathered for a path, it goes out, and
  // a failure of that is reported with every byte counted as taken.
  PrinterResult send(std::span<const std::uint8_t> bytes) override;
  // Writes what a path has not yet taken; count tells how much went now.
  PrinterResult flush() override;
  // Ends the print run: a path gets the rest and is closed; a command is
  // run with the run's bytes. A failed command keeps the run, so endJob
  // again resends it whole; a path keeps only what the device has not taken.
  PrinterResult endJob() override;
  void abandonJob() override;

  const std::string& target() const { return target_; }

 private:
  bool isCommand() const { return !target_.empty() && target_.front() == '|'; }
  PrinterResult writeToPath();
  PrinterResult runCommand();
  void closePath();
  std::string target_;
  std::chrono::milliseconds stallLimit_;
  WaitClock& clock_;
  int fd_ = -1;                    // the path, open from the first write of a run to its end
  std::vector<std::uint8_t> run_;  // a command's whole run; what a path has not yet taken
};

}  // namespace platform

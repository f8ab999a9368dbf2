#pragma once
// The printer on the first port: raw bytes to a file or device (appended),
// or one print run piped into a command. A run is opened by the first byte
// sent and closed by endJob().
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/printer_sink.h"

namespace platform {

class PrinterPort final : public PrinterSink {
 public:
  // target: a path or "|COMMAND".
  explicit PrinterPort(std::string target);
  ~PrinterPort() override;
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  PrinterResult send(std::span<const std::uint8_t> bytes) override;
  // Ends the print run: a path is closed; a command is run with the run's
  // bytes. A failed command keeps the run, so endJob again resends it whole.
  PrinterResult endJob() override;
  void abandonJob() override;

  const std::string& target() const { return target_; }

 private:
  bool isCommand() const { return !target_.empty() && target_.front() == '|'; }
  PrinterResult writeToPath(std::span<const std::uint8_t> bytes);
  PrinterResult runCommand();
  void closePath();
  std::string target_;
  int fd_ = -1;                      // the path, open from the first byte of a run to its end
  std::vector<std::uint8_t> run_;    // the pending run of a command
};

}  // namespace platform

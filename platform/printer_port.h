#pragma once
// The printer on the first port: raw bytes to a file or device (appended),
// or one print run piped into a command. A run is opened by the first byte
// sent and closed by endJob().
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace platform {

struct PrinterResult {
  DosError error = DosError::none;
  std::size_t count = 0;  // bytes accepted before a failure
  bool ok() const { return error == DosError::none; }
};

class PrinterPort {
 public:
  // target: a path, "|COMMAND", or "" to capture the bytes in memory.
  explicit PrinterPort(std::string target);
  ~PrinterPort();
  PrinterPort(PrinterPort&& other) noexcept;
  PrinterPort& operator=(PrinterPort&&) = delete;
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;
  // BELEGIX_PRINTER, else the file LPT1.PRN in the working directory.
  static PrinterPort fromEnvironment();
  static PrinterPort capturing() { return PrinterPort(""); }

  PrinterResult send(std::span<const std::uint8_t> bytes);
  // Ends the print run: a path is closed; a command is run with the run's
  // bytes. A failed command keeps the run, so endJob again resends it whole.
  PrinterResult endJob();

  const std::string& target() const { return target_; }
  // Captured bytes (capturing port), and the runs ended so far.
  const std::vector<std::uint8_t>& captured() const { return captured_; }
  int jobsEnded() const { return jobsEnded_; }
  void clearCaptured() { captured_.clear(); }
  // Test support: the next `times` sends fail as not ready.
  void injectNotReady(int times) { faults_ = times; }

 private:
  bool isCommand() const { return !target_.empty() && target_.front() == '|'; }
  PrinterResult writeToPath(std::span<const std::uint8_t> bytes);
  PrinterResult runCommand();
  void closePath();
  std::string target_;
  int fd_ = -1;                         // the path, open from the first byte of a run to its end
  std::vector<std::uint8_t> captured_;  // capture, or the pending run of a command
  int jobsEnded_ = 0;
  int faults_ = 0;
};

}  // namespace platform

#pragma once
// Where printed bytes go. A print run starts with its first byte (or with
// beginJob) and ends with endJob; between them the program sends the run's
// bytes in pieces and asks for a flush wherever the user may have to wait
// for the paper (before a key wait, at the end of a page).
//
// New targets (another printer language, a file format) implement this
// interface and are chosen by makePrinterSink from the printer setting.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace platform {

struct PrinterResult {
  DosError error = DosError::none;
  std::size_t count = 0;  // bytes the device accepted before a failure
  bool ok() const { return error == DosError::none; }
};

// What a print run prints, for targets that lay out or name their output
// by the form: the form's name, its paper size and where its files lie.
struct PrintJobInfo {
  std::string formName;  // as stored, blank-padded to 16 characters
  int paperWidthMm = 0;
  int paperHeightMm = 0;
  std::string baseName;  // the form's file name without extension
  char drive = ' ';      // the form's data drive, ' ' for the home
  // The filled form being printed (not its design, a raster or a batch of
  // records): an e-invoice target makes its invoice of it.
  bool filledForm = false;
  // Single sheets go out in runs of their own: true for every sheet of a
  // print but the last.
  bool moreSheetsFollow = false;
};

class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  // Called before the first byte of each run that prints a filled form
  // (each sheet when sheets are fed singly); a byte stream target needs
  // nothing of it. Other prints (raster, design, manual) announce nothing.
  virtual void beginJob(const PrintJobInfo&) {}
  // Takes bytes of the current run. On failure, count tells how many were
  // taken; the caller sends only the rest again. A sink that gathers bytes
  // and fails handing them to the device counts them all as taken; the
  // caller then retries with flush.
  virtual PrinterResult send(std::span<const std::uint8_t> bytes) = 0;
  // Hands everything taken so far to the device.
  virtual PrinterResult flush() { return {}; }
  // Ends the run. After a failure the run stays open, so endJob again
  // finishes it.
  virtual PrinterResult endJob() = 0;
  // Drops the rest of a run the user gave up: nothing of it that was not
  // yet handed to the device is printed.
  virtual void abandonJob() {}
  // Why the target refused the run it answered DosError::refused (UTF-8,
  // for the user).
  virtual std::string refusal() const { return {}; }
};

// The sink for a printer setting: "|COMMAND" pipes each run into a
// command, anything else is a file or device path the bytes are appended to.
std::unique_ptr<PrinterSink> makePrinterSink(const std::string& target);
// The sink for BELEGIX_PRINTER, else the file LPT1.PRN in the working
// directory.
std::string printerTargetFromEnvironment();
std::unique_ptr<PrinterSink> printerFromEnvironment();

// Keeps every byte in memory: the printer of tests and tools.
class CapturingPrinter final : public PrinterSink {
 public:
  void beginJob(const PrintJobInfo& info) override { jobs_.push_back(info); }
  PrinterResult send(std::span<const std::uint8_t> bytes) override {
    captured_.insert(captured_.end(), bytes.begin(), bytes.end());
    return {DosError::none, bytes.size()};
  }
  PrinterResult endJob() override {
    ++jobsEnded_;
    return {};
  }
  const std::vector<std::uint8_t>& captured() const { return captured_; }
  std::string text() const { return {captured_.begin(), captured_.end()}; }
  int jobsEnded() const { return jobsEnded_; }
  // The forms announced by beginJob, in order.
  const std::vector<PrintJobInfo>& jobs() const { return jobs_; }
  void clear() { captured_.clear(); }

 private:
  std::vector<std::uint8_t> captured_;
  std::vector<PrintJobInfo> jobs_;
  int jobsEnded_ = 0;
};

}  // namespace platform

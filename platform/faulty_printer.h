#pragma once
// A printer in front of another that reports "not ready" for chosen calls
// and counts what reaches it. Tests use it; the program never does.
#include "platform/printer_sink.h"

namespace platform {

class FaultyPrinter final : public PrinterSink {
 public:
  explicit FaultyPrinter(PrinterSink& inner) : inner_(inner) {}

  // After `after` sends that work, the next `times` sends fail as not ready
  // without reaching the printer behind.
  void injectNotReady(int times, int after = 0) {
    sendFaults_ = times;
    sendsBefore_ = after;
  }
  // The next `times` ends of a run fail as not ready.
  void injectEndJobNotReady(int times) { endJobFaults_ = times; }
  // Sends and runs that reached the printer behind (ended, abandoned).
  int sends() const { return sends_; }
  int jobsEnded() const { return jobsEnded_; }
  int jobsAbandoned() const { return jobsAbandoned_; }
  int flushes() const { return flushes_; }

  void beginJob(const PrintJobInfo& info) override { inner_.beginJob(info); }
  PrinterResult send(std::span<const std::uint8_t> bytes) override {
    if (sendFaults_ > 0 && sendsBefore_-- <= 0) {
      --sendFaults_;
      return {DosError::printerNotReady, 0};
    }
    ++sends_;
    return inner_.send(bytes);
  }
  PrinterResult flush() override {
    ++flushes_;
    return inner_.flush();
  }
  PrinterResult endJob() override {
    if (endJobFaults_ > 0) {
      --endJobFaults_;
      return {DosError::printerNotReady, 0};
    }
    const PrinterResult result = inner_.endJob();
    if (result.ok()) ++jobsEnded_;
    return result;
  }
  void abandonJob() override {
    ++jobsAbandoned_;
    inner_.abandonJob();
  }

 private:
  PrinterSink& inner_;
  int sendFaults_ = 0;
  int sendsBefore_ = 0;
  int endJobFaults_ = 0;
  int sends_ = 0;
  int jobsEnded_ = 0;
  int jobsAbandoned_ = 0;
  int flushes_ = 0;
};

}  // namespace platform

#pragma once
// The virtual printer targets of BELEGIX_PRINTER: each print run is read as
// the adapted printer would print it and drawn as a PDF (into a directory or
// piped into a command), as PNG pages, or as a preview PDF over the form's
// scan.
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer_sink.h"
#include "printer_emulation/interpreter.h"
#include "printer_emulation/renderer.h"

namespace printer_emulation {

enum class TargetKind { pdfDirectory, pdfCommand, pngDirectory, preview };

struct VirtualTarget {
  TargetKind kind;
  std::string where;  // the directory, or the command
};

// "pdf:DIR", "pdf|COMMAND", "png:DIR" or "preview:DIR"; nothing for any
// other printer setting.
std::optional<VirtualTarget> parseVirtualTarget(const std::string& setting);

// The printer kind and codes a run is read with, asked for at the start of
// each run so that a changed adaptation counts from the next run.
using CommandSource = std::function<PrinterCommands()>;
// The bytes of the form's scan (NAME.png beside its files), if there is one.
using ScanSource = std::function<std::optional<std::vector<std::uint8_t>>(const platform::PrintJobInfo&)>;

// "NAME" of a print file: the form's name with only letters, digits, '-'
// and '_' kept ("Druck" when nothing is left).
std::string printFileName(const std::string& formName);

class VirtualPrinter final : public platform::PrinterSink {
 public:
  VirtualPrinter(VirtualTarget target, Calibration calibration);

  // Without a source runs are read as the 9-pin printer's own table reads
  // them, and no scan is drawn.
  void setCommandSource(CommandSource source) { commandSource_ = std::move(source); }
  void setScanSource(ScanSource source) { scanSource_ = std::move(source); }
  void setClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

  ~VirtualPrinter() override;

  void beginJob(const platform::PrintJobInfo& info) override;
  // Each page is drawn into a spool file as soon as it is complete, so a
  // job of any length holds only the page at hand in memory.
  platform::PrinterResult send(std::span<const std::uint8_t> bytes) override;
  // Draws the rest of the run and writes it; after a failure the drawn run
  // is kept, so endJob again writes it.
  platform::PrinterResult endJob() override;
  void abandonJob() override;

 private:
  struct Drawing;
  bool startRun();
  bool targetReady() const;
  void drawCompletedPages();
  bool write();

  VirtualTarget target_;
  Calibration calibration_;
  CommandSource commandSource_;
  ScanSource scanSource_;
  std::function<std::time_t()> clock_;
  platform::PrintJobInfo job_;
  std::unique_ptr<Interpreter> interpreter_;  // lives across runs: the printer keeps its modes
  bool runOpen_ = false;
  std::unique_ptr<Drawing> drawing_;  // the job's pages drawn so far; none before its first page
};

// The printer for a setting: a virtual target, else the raw byte sink.
struct ChosenPrinter {
  std::unique_ptr<platform::PrinterSink> sink;
  VirtualPrinter* virtualPrinter = nullptr;  // the sink, when it is a virtual target: the caller connects it
};
ChosenPrinter makePrinter(const std::string& setting, const Calibration& calibration);

}  // namespace printer_emulation

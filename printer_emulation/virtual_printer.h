#pragma once
// The virtual printer targets of BELEGIX_PRINTER: each print run is read as
// the adapted printer would print it and drawn as a PDF (into a directory or
// piped into a command), as PNG pages, as a preview PDF over the form's
// scan, or as an e-invoice of the filled form printed.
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

enum class TargetKind { pdfDirectory, pdfCommand, pngDirectory, preview, zugferd, xrechnung };

struct VirtualTarget {
  TargetKind kind;
  std::string where;  // the directory, or the command
};

// "pdf:DIR", "pdf|COMMAND", "png:DIR", "preview:DIR", "zugferd:DIR" or
// "xrechnung:DIR"; nothing for any other printer setting.
std::optional<VirtualTarget> parseVirtualTarget(const std::string& setting);

// The printer kind and codes a run is read with, asked for at the start of
// each run so that a changed adaptation counts from the next run.
using CommandSource = std::function<PrinterCommands()>;
// The bytes of the form's scan (NAME.png beside its files), if there is one.
using ScanSource = std::function<std::optional<std::vector<std::uint8_t>>(const platform::PrintJobInfo&)>;

// What an e-invoice target (zugferd, xrechnung) needs of the program, which
// knows the form being printed. A refusal is a short reason in UTF-8, e.g.
// "BT-112 80.33, berechnet 80.34".
struct InvoiceText {
  std::string xml;
  std::string refusal;
};
struct ArchivedPdf {
  std::vector<std::uint8_t> pdf;
  std::string refusal;
};
struct InvoiceMaker {
  // The invoice of the filled form a print prints, in the format of the
  // target's kind; asked when the print begins.
  std::function<InvoiceText(const platform::PrintJobInfo&, TargetKind)> invoiceOf;
  // The drawn print made the archivable PDF that carries the XML (zugferd).
  std::function<ArchivedPdf(std::span<const std::uint8_t> drawn, const std::string& xml,
                            const platform::PrintJobInfo&)>
      archive;
};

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
  // Without one an e-invoice target refuses every filled form it is given.
  void setInvoiceMaker(InvoiceMaker maker) { invoiceMaker_ = std::move(maker); }

  ~VirtualPrinter() override;

  void beginJob(const platform::PrintJobInfo& info) override;
  // Each page is drawn into a spool file as soon as it is complete, so a
  // job of any length holds only the page at hand in memory.
  platform::PrinterResult send(std::span<const std::uint8_t> bytes) override;
  // Draws the rest of the run and writes it; after a failure the drawn run
  // is kept, so endJob again writes it. An e-invoice target writes a filled
  // form's print with its invoice (zugferd: one PDF that carries the XML;
  // xrechnung: the PDF and the XML beside it), the sheets of a single-sheet
  // print as one; any other run as pdf: does. A form it makes no invoice of
  // is refused at its first byte and writes nothing.
  platform::PrinterResult endJob() override;
  void abandonJob() override;
  std::string refusal() const override { return refusal_; }

 private:
  struct Drawing;
  bool startRun();
  bool targetReady() const;
  bool makesInvoices() const;
  bool printsInvoice() const;  // the current run is a filled form for an e-invoice target
  void drawCompletedPages();
  void forgetRun();
  platform::PrinterResult refuse(const std::string& reason);
  // The files of the drawn run (the spool copied, or bytes of their own),
  // written under prefix_; their refusal when there is none.
  std::string prepareInvoice();
  bool write();

  VirtualTarget target_;
  Calibration calibration_;
  CommandSource commandSource_;
  ScanSource scanSource_;
  std::function<std::time_t()> clock_;
  InvoiceMaker invoiceMaker_;
  platform::PrintJobInfo job_;
  bool announced_ = false;              // beginJob came since the last sheet ended
  bool sheetsPending_ = false;          // a single-sheet print whose last sheet is to come
  std::optional<InvoiceText> invoice_;  // of the filled form being printed
  std::optional<std::vector<std::uint8_t>> archived_;  // the zugferd file, made once
  std::string prefix_;                                 // the run's files are written under it
  std::string refusal_;                                // of the last refused run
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

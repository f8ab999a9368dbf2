/*
 * Acts as a printer whose output ends in files or in a command. beginJob announces a job, send
 * feeds its bytes to the interpreter, and the pages that come out are drawn into a spool; endJob
 * finishes the drawing, prepares the invoice where one is due, and writes the result. When endJob
 * fails or refuses, the run is kept, so another call goes on from what was already made; success
 * or abandonJob forgets it. The sheets of one invoice may come as several jobs that share one
 * drawing.
 */
#include "printer_emulation/virtual_printer.h"

#include "platform/cp437.h"
#include "platform/output_files.h"
#include "platform/printer_port.h"

namespace printer_emulation {
namespace {

using platform::DosError;
using platform::PrinterResult;

// Stand in for a paper size that is not positive, width and height each on its own.
constexpr double kDefaultWidthMm = 210, kDefaultHeightMm = 297;

PrinterResult notReady() { return {DosError::printerNotReady, 0}; }

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

bool writesDirectory(TargetKind kind) { return kind != TargetKind::pdfCommand; }

double paperWidthOf(const platform::PrintJobInfo& job) { return job.paperWidthMm > 0 ? job.paperWidthMm : kDefaultWidthMm; }
double paperHeightOf(const platform::PrintJobInfo& job) {
  return job.paperHeightMm > 0 ? job.paperHeightMm : kDefaultHeightMm;
}

// The paper and the title of a job's drawing.
RenderSettings settingsOf(const platform::PrintJobInfo& job) {
  RenderSettings settings;
  settings.paperWidthMm = paperWidthOf(job);
  settings.paperHeightMm = paperHeightOf(job);
  // Trailing blanks are cut; a name of nothing but blanks leaves the title empty, and the PDF then
  // gets none.
  const auto nameEnd = job.formName.find_last_not_of(' ');
  if (nameEnd != std::string::npos) settings.title = platform::fromCp437(job.formName.substr(0, nameEnd + 1));
  return settings;
}

}  // namespace

// The prefix has to stand at the start in exactly this case; the rest, which may be empty, is the
// directory or command. "pdf:out" gives pdfDirectory with "out", "pdf|lpr" gives pdfCommand with
// "lpr". On nothing, makePrinter turns to the platform's own printers.
std::optional<VirtualTarget> parseVirtualTarget(const std::string& setting) {
  const struct {
    const char* prefix;
    TargetKind kind;
  } prefixes[] = {{"pdf:", TargetKind::pdfDirectory},
                  {"pdf|", TargetKind::pdfCommand},
                  {"png:", TargetKind::pngDirectory},
                  {"preview:", TargetKind::preview},
                  {"zugferd:", TargetKind::zugferd},
                  {"xrechnung:", TargetKind::xrechnung}};
  for (const auto& [prefix, kind] : prefixes) {
    const std::string p = prefix;
    if (setting.rfind(p, 0) == 0) return VirtualTarget{kind, setting.substr(p.size())};
  }
  return std::nullopt;
}

// Keeps ASCII letters, digits, hyphen and underscore, so that no path separator gets into the file
// name: "Form 2/A" becomes "Form2A".
std::string printFileName(const std::string& formName) {
  std::string name;
  for (const char c : formName)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      name += c;
  return name.empty() ? "Druck" : name;
}

// The pages of a job drawn so far, in a spool file: one PDF document, or
// one PNG per page, each a stretch of the spool.
struct VirtualPrinter::Drawing {
  RenderSettings settings;
  std::optional<Scan> scan;
  platform::SpoolFile spool;
  // Refers to settings and spool, so it stands after them and is destroyed first; an unfinished
  // PDF may still append to the spool then. These references, and the pointer from settings to
  // scan, tie a Drawing to its address.
  std::optional<PdfStream> pdf;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pngPages;  // offset and length
  bool finished = false, failed = false;

  platform::PieceTaker intoSpool() {
    return [this](std::span<const std::uint8_t> bytes) { return spool.append(bytes); };
  }

  // A failure sticks: later pages are skipped and endJob answers that the printer is not ready.
  void add(const Page& page, TargetKind kind) {
    if (failed || finished) return;
    if (kind != TargetKind::pngDirectory) {
      failed = !pdf->add(page);
      return;
    }
    const auto start = spool.size();
    failed = !writePngPage(page, settings, printerFonts(), intoSpool());
    // Two pages of 3000 and 2500 bytes are kept as (0, 3000) and (3000, 2500).
    pngPages.emplace_back(start, spool.size() - start);
  }

  // endJob calls this again on a retry; the PDF is still closed just once.
  void finish() {
    if (!finished && !failed && pdf) failed = !pdf->finish();
    finished = true;
  }
};

// Command source and clock get working defaults, because startRun and write call them unchecked.
VirtualPrinter::VirtualPrinter(VirtualTarget target, Calibration calibration)
    : target_(std::move(target)),
      calibration_(calibration),
      commandSource_([] { return PrinterCommands{}; }),
      clock_([] { return std::time(nullptr); }) {}

VirtualPrinter::~VirtualPrinter() = default;

bool VirtualPrinter::makesInvoices() const {
  return target_.kind == TargetKind::zugferd || target_.kind == TargetKind::xrechnung;
}

bool VirtualPrinter::printsInvoice() const { return makesInvoices() && job_.filledForm; }

void VirtualPrinter::beginJob(const platform::PrintJobInfo& info) {
  // Another announced run while sheets wait: that print was stopped.
  if (sheetsPending_ && !(makesInvoices() && info.filledForm)) forgetRun();
  // Stored before printsInvoice is asked below, since that reads job_.
  job_ = info;
  announced_ = true;
  if (!printsInvoice() || sheetsPending_) return;  // a later sheet keeps the invoice of the first
  // Without a maker the invoice carries a refusal, which send answers with before it draws
  // anything.
  if (invoiceMaker_.invoiceOf)
    invoice_ = invoiceMaker_.invoiceOf(info, target_.kind);
  else
    invoice_ = InvoiceText{{}, "in diesem Programm nicht eingerichtet"};
}

// A command is not tested here; its failure shows when write sends to it.
bool VirtualPrinter::targetReady() const {
  return !writesDirectory(target_.kind) || platform::checkOutputDirectory(target_.where) == 0;
}

bool VirtualPrinter::startRun() {
  // A missing or unwritable directory is a printer that is not ready: the
  // user can make it and press a key.
  if (!targetReady()) return false;
  const double heightMm = paperHeightOf(job_), widthMm = paperWidthOf(job_);
  // The interpreter is kept from run to run and adapted to the current commands and paper.
  if (!interpreter_) {
    interpreter_ = std::make_unique<Interpreter>(commandSource_(), unitsFromMm(heightMm), unitsFromMm(widthMm));
  } else {
    interpreter_->adapt(commandSource_(), unitsFromMm(heightMm), unitsFromMm(widthMm));
  }
  runOpen_ = true;
  return true;
}

void VirtualPrinter::drawCompletedPages() {
  for (const auto& page : interpreter_->takePages()) {
    // Made with the first completed page, so a job without pages has no drawing and endJob writes
    // nothing. The settings come from the job current at that moment, and later sheets are drawn
    // with the same ones.
    if (!drawing_) {
      drawing_ = std::make_unique<Drawing>();
      auto& settings = drawing_->settings;
      settings = settingsOf(job_);
      // Only what goes to paper is calibrated; a preview, and the e-invoice
      // a person reads, show the print where the form puts it, over its scan.
      const bool readOnScreen =
          target_.kind == TargetKind::preview || (printsInvoice() && target_.kind == TargetKind::zugferd);
      if (!readOnScreen && target_.kind != TargetKind::pngDirectory) settings.calibration = calibration_;
      if (readOnScreen && scanSource_) {
        if (const auto bytes = scanSource_(job_)) drawing_->scan = decodeScan(*bytes);
        if (drawing_->scan) settings.scan = &*drawing_->scan;
      }
      // Comes after the settings are filled in, as PdfStream takes the paper size and title when
      // it is made.
      if (target_.kind != TargetKind::pngDirectory)
        drawing_->pdf.emplace(settings, printerFonts(), drawing_->intoSpool());
      drawing_->failed = drawing_->spool.error() != 0;
    }
    drawing_->add(page, target_.kind);
  }
}

// Takes the bytes whole or not at all. The refusal is checked first, so a refused invoice draws
// nothing. When the target is not ready the run stays closed, and the next call tries again.
// Trouble while drawing shows at endJob.
PrinterResult VirtualPrinter::send(std::span<const std::uint8_t> bytes) {
  if (printsInvoice() && invoice_ && !invoice_->refusal.empty()) return refuse(invoice_->refusal);
  if (!runOpen_ && !startRun()) return notReady();
  interpreter_->feed(bytes);
  drawCompletedPages();
  return {DosError::none, bytes.size()};
}

PrinterResult VirtualPrinter::endJob() {
  if (runOpen_) {
    // Finishing can complete a last page, so pages are collected once more.
    interpreter_->finish();
    drawCompletedPages();
    runOpen_ = false;
  }
  // A finished drawing means an earlier endJob failed or refused; the sheet handling is then over
  // and the call goes on to the steps below.
  if (printsInvoice() && !(drawing_ && drawing_->finished)) {
    // Bytes after the last sheet of a stopped print end it: no invoice of
    // part of a form.
    if (!announced_) {
      forgetRun();
      return {};
    }
    // The run is closed but drawing_ stays, so the next sheet's send starts a new run that adds to
    // it.
    if (job_.moreSheetsFollow) {  // the next sheet goes on drawing into the same file
      sheetsPending_ = true;
      announced_ = false;
      return {};
    }
  }
  if (!drawing_) {  // nothing was printed
    forgetRun();
    return {};
  }
  // The document has to be closed before prepareInvoice or write reads the spool back.
  drawing_->finish();
  if (drawing_->failed) return notReady();
  if (printsInvoice())
    if (const auto why = prepareInvoice(); !why.empty()) return refuse(why);
  // Returning here keeps the drawing, the archived file and the prefix for the next attempt.
  if (!write()) return notReady();
  forgetRun();
  return {};
}

// Leaves the run as it is. The result carries the code alone; the text is kept in refusal_.
PrinterResult VirtualPrinter::refuse(const std::string& reason) {
  refusal_ = "E-Rechnung nicht erstellt: " + reason;
  return {DosError::refused, 0};
}

// An empty answer means go ahead, other text is the reason to refuse. Past the first check
// invoice_ is set, which write relies on. An archived file from an earlier attempt is used again.
std::string VirtualPrinter::prepareInvoice() {
  if (!invoice_) return "kein Beleg";
  if (target_.kind != TargetKind::zugferd || archived_) return {};
  if (!invoiceMaker_.archive) return "in diesem Programm nicht eingerichtet";
  // The archivable file is made of the whole drawn PDF in memory.
  std::vector<std::uint8_t> drawn;
  auto& spool = drawing_->spool;
  if (!spool.readBack(0, spool.size(), [&drawn](std::span<const std::uint8_t> bytes) {
        drawn.insert(drawn.end(), bytes.begin(), bytes.end());
        return true;
      }))
    return "Druck nicht lesbar";
  auto archived = invoiceMaker_.archive(drawn, invoice_->xml, job_);
  if (!archived.refusal.empty()) return archived.refusal;
  archived_ = std::move(archived.pdf);
  return {};
}

// Drops what the run gathered but keeps the interpreter. Pages of an open run are finished and
// thrown away, so that they do not turn up in the next one.
void VirtualPrinter::forgetRun() {
  if (runOpen_) {
    interpreter_->finish();
    interpreter_->takePages();
    runOpen_ = false;
  }
  drawing_.reset();
  invoice_.reset();
  archived_.reset();
  prefix_.clear();
  announced_ = sheetsPending_ = false;
  job_ = {};
}

void VirtualPrinter::abandonJob() { forgetRun(); }

bool VirtualPrinter::write() {
  auto& spool = drawing_->spool;
  if (target_.kind == TargetKind::pdfCommand) {
    platform::PrinterPort command("|" + target_.where);
    const bool sent = spool.readBack(0, spool.size(), [&command](std::span<const std::uint8_t> bytes) {
      return command.send(bytes).ok();
    });
    // A document that breaks off is abandoned rather than ended; a retry sends the spool from its
    // start.
    if (!sent) {
      command.abandonJob();
      return false;
    }
    return command.endJob().ok();
  }
  // Checked again, as the directory may have gone since the run was started.
  if (!targetReady()) return false;
  // Chosen once: a retry after a failure writes the same names again.
  if (prefix_.empty())
    prefix_ = target_.where + "/" + platform::jobFilePrefix(clock_(), platform::nextJobNumber(target_.where)) +
              printFileName(job_.formName);
  const std::string& prefix = prefix_;
  // Commits after the whole stretch has been read and written; a failure on the way skips the
  // commit.
  const auto copy = [&spool](const std::string& path, std::uint64_t from, std::uint64_t length) {
    platform::ReplacementFile file(path);
    return spool.readBack(from, length, [&file](std::span<const std::uint8_t> bytes) { return file.write(bytes); }) &&
           file.commit() == 0;
  };
  // Set for zugferd alone; this file takes the place of the spooled PDF, so nothing more is
  // written.
  if (archived_) return platform::replaceFile(prefix + ".pdf", *archived_) == 0;
  // The XML goes first, and the PDF follows below under the same prefix.
  if (printsInvoice() && target_.kind == TargetKind::xrechnung &&
      platform::replaceFile(prefix + ".xml", bytesOf(invoice_->xml)) != 0) return false;
  if (target_.kind != TargetKind::pngDirectory) return copy(prefix + ".pdf", 0, spool.size());
  const auto& pages = drawing_->pngPages;
  // File names count from 1: the first page ends in "-1.png".
  for (std::size_t page = 0; page < pages.size(); ++page)
    if (!copy(prefix + "-" + std::to_string(page + 1) + ".png", pages[page].first, pages[page].second)) return false;
  return true;
}

ChosenPrinter makePrinter(const std::string& setting, const Calibration& calibration) {
  auto target = parseVirtualTarget(setting);
  if (!target) return {platform::makePrinterSink(setting)};
  auto printer = std::make_unique<VirtualPrinter>(std::move(*target), calibration);
  // Taken before the move empties printer. It does not own the object and is valid as long as the
  // returned sink lives.
  auto* made = printer.get();
  return {std::move(printer), made};
}

}  // namespace printer_emulation

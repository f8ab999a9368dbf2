#include "printer_emulation/virtual_printer.h"

#include "platform/cp437.h"
#include "platform/output_files.h"
#include "platform/printer_port.h"

namespace printer_emulation {
namespace {

using platform::DosError;
using platform::PrinterResult;

constexpr double kDefaultWidthMm = 210, kDefaultHeightMm = 297;

PrinterResult notReady() { return {DosError::printerNotReady, 0}; }

bool writesDirectory(TargetKind kind) { return kind != TargetKind::pdfCommand; }

}  // namespace

std::optional<VirtualTarget> parseVirtualTarget(const std::string& setting) {
  const struct {
    const char* prefix;
    TargetKind kind;
  } prefixes[] = {{"pdf:", TargetKind::pdfDirectory},
                  {"pdf|", TargetKind::pdfCommand},
                  {"png:", TargetKind::pngDirectory},
                  {"preview:", TargetKind::preview}};
  for (const auto& [prefix, kind] : prefixes) {
    const std::string p = prefix;
    if (setting.rfind(p, 0) == 0) return VirtualTarget{kind, setting.substr(p.size())};
  }
  return std::nullopt;
}

std::string printFileName(const std::string& formName) {
  std::string name;
  for (const char c : formName)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      name += c;
  return name.empty() ? "Druck" : name;
}

VirtualPrinter::VirtualPrinter(VirtualTarget target, Calibration calibration)
    : target_(std::move(target)),
      calibration_(calibration),
      commandSource_([] { return PrinterCommands{}; }),
      clock_([] { return std::time(nullptr); }) {}

void VirtualPrinter::beginJob(const platform::PrintJobInfo& info) { job_ = info; }

bool VirtualPrinter::targetReady() const {
  return !writesDirectory(target_.kind) || platform::checkOutputDirectory(target_.where) == 0;
}

bool VirtualPrinter::startRun() {
  // A missing or unwritable directory is a printer that is not ready: the
  // user can make it and press a key.
  if (!targetReady()) return false;
  const double heightMm = job_.paperHeightMm > 0 ? job_.paperHeightMm : kDefaultHeightMm;
  const double widthMm = job_.paperWidthMm > 0 ? job_.paperWidthMm : kDefaultWidthMm;
  if (!interpreter_) {
    interpreter_ = std::make_unique<Interpreter>(commandSource_(), unitsFromMm(heightMm), unitsFromMm(widthMm));
  } else {
    interpreter_->adapt(commandSource_(), unitsFromMm(heightMm), unitsFromMm(widthMm));
  }
  runOpen_ = true;
  return true;
}

PrinterResult VirtualPrinter::send(std::span<const std::uint8_t> bytes) {
  if (!runOpen_ && !startRun()) return notReady();
  interpreter_->feed(bytes);
  return {DosError::none, bytes.size()};
}

PrinterResult VirtualPrinter::endJob() {
  if (runOpen_) {
    interpreter_->finish();
    auto pages = interpreter_->takePages();
    pages_.insert(pages_.end(), std::make_move_iterator(pages.begin()), std::make_move_iterator(pages.end()));
    runOpen_ = false;
  }
  if (pages_.empty()) return {};  // nothing was printed
  if (!drawn_) drawn_ = draw(pages_);
  if (!drawn_ || !write(*drawn_)) return notReady();
  drawn_.reset();
  pages_.clear();
  job_ = {};
  return {};
}

void VirtualPrinter::abandonJob() {
  if (runOpen_) {
    interpreter_->finish();
    interpreter_->takePages();
    runOpen_ = false;
  }
  pages_.clear();
  drawn_.reset();
  job_ = {};
}

std::optional<std::vector<std::vector<std::uint8_t>>> VirtualPrinter::draw(const std::vector<Page>& pages) {
  RenderSettings settings;
  settings.paperWidthMm = job_.paperWidthMm > 0 ? job_.paperWidthMm : kDefaultWidthMm;
  settings.paperHeightMm = job_.paperHeightMm > 0 ? job_.paperHeightMm : kDefaultHeightMm;
  const auto nameEnd = job_.formName.find_last_not_of(' ');
  if (nameEnd != std::string::npos) settings.title = platform::fromCp437(job_.formName.substr(0, nameEnd + 1));
  // Only what goes to paper is calibrated; a preview shows the print where
  // the form puts it.
  if (target_.kind == TargetKind::pdfDirectory || target_.kind == TargetKind::pdfCommand)
    settings.calibration = calibration_;
  std::optional<Scan> scan;
  if (target_.kind == TargetKind::preview && scanSource_) {
    if (const auto bytes = scanSource_(job_)) scan = decodeScan(*bytes);
    if (scan) settings.scan = &*scan;
  }
  const auto& fonts = printerFonts();
  if (target_.kind == TargetKind::pngDirectory) return renderPng(pages, settings, fonts);
  auto pdf = renderPdf(pages, settings, fonts);
  if (!pdf) return std::nullopt;
  return std::vector<std::vector<std::uint8_t>>{std::move(*pdf)};
}

bool VirtualPrinter::write(const std::vector<std::vector<std::uint8_t>>& files) {
  if (target_.kind == TargetKind::pdfCommand) {
    platform::PrinterPort command("|" + target_.where);
    return command.send(files.front()).ok() && command.endJob().ok();
  }
  if (!targetReady()) return false;
  const std::string prefix = target_.where + "/" +
                             platform::jobFilePrefix(clock_(), platform::nextJobNumber(target_.where)) +
                             printFileName(job_.formName);
  if (target_.kind != TargetKind::pngDirectory) return platform::replaceFile(prefix + ".pdf", files.front()) == 0;
  for (std::size_t page = 0; page < files.size(); ++page)
    if (platform::replaceFile(prefix + "-" + std::to_string(page + 1) + ".png", files[page]) != 0) return false;
  return true;
}

ChosenPrinter makePrinter(const std::string& setting, const Calibration& calibration) {
  auto target = parseVirtualTarget(setting);
  if (!target) return {platform::makePrinterSink(setting)};
  auto printer = std::make_unique<VirtualPrinter>(std::move(*target), calibration);
  auto* made = printer.get();
  return {std::move(printer), made};
}

}  // namespace printer_emulation

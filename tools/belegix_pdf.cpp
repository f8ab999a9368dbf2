// belegix-pdf: turns a captured raw printer file into a PDF or PNG pages, as
// the virtual printer prints it.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "frame/configuration.h"
#include "platform/output_files.h"
#include "printer_emulation/calibration.h"
#include "printer_emulation/interpreter.h"
#include "printer_emulation/renderer.h"
#include "printing/printer_commands.h"

namespace {

using namespace printer_emulation;

// Goes to standard output for --help and to standard error behind every usage error. An option
// added in main needs its line here too.
constexpr const char* kUsage =
    "Aufruf: belegix-pdf [OPTIONEN] EINGABE -o AUSGABE\n"
    "Gibt die rohen Bytes eines Drucks (z. B. LPT1.PRN) als PDF oder PNG-Seiten aus.\n"
    "  -o, --output AUSGABE  AUSGABE.pdf: ein PDF; AUSGABE.png: ein PNG je Seite, 150 dpi\n"
    "                        (mehrere Seiten als AUSGABE-1.png, AUSGABE-2.png, ...)\n"
    "  --printer ART         9 (9-Nadel, Vorgabe), 24 (24-Nadel) oder trd (Typenrad)\n"
    "  --form-con DATEI      Druckeranpassung (und Druckerart) aus DATEI lesen\n"
    "  --paper BxH           Papiergröße in mm, je 20 bis 2000 (Vorgabe 210x297;\n"
    "                        210,5x297 mit Nachkommastellen, B,H nur ganzzahlig)\n"
    "  --scan DATEI.png      dieses eingescannte Formular unter den Druck zeichnen\n"
    "  --offset X:Y          den Druck um X mm nach rechts und Y mm nach unten schieben\n"
    "  --scale P             den Druck auf P Prozent bringen (von der linken oberen Ecke)\n"
    "  -h, --help            diesen Text zeigen\n"
    "  --version             Versionsnummer zeigen\n";

// An empty string stands for an option that was not given, and an empty kind leaves the printer
// kind to the --form-con record or the default.
struct Options {
  std::string input, output, formCon, scan;
  std::optional<PrinterKind> kind;
  RenderSettings settings;
};

// Status 2 marks a wrong command line, and the usage text follows the message. Errors met during
// the work itself go through failure() and end with status 1.
int usageError(const std::string& message) {
  std::cerr << "belegix-pdf: " << message << "\n" << kUsage;
  return 2;
}

// The result is never 0, so a caller can return it directly: run() and PageWriter take 0 as leave
// to go on.
int failure(const std::string& message) {
  std::cerr << "belegix-pdf: " << message << "\n";
  return 1;
}

std::optional<PrinterKind> kindNamed(const std::string& name) {
  if (name == "9" || name == "009") return PrinterKind::ninePin;
  if (name == "24" || name == "024") return PrinterKind::twentyFourPin;
  if (name == "trd" || name == "TRD") return PrinterKind::daisyWheel;
  return std::nullopt;
}

// Only text is lowered, so tail has to be given in lower case: "A.PDF" ends with ".pdf", but
// nothing ends with ".PDF". The cast keeps bytes above 127, as in UTF-8 names, from reaching
// tolower as negative values.
bool endsWith(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

// Error 0 comes here when reading worked but gave no bytes, so the reason told is that the file is
// empty.
std::string reasonOf(int error) { return error == 0 ? "sie ist leer" : std::strerror(error); }

// Reads a file an option names; prints why not and returns nothing on failure.
std::optional<std::vector<std::uint8_t>> readNamed(const std::string& what, const std::string& path) {
  auto file = platform::readWholeFile(path);
  if (file.error || file.bytes.empty()) {
    // The status is dropped here because the result is an optional; callers see the empty one and
    // return 1 themselves without a second message.
    failure(what + " " + path + " nicht lesbar: " + reasonOf(file.error));
    return std::nullopt;
  }
  // A member of a local is not moved by a plain return, so without the move all the bytes would be
  // copied.
  return std::move(file.bytes);
}

int notWritten(const std::string& path, int error) {
  return failure(path + " nicht geschrieben: " + std::strerror(error));
}

// Where the pages go as they are completed: one PDF, or one PNG per page
// (OUTPUT.png when there is one, OUTPUT-1.png, OUTPUT-2.png ... when there
// are more). Each page is drawn and written at once; only the first PNG page
// waits until the next one shows whether there are several.
class PageWriter {
 public:
  // A PDF keeps a little of every page until its end: this many pages stay
  // within a few dozen megabytes.
  static constexpr int kMostPdfPages = 500'000;

  PageWriter(const std::string& output, const RenderSettings& settings, const FontSet& fonts)
      : output_(output), png_(endsWith(output, ".png")), settings_(settings), fonts_(fonts) {
    // For PNG both pdfFile_ and pdf_ stay empty; every use of them has to be behind a check of
    // png_.
    if (png_) return;
    pdfFile_.emplace(output);
    // The callback writes through pdfFile_, so the file is set up first, and being declared first
    // it also outlives the stream. It captures this, so the writer must stay where it was built.
    pdf_.emplace(settings, fonts, [this](std::span<const std::uint8_t> bytes) { return pdfFile_->write(bytes); });
  }

  int pages() const { return pages_; }

  // 0, or the status of a failure that was told.
  int add(Page page) {
    // Counted before the page is handled, so pages_ is this page's own number: page 500,000 still
    // goes into a PDF, page 500,001 is refused.
    ++pages_;
    if (!png_ && pages_ > kMostPdfPages)
      return failure("mehr als " + std::to_string(kMostPdfPages) + " Seiten: zu viele für ein PDF (als PNG-Seiten möglich)");
    if (!png_) return pdf_->add(page) ? 0 : pdfFailure();
    if (pages_ == 1) {
      held_ = std::move(page);
      return 0;
    }
    // True only when page 2 arrives: page 1 is then written as "-1" before page 2 as "-2". The
    // reset keeps page 3 from writing it again and finish() from writing it under the plain name.
    if (held_) {
      if (const int status = writePng(*held_, 1)) return status;
      held_.reset();
    }
    return writePng(page, pages_);
  }

  // Called once, after the last add(). A page still held means there was exactly one. The PDF is
  // committed only after its stream has ended without failure.
  int finish() {
    if (png_) return held_ ? writePng(*held_, 0) : 0;
    if (!pdf_->finish()) return pdfFailure();
    if (const int error = pdfFile_->commit()) return notWritten(output_, error);
    return 0;
  }

 private:
  // The file's error is asked first because a failed write also makes the drawing fail, and the
  // system's reason tells the user more.
  int pdfFailure() {
    if (pdfFile_->error()) return notWritten(output_, pdfFile_->error());
    return failure("das PDF konnte nicht gezeichnet werden");
  }

  // Page number 0: the only page, under the output's own name.
  int writePng(const Page& page, int number) {
    // The 4 is the length of ".png", which the constructor found in any case: "Bon.PNG" with
    // number 2 gives "Bon-2.png".
    const std::string path =
        number ? output_.substr(0, output_.size() - 4) + "-" + std::to_string(number) + ".png" : output_;
    platform::ReplacementFile file(path);
    const bool drawn = writePngPage(page, settings_, fonts_, [&file](std::span<const std::uint8_t> bytes) {
      return file.write(bytes);
    });
    if (file.error()) return notWritten(path, file.error());
    if (!drawn) return failure("die Seiten konnten nicht gezeichnet werden");
    if (const int error = file.commit()) return notWritten(path, error);
    return 0;
  }

  std::string output_;
  bool png_;
  // Settings and fonts are only referred to, so both must outlive the writer.
  const RenderSettings& settings_;
  const FontSet& fonts_;
  std::optional<platform::ReplacementFile> pdfFile_;
  std::optional<PdfStream> pdf_;
  std::optional<Page> held_;
  int pages_ = 0;
};

// The input is read, interpreted, drawn and written piece by piece: memory
// holds one piece of the input and the page at hand, whatever its length.
int run(const Options& options) {
  // The first piece is read before a PageWriter exists, so an unreadable or empty input ends the
  // run before any output is begun.
  platform::FileReader input(options.input);
  const auto first = input.next();
  if (input.error() || first.empty()) return failure("Eingabe " + options.input + " nicht lesbar: " + reasonOf(input.error()));

  PrinterCommands commands;
  if (!options.formCon.empty()) {
    const auto record = readNamed("Druckeranpassung", options.formCon);
    if (!record) return 1;
    frame::PrinterProfile profile;
    frame::applyProfileRecord(profile, std::string_view(reinterpret_cast<const char*>(record->data()), record->size()));
    commands = printing::printerCommands(profile);
  }
  // Set after the record has been applied, so --printer wins over the kind that --form-con brings.
  if (options.kind) commands.kind = *options.kind;

  // settings.scan points into this optional, so it lives at the level of the whole function, as
  // long as the writer that draws with it.
  std::optional<Scan> scan;
  RenderSettings settings = options.settings;
  if (!options.scan.empty()) {
    const auto bytes = readNamed("Scan", options.scan);
    if (!bytes) return 1;
    scan = decodeScan(*bytes);
    if (!scan) return failure("Scan " + options.scan + " ist kein lesbares PNG-Bild");
    settings.scan = &*scan;
  }

  const auto& fonts = printerFonts();
  if (!fonts.ok()) return failure(fonts.error());
  // Height comes before width here, the reverse of the order in --paper.
  Interpreter interpreter(std::move(commands), unitsFromMm(settings.paperHeightMm), unitsFromMm(settings.paperWidthMm));
  PageWriter writer(options.output, settings, fonts);
  const auto writeCompleted = [&]() {
    for (auto& page : interpreter.takePages())
      if (const int status = writer.add(std::move(page))) return status;
    return 0;
  };
  // An empty piece ends the loop both at the end of the input and on a read error; the check after
  // the loop tells them apart.
  for (auto piece = first; !piece.empty(); piece = input.next()) {
    interpreter.feed(piece);
    if (const int status = writeCompleted()) return status;
  }
  if (input.error()) return failure("Eingabe " + options.input + " nicht lesbar: " + reasonOf(input.error()));
  // Ending the input can complete a last page, so the pages are collected once more before they
  // are counted.
  interpreter.finish();
  if (const int status = writeCompleted()) return status;
  if (writer.pages() == 0) return failure(options.input + " druckt nichts");
  return writer.finish();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "belegix-pdf " BELEGIX_VERSION "\n";
      return 0;
    }
    // An option missing from this list never reaches the value branches below and is refused as
    // unknown.
    const bool takesValue = arg == "-o" || arg == "--output" || arg == "--printer" || arg == "--form-con" ||
                            arg == "--paper" || arg == "--scan" || arg == "--offset" || arg == "--scale";
    if (takesValue) {
      if (i + 1 >= args.size()) return usageError(arg + " verlangt einen Wert");
      // The next argument is taken whatever it looks like: "-o --scan" names the output "--scan".
      // A repeated option replaces the earlier value.
      const std::string& value = args[++i];
      if (arg == "-o" || arg == "--output") options.output = value;
      if (arg == "--form-con") options.formCon = value;
      if (arg == "--scan") options.scan = value;
      // The assignment is meant: kindNamed() gives an empty optional for an unknown name, which
      // tests as false.
      if (arg == "--printer" && !(options.kind = kindNamed(value))) return usageError("unbekannte Druckerart " + value);
      if (arg == "--paper" && !parsePaper(value, options.settings)) return usageError("ungültige Papiergröße " + value);
      if (arg == "--offset" && !platform::parseOffset(value, options.settings.calibration))
        return usageError("ungültige Verschiebung " + value + " (X:Y in mm)");
      if (arg == "--scale" && !platform::parseScale(value, options.settings.calibration))
        return usageError("ungültiger Maßstab " + value + " (Prozent)");
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short for this branch and is taken as an input name.
      return usageError("unbekannte Option " + arg);
    } else if (options.input.empty()) {
      options.input = arg;
    } else {
      return usageError("mehr als eine Eingabe: " + arg);
    }
  }
  if (options.input.empty()) return usageError("keine Eingabedatei");
  if (options.output.empty()) return usageError("keine Ausgabedatei (-o AUSGABE.pdf oder AUSGABE.png)");
  if (!endsWith(options.output, ".pdf") && !endsWith(options.output, ".png"))
    return usageError("die Ausgabe muss auf .pdf oder .png enden");
  return run(options);
}

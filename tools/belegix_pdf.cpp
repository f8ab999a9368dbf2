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

struct Options {
  std::string input, output, formCon, scan;
  std::optional<PrinterKind> kind;
  RenderSettings settings;
};

int usageError(const std::string& message) {
  std::cerr << "belegix-pdf: " << message << "\n" << kUsage;
  return 2;
}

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

bool endsWith(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

std::string reasonOf(int error) { return error == 0 ? "sie ist leer" : std::strerror(error); }

// Reads a file an option names; prints why not and returns nothing on failure.
std::optional<std::vector<std::uint8_t>> readNamed(const std::string& what, const std::string& path) {
  auto file = platform::readWholeFile(path);
  if (file.error || file.bytes.empty()) {
    failure(what + " " + path + " nicht lesbar: " + reasonOf(file.error));
    return std::nullopt;
  }
  return std::move(file.bytes);
}

int writeOutput(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (const int error = platform::replaceFile(path, bytes)) return failure(path + " nicht geschrieben: " + std::strerror(error));
  return 0;
}

int run(const Options& options) {
  const bool png = endsWith(options.output, ".png");
  const auto input = readNamed("Eingabe", options.input);
  if (!input) return 1;

  PrinterCommands commands;
  if (!options.formCon.empty()) {
    const auto record = readNamed("Druckeranpassung", options.formCon);
    if (!record) return 1;
    frame::PrinterProfile profile;
    frame::applyProfileRecord(profile, std::string_view(reinterpret_cast<const char*>(record->data()), record->size()));
    commands = printing::printerCommands(profile);
  }
  if (options.kind) commands.kind = *options.kind;

  std::optional<Scan> scan;
  RenderSettings settings = options.settings;
  if (!options.scan.empty()) {
    const auto bytes = readNamed("Scan", options.scan);
    if (!bytes) return 1;
    scan = decodeScan(*bytes);
    if (!scan) return failure("Scan " + options.scan + " ist kein lesbares PNG-Bild");
    settings.scan = &*scan;
  }

  Interpreter interpreter(std::move(commands), unitsFromMm(settings.paperHeightMm), unitsFromMm(settings.paperWidthMm));
  interpreter.feed(*input);
  interpreter.finish();
  const auto pages = interpreter.takePages();
  if (pages.empty()) return failure(options.input + " druckt nichts");

  const auto& fonts = printerFonts();
  if (!fonts.ok()) return failure(fonts.error());
  if (!png) {
    const auto pdf = renderPdf(pages, settings, fonts);
    if (!pdf) return failure("das PDF konnte nicht gezeichnet werden");
    return writeOutput(options.output, *pdf);
  }
  const auto images = renderPng(pages, settings, fonts);
  if (!images) return failure("die Seiten konnten nicht gezeichnet werden");
  if (images->size() == 1) return writeOutput(options.output, images->front());
  const std::string stem = options.output.substr(0, options.output.size() - 4);
  for (std::size_t i = 0; i < images->size(); ++i)
    if (const int status = writeOutput(stem + "-" + std::to_string(i + 1) + ".png", (*images)[i])) return status;
  return 0;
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
    const bool takesValue = arg == "-o" || arg == "--output" || arg == "--printer" || arg == "--form-con" ||
                            arg == "--paper" || arg == "--scan" || arg == "--offset" || arg == "--scale";
    if (takesValue) {
      if (i + 1 >= args.size()) return usageError(arg + " verlangt einen Wert");
      const std::string& value = args[++i];
      if (arg == "-o" || arg == "--output") options.output = value;
      if (arg == "--form-con") options.formCon = value;
      if (arg == "--scan") options.scan = value;
      if (arg == "--printer" && !(options.kind = kindNamed(value))) return usageError("unbekannte Druckerart " + value);
      if (arg == "--paper" && !parsePaper(value, options.settings)) return usageError("ungültige Papiergröße " + value);
      if (arg == "--offset" && !platform::parseOffset(value, options.settings.calibration))
        return usageError("ungültige Verschiebung " + value + " (X:Y in mm)");
      if (arg == "--scale" && !platform::parseScale(value, options.settings.calibration))
        return usageError("ungültiger Maßstab " + value + " (Prozent)");
    } else if (arg.size() > 1 && arg[0] == '-') {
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

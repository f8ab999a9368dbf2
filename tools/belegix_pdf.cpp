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
    "usage: belegix-pdf [options] INPUT -o OUTPUT\n"
    "Turns the raw bytes of a print (for example LPT1.PRN) into a PDF or PNG pages.\n"
    "  -o, --output OUTPUT   OUTPUT.pdf: one PDF; OUTPUT.png: one PNG per page at 150 dpi\n"
    "                        (several pages as OUTPUT-1.png, OUTPUT-2.png, ...)\n"
    "  --printer KIND        9 (9-pin, the default), 24 (24-pin) or trd (daisy wheel)\n"
    "  --form-con FILE       read the printer adaptation (and the printer kind) from FILE\n"
    "  --paper W,H           paper size in mm (default 210,297)\n"
    "  --scan FILE.png       draw this scan of the form under the print\n"
    "  --offset X:Y          move the print X mm right and Y mm down\n"
    "  --scale P             scale the print to P per cent about the top-left corner\n"
    "  -h, --help            show this text\n";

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

std::string reasonOf(int error) { return error == 0 ? "it is empty" : std::strerror(error); }

// Reads a file an option names; prints why not and returns nothing on failure.
std::optional<std::vector<std::uint8_t>> readNamed(const std::string& what, const std::string& path) {
  auto file = platform::readWholeFile(path);
  if (file.error || file.bytes.empty()) {
    failure("cannot read " + what + " " + path + ": " + reasonOf(file.error));
    return std::nullopt;
  }
  return std::move(file.bytes);
}

int writeOutput(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (const int error = platform::replaceFile(path, bytes)) return failure("cannot write " + path + ": " + std::strerror(error));
  return 0;
}

int run(const Options& options) {
  const bool png = endsWith(options.output, ".png");
  const auto input = readNamed("the input", options.input);
  if (!input) return 1;

  PrinterCommands commands;
  if (!options.formCon.empty()) {
    const auto record = readNamed("the printer adaptation", options.formCon);
    if (!record) return 1;
    frame::PrinterProfile profile;
    frame::applyProfileRecord(profile, std::string_view(reinterpret_cast<const char*>(record->data()), record->size()));
    commands = printing::printerCommands(profile);
  }
  if (options.kind) commands.kind = *options.kind;

  std::optional<Scan> scan;
  RenderSettings settings = options.settings;
  if (!options.scan.empty()) {
    const auto bytes = readNamed("the scan", options.scan);
    if (!bytes) return 1;
    scan = decodeScan(*bytes);
    if (!scan) return failure("the scan " + options.scan + " is not a readable PNG picture");
    settings.scan = &*scan;
  }

  Interpreter interpreter(std::move(commands), unitsFromMm(settings.paperHeightMm));
  interpreter.feed(*input);
  interpreter.finish();
  const auto pages = interpreter.takePages();
  if (pages.empty()) return failure(options.input + " prints nothing");

  const auto& fonts = printerFonts();
  if (!fonts.ok()) return failure(fonts.error());
  if (!png) {
    const auto pdf = renderPdf(pages, settings, fonts);
    if (!pdf) return failure("the PDF could not be drawn");
    return writeOutput(options.output, *pdf);
  }
  const auto images = renderPng(pages, settings, fonts);
  if (!images) return failure("the pages could not be drawn");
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
    const bool takesValue = arg == "-o" || arg == "--output" || arg == "--printer" || arg == "--form-con" ||
                            arg == "--paper" || arg == "--scan" || arg == "--offset" || arg == "--scale";
    if (takesValue) {
      if (i + 1 >= args.size()) return usageError(arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "-o" || arg == "--output") options.output = value;
      if (arg == "--form-con") options.formCon = value;
      if (arg == "--scan") options.scan = value;
      if (arg == "--printer" && !(options.kind = kindNamed(value))) return usageError("unknown printer kind " + value);
      if (arg == "--paper" && !parsePaper(value, options.settings)) return usageError("invalid paper size " + value);
      if (arg == "--offset" && !platform::parseOffset(value, options.settings.calibration))
        return usageError("invalid offset " + value + " (X:Y in mm)");
      if (arg == "--scale" && !platform::parseScale(value, options.settings.calibration))
        return usageError("invalid scale " + value + " (per cent)");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else if (options.input.empty()) {
      options.input = arg;
    } else {
      return usageError("more than one input: " + arg);
    }
  }
  if (options.input.empty()) return usageError("no input file");
  if (options.output.empty()) return usageError("no output file (-o OUTPUT.pdf or OUTPUT.png)");
  if (!endsWith(options.output, ".pdf") && !endsWith(options.output, ".png"))
    return usageError("the output must end in .pdf or .png");
  return run(options);
}

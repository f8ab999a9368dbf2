// make_scan DIR BASENAME: a stand-in for the scan of a pre-printed form,
// drawn from page 1 of the form's design (its text and lines, without the
// entry fields) in the red of a printed form, as DIR/BASENAME.png at 300 dpi.
// The demo and the preview tests put it beside the sample forms.
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/default_configuration.h"
#include "frame/state.h"
#include "platform/headless_console.h"
#include "platform/output_files.h"
#include "platform/posix_file_system.h"
#include "printing/control_codes.h"
#include "printing/printer_commands.h"
#include "printer_emulation/interpreter.h"
#include "printer_emulation/renderer.h"
#include "storage/form_files.h"
#include "storage/form_header.h"

namespace {

constexpr int kScanDotsPerInch = 300;

// The design row as the printer of the form's publisher printed it: the
// entry fields (marks and what lies between them) are blank.
std::string preprinted(std::string_view row) {
  std::string out(row);
  bool inField = false;
  for (char& c : out) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code == 175) inField = true;
    const bool mark = code == 175 || code == 174 || code < 7;
    if (inField || mark) c = ' ';
    if (code == 174) inField = false;
  }
  return out;
}

// Black print becomes the dark red of a printed form on slightly toned paper.
void tint(cairo_surface_t* image) {
  cairo_surface_flush(image);
  auto* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < cairo_image_surface_get_width(image); ++x) {
      const std::uint32_t ink = 255 - (row[x] & 0xff);
      auto mix = [ink](std::uint32_t paper, std::uint32_t print) { return (paper * (255 - ink) + print * ink) / 255; };
      row[x] = mix(252, 170) << 16 | mix(250, 30) << 8 | mix(240, 40);
    }
  }
  cairo_surface_mark_dirty(image);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_scan DIR BASENAME\n", stderr);
    return 2;
  }
  const std::string dir = argv[1], base = argv[2];
  platform::HeadlessConsole console;
  platform::PosixFileSystem dos(dir, {{'A', dir}});
  platform::CapturingPrinter paper;
  frame::ProgramState state(console, dos, paper);
  state.printerProfile = frame::defaultPrinterProfile();
  state.dataDrive = 'A';
  state.formBaseName = base;
  if (storage::readFormHeader(state, state) == 0) {
    std::fprintf(stderr, "make_scan: no form %s in %s\n", base.c_str(), dir.c_str());
    return 1;
  }
  state.currentPage = 1;
  if (!storage::loadDesignPage(state, state)) {
    std::fprintf(stderr, "make_scan: page 1 of %s could not be read\n", base.c_str());
    return 1;
  }
  const auto grid = storage::pageGridOf(state.header);
  printing::printerSetUp(state, state.header);
  for (int row = 1; row <= grid.rows; ++row) state.printer.send(preprinted(state.pageBuffer.row(row, grid.columns)) + "\r\n");

  printer_emulation::Interpreter interpreter({printer_emulation::PrinterKind::ninePin, printing::adaptedCommands(state.printerProfile)},
                                             printer_emulation::unitsFromMm(state.header.paperHeightMm),
                                             printer_emulation::unitsFromMm(state.header.paperWidthMm));
  interpreter.feed(paper.captured());
  interpreter.finish();
  const auto pages = interpreter.takePages();
  printer_emulation::RenderSettings settings;
  settings.paperWidthMm = state.header.paperWidthMm;
  settings.paperHeightMm = state.header.paperHeightMm;
  const auto images = printer_emulation::renderPng(std::span(pages).first(1), settings, printer_emulation::printerFonts(),
                                                   kScanDotsPerInch);
  auto scan = images && !images->empty() ? printer_emulation::decodeScan(images->front()) : std::nullopt;
  if (!scan) {
    std::fputs("make_scan: the page could not be drawn\n", stderr);
    return 1;
  }
  tint(scan->image.get());
  const auto png = printer_emulation::encodePng(scan->image.get(), kScanDotsPerInch);
  const std::string path = dir + "/" + base + ".png";
  if (!png || platform::replaceFile(path, *png) != 0) {
    std::fprintf(stderr, "make_scan: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}

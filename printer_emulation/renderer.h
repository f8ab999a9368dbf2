#pragma once
// Printed pages drawn as the paper would show them: PDF (text stays text,
// line characters are vector fills) or PNG pages.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/print_calibration.h"
#include "printer_emulation/fonts.h"
#include "printer_emulation/page.h"
#include "printer_emulation/png_io.h"

namespace printer_emulation {

// Moves the print on paper so that it lands in the boxes of a pre-printed
// form: scaled about the paper's top-left corner, then shifted.
using Calibration = platform::PrintCalibration;

struct RenderSettings {
  double paperWidthMm = 210;
  double paperHeightMm = 297;
  Calibration calibration;
  const Scan* scan = nullptr;  // drawn under every page, unscaled by the calibration
  std::string title;           // of the PDF document (UTF-8), e.g. the form's name
};

constexpr int kPngDotsPerInch = 150;

// One PDF drawn page by page: each page goes to the sink as it is added,
// so only the page at hand is held.
class PdfStream {
 public:
  PdfStream(const RenderSettings& settings, const FontSet& fonts, ByteSink sink);
  PdfStream(const PdfStream&) = delete;
  PdfStream& operator=(const PdfStream&) = delete;
  ~PdfStream();

  bool add(const Page& page);
  // Ends the document; false when drawing or writing failed.
  bool finish();

 private:
  static cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length);
  const RenderSettings& settings_;
  const FontSet& fonts_;
  ByteSink sink_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
};

// One page as a PNG, drawn in bands so that the memory it takes stays
// small whatever the paper size; greyscale unless a scan in colour lies
// under it.
bool writePngPage(const Page& page, const RenderSettings& settings, const FontSet& fonts, const ByteSink& sink,
                  int dotsPerInch = kPngDotsPerInch);

// One PDF of all pages; nothing when drawing failed.
std::optional<std::vector<std::uint8_t>> renderPdf(std::span<const Page> pages, const RenderSettings& settings,
                                                   const FontSet& fonts);
// One PNG per page.
std::optional<std::vector<std::vector<std::uint8_t>>> renderPng(std::span<const Page> pages,
                                                                const RenderSettings& settings, const FontSet& fonts,
                                                                int dotsPerInch = kPngDotsPerInch);

}  // namespace printer_emulation

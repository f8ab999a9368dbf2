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

// One PDF of all pages; nothing when drawing failed.
std::optional<std::vector<std::uint8_t>> renderPdf(std::span<const Page> pages, const RenderSettings& settings,
                                                   const FontSet& fonts);
// One PNG per page.
std::optional<std::vector<std::vector<std::uint8_t>>> renderPng(std::span<const Page> pages,
                                                                const RenderSettings& settings, const FontSet& fonts,
                                                                int dotsPerInch = kPngDotsPerInch);

}  // namespace printer_emulation

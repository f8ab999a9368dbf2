#pragma once
// PNG pictures in memory: a form's scan read with its resolution, and
// printed pages written with theirs.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace printer_emulation {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

struct Scan {
  Surface image;
  double dotsPerInchX = 300, dotsPerInchY = 300;  // from its pHYs chunk, else 300
};

// Nothing when the bytes are not a readable PNG.
std::optional<Scan> decodeScan(std::span<const std::uint8_t> png);

// An RGB24 image surface as PNG with its resolution recorded.
std::optional<std::vector<std::uint8_t>> encodePng(cairo_surface_t* image, int dotsPerInch);

}  // namespace printer_emulation

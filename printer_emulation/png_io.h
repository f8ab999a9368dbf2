#pragma once
// PNG pictures in memory: a form's scan read with its resolution, and
// printed pages written with theirs.
#include <cairo.h>

#include <cstdint>
#include <functional>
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
  bool colour = false;  // some pixel is not grey
};

// Bytes as they are produced; false stops the producer (a write failed).
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;

// A PNG written row by row: greyscale (the red channel of each pixel) or
// RGB, with its resolution recorded.
class PngRows {
 public:
  PngRows(int width, int height, bool colour, int dotsPerInch, ByteSink sink);
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;
  ~PngRows();

  // Rows of an RGB24 image surface, top to bottom.
  bool write(cairo_surface_t* image, int rows);
  // After the last row; false when anything failed.
  bool finish();

  struct State;  // what libpng's callbacks reach

 private:
  std::unique_ptr<State> state_;
};

// Nothing when the bytes are not a readable PNG.
std::optional<Scan> decodeScan(std::span<const std::uint8_t> png);

// An RGB24 image surface as PNG with its resolution recorded.
std::optional<std::vector<std::uint8_t>> encodePng(cairo_surface_t* image, int dotsPerInch);

}  // namespace printer_emulation

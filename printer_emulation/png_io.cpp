/*
 * Turns PNG bytes into a cairo RGB24 image with its resolution, and turns such images back into
 * PNG bytes row by row. Reading runs from a memory cursor through libpng into plain RGBA, which is
 * then laid over white paper. Writing goes through a state held on the heap: the constructor sends
 * the header, write adds rows from the top down, and finish closes the picture once the announced
 * height is reached. libpng reports an error by a long jump, so the steps that produce output sit
 * in small functions that set their own jump target and return a bool.
 */
#include "printer_emulation/png_io.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>

namespace printer_emulation {
namespace {

constexpr double kMetresPerInch = 0.0254;

// A cursor over bytes that the caller owns; offset stays at or below bytes.size().
struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

// png_error does not return: it jumps to the setjmp in readRgba. As offset stays within the size,
// the subtraction cannot wrap. With 100 bytes and offset 96, a request for 8 finds 4 left and
// fails before the copy.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->bytes.size() - reader->offset < length) png_error(png, "short");
  std::memcpy(out, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
}

void noFlush(png_structp) {}

// libpng reports errors by a long jump back into this function's frames;
// everything they need is made before it and is plain data.
bool readRgba(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& rgba, png_uint_32& width,
              png_uint_32& height, double& dpiX, double& dpiY) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryReader reader{bytes};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, readFromMemory);
  // Larger pictures fail in png_read_info, before a buffer is sized from their dimensions.
  png_set_user_limits(png, 20000, 20000);
  png_read_info(png, info);
  // Whatever the PNG's own format, rows come out as 8-bit RGBA, four bytes per pixel; the buffer
  // size and the row pointers below rely on that. These settings have to precede
  // png_read_update_info.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  // dpiX and dpiY keep the caller's values unless the chunk gives two nonzero figures per metre;
  // 11811 becomes 299.9994 dpi.
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX && resY) {
    dpiX = resX * kMetresPerInch;
    dpiY = resY * kMetresPerInch;
  }
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool startPng(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, bool colour, int dpi) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, colour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // 150 dpi is 5905.5 dots per metre, recorded as 5906.
  const auto perMetre = static_cast<png_uint_32>(std::lround(dpi / kMetresPerInch));
  png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  return true;
}

// Sets the jump target anew for its own call, because a jump into a function that has already
// returned is undefined.
bool writeRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_row(png, row);
  return true;
}

bool endPng(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, info);
  return true;
}

}  // namespace

std::optional<Scan> decodeScan(std::span<const std::uint8_t> png) {
  std::vector<std::uint8_t> rgba;
  png_uint_32 width = 0, height = 0;
  Scan scan;
  if (!readRgba(png, rgba, width, height, scan.dotsPerInchX, scan.dotsPerInchY) || !width || !height)
    return std::nullopt;
  // A scan is paper: its transparent parts are white.
  Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height)));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  cairo_surface_flush(image.get());
  auto* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  for (png_uint_32 y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const auto* in = rgba.data() + static_cast<std::size_t>(y) * width * 4;
    for (png_uint_32 x = 0; x < width; ++x, in += 4) {
      const std::uint32_t alpha = in[3];
      // Blends over white: a transparent pixel gives 255, an opaque one keeps c. For c = 100 and
      // alpha = 128 it is (12800 + 32385) / 255 = 177.
      auto over = [alpha](std::uint32_t c) { return (c * alpha + 255 * (255 - alpha)) / 255; };
      const std::uint32_t r = over(in[0]), g = over(in[1]), b = over(in[2]);
      // Judged after blending, so a coloured but fully transparent pixel does not make this a
      // colour scan.
      if (r != g || g != b) scan.colour = true;
      row[x] = r << 16 | g << 8 | b;
    }
  }
  // The pixels were changed behind cairo's back, so it has to be told before the image is drawn
  // from.
  cairo_surface_mark_dirty(image.get());
  scan.image = std::move(image);
  return scan;
}

struct PngRows::State {
  ByteSink sink;
  png_structp png = nullptr;
  png_infop info = nullptr;
  int width = 0, height = 0, written = 0;
  bool colour = false, failed = false;
  std::vector<png_byte> row;
};

namespace {

// A refusal is recorded in failed rather than raised as a libpng error; while failed is set,
// further bytes are dropped.
void writeToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<PngRows::State*>(png_get_io_ptr(png));
  if (!state->failed && !state->sink({data, length})) state->failed = true;
}

}  // namespace

PngRows::PngRows(int width, int height, bool colour, int dotsPerInch, ByteSink sink) : state_(std::make_unique<State>()) {
  auto& s = *state_;
  s.sink = std::move(sink);
  s.width = width;
  s.height = height;
  s.colour = colour;
  s.row.resize(static_cast<std::size_t>(std::max(width, 0)) * (colour ? 3 : 1));
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (s.png) s.info = png_create_info_struct(s.png);
  s.failed = !s.info || width <= 0 || height <= 0;
  if (s.failed) return;
  // libpng keeps the address of the state, which stays put on the heap.
  png_set_write_fn(s.png, &s, writeToSink, noFlush);
  s.failed = !startPng(s.png, s.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), colour,
                       dotsPerInch);
}

// Frees libpng's structures without closing the picture; that is the work of finish.
PngRows::~PngRows() {
  if (state_->png) png_destroy_write_struct(&state_->png, state_->info ? &state_->info : nullptr);
}

bool PngRows::write(cairo_surface_t* image, int rows) {
  auto& s = *state_;
  cairo_surface_flush(image);
  const auto* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // Checked before a row is touched: with height 100 and 90 rows written, a call for 11 more
  // writes none of them. A wider or taller surface is accepted and its surplus ignored.
  if (!data || cairo_image_surface_get_width(image) < s.width || cairo_image_surface_get_height(image) < rows ||
      s.written + rows > s.height)
    s.failed = true;
  for (int y = 0; y < rows && !s.failed; ++y, ++s.written) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    auto* out = s.row.data();
    for (int x = 0; x < s.width; ++x) {
      // A pixel holds red, green and blue in its low 24 bits: 0x102030 yields the bytes 10 20 30
      // in colour and 10 in grey.
      if (s.colour) {
        *out++ = static_cast<std::uint8_t>(in[x] >> 16);
        *out++ = static_cast<std::uint8_t>(in[x] >> 8);
      }
      *out++ = static_cast<std::uint8_t>(s.colour ? in[x] : in[x] >> 16);
    }
    if (!writeRow(s.png, s.row.data())) s.failed = true;
  }
  return !s.failed;
}

bool PngRows::finish() {
  auto& s = *state_;
  // The header has already announced the height, so a picture short of rows counts as failed.
  if (!s.failed && s.written != s.height) s.failed = true;
  if (!s.failed && !endPng(s.png, s.info)) s.failed = true;
  // Closing can itself push bytes to the sink, so the flag is read once more after it.
  return !s.failed;
}

std::optional<std::vector<std::uint8_t>> encodePng(cairo_surface_t* image, int dotsPerInch) {
  // Declared before rows, so that it outlives the sink that refers to it.
  std::vector<std::uint8_t> png;
  PngRows rows(cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), true, dotsPerInch,
               [&png](std::span<const std::uint8_t> bytes) {
                 png.insert(png.end(), bytes.begin(), bytes.end());
                 return true;
               });
  if (!rows.write(image, cairo_image_surface_get_height(image)) || !rows.finish()) return std::nullopt;
  return png;
}

}  // namespace printer_emulation

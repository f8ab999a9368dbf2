/*
 * Converts between PNG bytes in memory and cairo RGB24 surfaces, with libpng doing the coding. On
 * the way in, libpng is told to turn each colour type into 8-bit RGBA, which is then laid over
 * white; on the way out, the surface's 32-bit pixels are unpacked to RGB triples and passed as a
 * table of row pointers. The inner functions hold the setjmp calls and answer a libpng error with
 * false, which the public functions turn into an empty optional.
 */
#include "printer_emulation/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace printer_emulation {
namespace {

constexpr double kMetresPerInch = 0.0254;

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // The subtraction cannot wrap, since offset grows only by lengths that passed this test.
  // png_error does not return, so a short input never reaches the copy.
  if (reader->bytes.size() - reader->offset < length) png_error(png, "short");
  std::memcpy(out, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
}

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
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
  // Any libpng call below may come back here with a nonzero value, so this has to precede them.
  // The output arguments may then be half filled; decodeScan looks at them only after a true
  // result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, readFromMemory);
  // A side above 20000 pixels makes png_read_info fail, which limits the buffer below to 20000 *
  // 20000 * 4 = 1.6 billion bytes.
  png_set_user_limits(png, 20000, 20000);
  png_read_info(png, info);
  // Palette, grey, low-depth and 16-bit pictures all end up as four bytes per pixel, the layout
  // that the buffer size and decodeScan count on. The 0xff filler goes only to pictures without an
  // alpha channel of their own.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Applies the conversions requested above to info, so it has to follow them.
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  // Without a per-metre unit the chunk gives only a pixel shape, so the caller's preset resolution
  // stays. 11811 dots per metre become 299.9994 dpi.
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX && resY) {
    dpiX = resX * kMetresPerInch;
    dpiY = resY * kMetresPerInch;
  }
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  // An error raised after the pixel data still counts: it jumps back to the setjmp and the picture
  // is refused.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool writeRgb(const std::vector<png_bytep>& rows, png_uint_32 width, png_uint_32 height, int dpi,
              std::vector<std::uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, writeToMemory, noFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Rounded to whole dots per metre: 150 / 0.0254 + 0.5 = 5906.01 is stored as 5906.
  const auto perMetre = static_cast<png_uint_32>(dpi / kMetresPerInch + 0.5);
  png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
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
  // cairo reports a failed creation through an error surface, not a null pointer, so the status
  // has to be tested before the pixels are touched.
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  // Direct pixel access needs a flush before it and cairo_surface_mark_dirty after it, or cairo
  // may work with stale contents.
  cairo_surface_flush(image.get());
  auto* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  for (png_uint_32 y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const auto* in = rgba.data() + static_cast<std::size_t>(y) * width * 4;
    for (png_uint_32 x = 0; x < width; ++x, in += 4) {
      const std::uint32_t alpha = in[3];
      // Blends over white: value 100 at alpha 128 gives (12800 + 32385) / 255 = 177. The result is
      // at most 255, so the shifts below cannot spill into a neighbouring channel.
      auto over = [alpha](std::uint32_t c) { return (c * alpha + 255 * (255 - alpha)) / 255; };
      row[x] = over(in[0]) << 16 | over(in[1]) << 8 | over(in[2]);
    }
  }
  cairo_surface_mark_dirty(image.get());
  scan.image = std::move(image);
  return scan;
}

std::optional<std::vector<std::uint8_t>> encodePng(cairo_surface_t* image, int dotsPerInch) {
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const auto* data = cairo_image_surface_get_data(image);
  if (!data || width <= 0 || height <= 0) return std::nullopt;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  // These pointers lead into rgb, which must therefore keep its size and outlive writeRgb.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    auto* out = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    rows[static_cast<std::size_t>(y)] = out;
    for (int x = 0; x < width; ++x) {
      *out++ = static_cast<std::uint8_t>(in[x] >> 16);
      *out++ = static_cast<std::uint8_t>(in[x] >> 8);
      *out++ = static_cast<std::uint8_t>(in[x]);
    }
  }
  std::vector<std::uint8_t> png;
  if (!writeRgb(rows, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), dotsPerInch, png))
    return std::nullopt;
  return png;
}

}  // namespace printer_emulation

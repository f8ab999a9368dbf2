/*
 * Draws printed cells with cairo, either into one PDF that streams out page by page or into a PNG
 * per page. Both ways meet in drawPage, which works in points and lays down white paper, the
 * optional scan, the text, then black strokes and grey shades. PdfStream takes pages through add
 * and is closed by finish; the PNG way draws the same page again for each band and hands the rows
 * to PngRows. PdfStream refers to its settings and fonts, which have to outlive it.
 */
#include "printer_emulation/renderer.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/cp437.h"
#include "printer_emulation/box_drawing.h"

namespace printer_emulation {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;
// The printed character: its em, and its baseline below the top of the line
// (the print head's seven upper pins); super- and subscripts are smaller.
constexpr double kEm = 10, kBaseline = 7.5;
constexpr double kScriptEm = 6, kSuperscriptBaseline = 4.6, kSubscriptBaseline = 8.6;
constexpr double kUnderlineBelow = 1.2, kUnderlineHalfWidth = 0.25;
constexpr double kItalicShear = 0.2;

// 1080 units, a tenth of an inch, are 7.2 points.
double points(int units) { return static_cast<double>(units) / kUnitsPerPoint; }

struct ContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// Consecutive cells of one line in one face and size, drawn by one call.
struct TextRun {
  std::vector<cairo_glyph_t> glyphs;
  // Ties one glyph to its number of UTF-8 bytes; the byte counts must add up to the length of
  // utf8, or cairo rejects the text.
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  std::uint8_t style = 0;
  int width = 0;

  // The line is left to the caller, which compares y as well. A gap between cells does not matter,
  // since glyphs carry their own x.
  bool takes(const PrintedCell& cell) const {
    return !glyphs.empty() && cell.style == style && cell.width == width;
  }
};

void showRun(cairo_t* cr, const TextRun& run, const FontSet& fonts) {
  if (run.glyphs.empty()) return;
  const bool bold = run.style & kBold, italic = run.style & kItalic;
  const bool script = run.style & (kSuperscript | kSubscript);
  const double em = script ? kScriptEm : kEm;
  // Scaled across to the pitch so that every glyph fills its cell; a
  // script character is lower but as wide.
  const double across = points(run.width) / fonts.advanceShare();
  cairo_matrix_t matrix;
  // Width and height scale apart: for a 1080-unit cell and an advance share of 0.6, across is 7.2
  // / 0.6 = 12 while em stays 10. As y grows downwards, the negative shear leans the tops of the
  // letters to the right.
  cairo_matrix_init(&matrix, across, 0, italic && fonts.shearsItalic(bold) ? -kItalicShear * em : 0, em, 0, 0);
  cairo_set_font_face(cr, fonts.face(bold, italic));
  cairo_set_font_matrix(cr, &matrix);
  cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()), run.glyphs.data(),
                         static_cast<int>(run.glyphs.size()), run.clusters.data(),
                         static_cast<int>(run.clusters.size()), cairo_text_cluster_flags_t{});
}

// In points; superscript wins if both script bits are set. A cell at y = 1800 starts at 12, which
// gives 19.5 normally, 16.6 raised and 20.6 lowered.
double baselineOf(const PrintedCell& cell) {
  const double top = points(cell.y);
  if (cell.style & kSuperscript) return top + kSuperscriptBaseline;
  if (cell.style & kSubscript) return top + kSubscriptBaseline;
  return top + kBaseline;
}

// Extends the current path without filling it; the caller picks the colour and fills.
void appendRects(cairo_t* cr, const std::vector<Rect>& rects) {
  for (const auto& r : mergeRects(rects)) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
}

void drawPage(cairo_t* cr, const Page& page, const RenderSettings& settings, const FontSet& fonts) {
  cairo_save(cr);
  // The white also wipes the previous band, since writePngPage draws on one surface repeatedly.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (settings.scan && settings.scan->image) {
    cairo_save(cr);
    // From scan pixels to points: at 300 dpi, 2480 pixels cover 595.2 points. This stands before
    // the calibration, which therefore does not move the scan.
    cairo_scale(cr, 72 / settings.scan->dotsPerInchX, 72 / settings.scan->dotsPerInchY);
    cairo_set_source_surface(cr, settings.scan->image.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  const auto& c = settings.calibration;
  // Shifting first keeps the offset itself unscaled: with 2 mm and 101 percent, x = 100 points
  // lands at 5.67 + 101 = 106.67.
  cairo_translate(cr, c.offsetXMm * kPointsPerMm, c.offsetYMm * kPointsPerMm);
  cairo_scale(cr, c.scalePercent / 100, c.scalePercent / 100);
  cairo_set_source_rgb(cr, 0, 0, 0);

  // Strokes and shades are gathered here and painted after the loop, while text is drawn as its
  // runs close.
  std::vector<Rect> strokes;
  std::array<std::vector<Rect>, 3> shades;
  TextRun run;
  int runY = -1;
  for (const auto& cell : page.cells) {
    const double x = points(cell.x), y = points(cell.y), w = points(cell.width), h = points(cell.height);
    // Has to come before the branches below that skip to the next cell, so that underlined blanks
    // and shapes get their line too.
    if (cell.style & kUnderline)
      strokes.push_back({x, baselineOf(cell) + kUnderlineBelow - kUnderlineHalfWidth, w, 2 * kUnderlineHalfWidth});
    if (isLineCharacter(cell.code) || isBlockCharacter(cell.code)) {
      const double shade = shadeOf(cell.code);
      // Shades of 0.25, 0.5 and 0.75 go to slots 0, 1 and 2. With three slots, a positive shade
      // must be at least 0.25 and below 1.
      appendCharacterShape(cell.code, x, y, w, h, shade > 0 ? shades[static_cast<std::size_t>(shade * 4) - 1] : strokes);
      continue;
    }
    if (cell.code == ' ') continue;
    // A change of style, width or line closes the run; blanks and shapes skipped above do not.
    if (!run.takes(cell) || cell.y != runY) {
      showRun(cr, run, fonts);
      run = {};
      run.style = cell.style;
      run.width = cell.width;
      runY = cell.y;
    }
    const auto glyph = fonts.glyph(cell.style & kBold, cell.style & kItalic, cell.code);
    const std::string text = platform::utf8(platform::cp437ToUnicode(cell.code));
    run.glyphs.push_back({glyph, x, baselineOf(cell)});
    run.clusters.push_back({static_cast<int>(text.size()), 1});
    run.utf8 += text;
  }
  // The last run has no following cell to close it.
  showRun(cr, run, fonts);

  // All strokes of a page as one path, so that overlapping pieces merge.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  appendRects(cr, strokes);
  cairo_fill(cr);
  for (std::size_t level = 0; level < shades.size(); ++level) {
    if (shades[level].empty()) continue;
    // Slot 0 is painted at 0.75, the lightest, and slot 2 at 0.25.
    const double grey = 1 - 0.25 * static_cast<double>(level + 1);
    cairo_set_source_rgb(cr, grey, grey, grey);
    appendRects(cr, shades[level]);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// The returned sink refers to out, which must outlive it.
ByteSink appendingTo(std::vector<std::uint8_t>& out) {
  return [&out](std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
  };
}

// Rows of a band in an image surface: at most this many bytes.
constexpr std::size_t kBandBytes = 16 << 20;

}  // namespace

// Paper size and title are read here, scan and calibration at each add. cairo keeps the address of
// this object for its callback, so the object must stay where it was built.
PdfStream::PdfStream(const RenderSettings& settings, const FontSet& fonts, ByteSink sink)
    : settings_(settings), fonts_(fonts), sink_(std::move(sink)) {
  const double width = settings.paperWidthMm * kPointsPerMm, height = settings.paperHeightMm * kPointsPerMm;
  surface_ = cairo_pdf_surface_create_for_stream(writeToSink, this, width, height);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "belegix");
  if (!settings.title.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, settings.title.c_str());
  context_ = cairo_create(surface_);
}

// Destroying an unfinished surface makes cairo finish it, which can still call sink_; what the
// sink writes to must be alive until then.
PdfStream::~PdfStream() {
  cairo_destroy(context_);
  cairo_surface_destroy(surface_);
}

cairo_status_t PdfStream::writeToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* stream = static_cast<PdfStream*>(closure);
  return stream->sink_({data, length}) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// A cairo error stays in the context, so after one, later calls return false without drawing.
bool PdfStream::add(const Page& page) {
  if (!fonts_.ok() || cairo_status(context_) != CAIRO_STATUS_SUCCESS) return false;
  drawPage(context_, page, settings_, fonts_);
  cairo_show_page(context_);
  return cairo_status(context_) == CAIRO_STATUS_SUCCESS;
}

bool PdfStream::finish() {
  if (!fonts_.ok() || cairo_status(context_) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_finish(surface_);
  // Finishing writes the end of the document, so the status is read after it.
  return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

bool writePngPage(const Page& page, const RenderSettings& settings, const FontSet& fonts, const ByteSink& sink,
                  int dotsPerInch) {
  if (!fonts.ok()) return false;
  const double scale = dotsPerInch / 72.0;
  // 210 by 297 mm at 150 dpi makes 1240 by 1754 pixels.
  const int width = static_cast<int>(std::lround(settings.paperWidthMm * kPointsPerMm * scale));
  const int height = static_cast<int>(std::lround(settings.paperHeightMm * kPointsPerMm * scale));
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  if (width <= 0 || height <= 0 || stride <= 0) return false;
  // Paper 2000 mm wide is 11811 pixels at 150 dpi, or 47244 bytes a row, so a band holds 355 rows.
  // The clamp keeps at least one row and at most the page.
  const int bandRows = std::clamp(static_cast<int>(kBandBytes / static_cast<std::size_t>(stride)), 1, height);
  Surface band(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, bandRows));
  if (cairo_surface_status(band.get()) != CAIRO_STATUS_SUCCESS) return false;
  PngRows png(width, height, settings.scan && settings.scan->colour, dotsPerInch, sink);
  for (int top = 0; top < height; top += bandRows) {
    Context cr(cairo_create(band.get()));
    // Shifting before scaling makes top count in pixels; what lies above or below the band falls
    // outside the surface.
    cairo_translate(cr.get(), 0, -top);
    cairo_scale(cr.get(), scale, scale);
    drawPage(cr.get(), page, settings, fonts);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return false;
    // The last band can reach past the page; its surplus rows are left out, as PngRows would fail
    // on them.
    if (!png.write(band.get(), std::min(bandRows, height - top))) return false;
  }
  return png.finish();
}

std::optional<std::vector<std::uint8_t>> renderPdf(std::span<const Page> pages, const RenderSettings& settings,
                                                   const FontSet& fonts) {
  std::vector<std::uint8_t> out;
  {
    // The inner scope ends the stream, whose sink refers to out, before out is handed back.
    PdfStream pdf(settings, fonts, appendingTo(out));
    for (const auto& page : pages)
      if (!pdf.add(page)) return std::nullopt;
    if (!pdf.finish()) return std::nullopt;
  }
  return out;
}

std::optional<std::vector<std::vector<std::uint8_t>>> renderPng(std::span<const Page> pages,
                                                                const RenderSettings& settings, const FontSet& fonts,
                                                                int dotsPerInch) {
  std::vector<std::vector<std::uint8_t>> out;
  // A sink lives for one call, so it is gone before the next emplace_back can move the earlier
  // entries.
  for (const auto& page : pages)
    if (!writePngPage(page, settings, fonts, appendingTo(out.emplace_back()), dotsPerInch)) return std::nullopt;
  return out;
}

}  // namespace printer_emulation

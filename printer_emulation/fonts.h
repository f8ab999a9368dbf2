#pragma once
// The printer's typefaces, made from font file bytes handed in by the
// caller. The bytes stay inside the set, which must outlive every drawing
// that uses it.
#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/printer_fonts.h"

namespace printer_emulation {

using FontFiles = platform::PrinterFontFiles;  // the italic faces may be empty

class FontSet {
 public:
  explicit FontSet(FontFiles files);
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;
  ~FontSet();

  // False when the regular face could not be read; error() says why.
  bool ok() const { return faces_[0].face != nullptr; }
  const std::string& error() const { return error_; }

  cairo_font_face_t* face(bool bold, bool italic) const;
  // Whether italic has no face of its own and is drawn sheared.
  bool shearsItalic(bool bold) const;
  // The glyph of a CP437 code in that face (0 when it has none).
  unsigned long glyph(bool bold, bool italic, std::uint8_t code) const;
  // The advance of the regular face's glyphs as a share of the em.
  double advanceShare() const { return advanceShare_; }

 private:
  struct Face {
    cairo_font_face_t* face = nullptr;
    std::array<unsigned long, 256> glyphs{};
  };
  const Face& pick(bool bold, bool italic) const;
  FontFiles files_;
  std::array<Face, 4> faces_;  // regular, bold, italic, bold italic
  double advanceShare_ = 0.6;
  std::string error_;
};

// The system's printer fonts, read on first use and kept for the run.
const FontSet& printerFonts();

}  // namespace printer_emulation

/*
 * Opens up to four typefaces from font bytes in memory and tells which face and glyph draw a
 * character in a given style. The constructor does all the reading, wrapping each readable face
 * for cairo and filling its table from CP437 code to glyph index. Later lookups of face and glyph
 * share one fallback rule, so a glyph index always belongs to the face returned for the same
 * style.
 */
#include "printer_emulation/fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "platform/cp437.h"

namespace printer_emulation {
namespace {

const cairo_user_data_key_t kFaceKey{};

void doneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// One font library for the whole run: the drawing library releases faces
// from its cache at any time, and each release needs the library.
FT_Library sharedLibrary() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

}  // namespace

FontSet::FontSet(FontFiles files) : files_(std::move(files)) {
  FT_Library library = sharedLibrary();
  if (!library) {
    error_ = "the font library cannot start";
    return;
  }
  const std::vector<std::uint8_t>* sources[] = {&files_.regular, &files_.bold, &files_.italic, &files_.boldItalic};
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    const auto& bytes = *sources[i];
    if (bytes.empty()) continue;
    FT_Face ftFace = nullptr;
    // FreeType takes no copy of these bytes and reads them as long as the face lives, which is why
    // files_ is a member.
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &ftFace) != 0) continue;
    auto* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // From here the cairo face closes the FreeType face when it goes; if the tie fails, both are
    // released by hand.
    if (cairo_font_face_set_user_data(face, &kFaceKey, ftFace, doneFace) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(face);
      FT_Done_Face(ftFace);
      continue;
    }
    faces_[i].face = face;
    for (int code = 32; code < 256; ++code)
      faces_[i].glyphs[static_cast<std::size_t>(code)] =
          FT_Get_Char_Index(ftFace, platform::cp437ToUnicode(static_cast<std::uint8_t>(code)));
    if (i == 0) {
      FT_Fixed advance = 0;
      if (FT_Get_Advance(ftFace, static_cast<FT_UInt>(faces_[0].glyphs['M']), FT_LOAD_NO_SCALE, &advance) == 0 && ftFace->units_per_EM)
        advanceShare_ = static_cast<double>(advance) / ftFace->units_per_EM;
    }
  }
  if (!faces_[0].face) error_ = "the regular printer font cannot be read";
}

FontSet::~FontSet() {
  // Each face is released by the drawing library once it drops it from its
  // cache.
  for (auto& face : faces_)
    if (face.face) cairo_font_face_destroy(face.face);
}

// Bit 0 of the index is bold, bit 1 italic. A missing bold italic (3) falls back to bold (1), then
// to regular (0).
const FontSet::Face& FontSet::pick(bool bold, bool italic) const {
  const std::size_t wanted = (bold ? 1 : 0) + (italic ? 2 : 0);
  if (faces_[wanted].face) return faces_[wanted];
  if (italic && faces_[bold ? 1 : 0].face) return faces_[bold ? 1 : 0];
  return faces_[0];
}

cairo_font_face_t* FontSet::face(bool bold, bool italic) const { return pick(bold, italic).face; }

bool FontSet::shearsItalic(bool bold) const { return !faces_[(bold ? 1 : 0) + 2].face; }

unsigned long FontSet::glyph(bool bold, bool italic, std::uint8_t code) const { return pick(bold, italic).glyphs[code]; }

const FontSet& printerFonts() {
  static const FontSet fonts(platform::readPrinterFonts());
  return fonts;
}

}  // namespace printer_emulation

/*
 * Finds a file for each of four faces and reads it into memory. Each face is asked of fontconfig
 * on its own, and a match that fails the checks gives way to a fixed path, so the four may come
 * from different places. Nothing here reports an error: an unreadable file ends as an empty
 * vector.
 */
#include "platform/printer_fonts.h"

#include <fontconfig/fontconfig.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace platform {
namespace {

constexpr const char* kFamily = "DejaVu Sans Mono";
constexpr const char* kFallbackDirectory = "/usr/share/fonts/truetype/dejavu/";

struct ConfigRelease {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternRelease {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternRelease>;

// The file of the best match for the family in that face; empty when the
// match is not monospaced or lacks the weight or slant asked for.
std::string matchedFile(FcConfig* config, bool bold, bool italic) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return {};
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return {};
  // Fills in what the pattern leaves open; fontconfig expects this and the substitution above
  // before a match.
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(config, pattern.get(), &result));
  if (!match || result != FcResultMatch) return {};
  // These values stand when the match lacks a property, so a face that states no spacing counts as
  // proportional and is refused.
  int spacing = FC_PROPORTIONAL, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
  FcPatternGetInteger(match.get(), FC_SPACING, 0, &spacing);
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
  if (spacing < FC_MONO) return {};
  // A semibold face passes as regular but not as bold; italic and oblique both count as slanted.
  if (bold != (weight >= FC_WEIGHT_BOLD) || italic != (slant != FC_SLANT_ROMAN)) return {};
  // The text belongs to match, so it is copied into the returned string before match is released.
  return reinterpret_cast<const char*>(file);
}

std::vector<std::uint8_t> readFont(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A read that breaks off gives no bytes rather than part of a font.
  if (in.bad()) return {};
  return bytes;
}

}  // namespace

PrinterFontPaths findPrinterFonts(const std::string& configFile) {
  // A configuration of its own, dropped after the look-up: nothing of
  // fontconfig stays in memory.
  std::unique_ptr<FcConfig, ConfigRelease> own;
  // Kept apart from own, because a configuration can exist and still fail to load its file or
  // build its font list.
  bool usable = false;
  if (configFile.empty()) {
    own.reset(FcInitLoadConfigAndFonts());  // the system's
    usable = own != nullptr;
  } else {
    own.reset(FcConfigCreate());
    usable = own && FcConfigParseAndLoad(own.get(), reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) &&
             FcConfigBuildFonts(own.get());
  }
  // The fallback path is returned without a look at whether the file exists; readFont() finds that
  // out.
  auto find = [&own, usable](bool bold, bool italic, const char* fallback) {
    auto file = usable ? matchedFile(own.get(), bold, italic) : std::string();
    return file.empty() ? std::string(kFallbackDirectory) + fallback : file;
  };
  return {find(false, false, "DejaVuSansMono.ttf"), find(true, false, "DejaVuSansMono-Bold.ttf"),
          find(false, true, "DejaVuSansMono-Oblique.ttf"), find(true, true, "DejaVuSansMono-BoldOblique.ttf")};
}

PrinterFontFiles readPrinterFonts() {
  const auto paths = findPrinterFonts();
  return {readFont(paths.regular), readFont(paths.bold), readFont(paths.italic), readFont(paths.boldItalic)};
}

}  // namespace platform

/*
 * Checks which font files are chosen for the four printer faces and that the system's faces can be
 * read. The first two tests write a fontconfig configuration that sees only a temporary directory,
 * so the fonts installed on the machine do not influence the search. Faces missing there are
 * expected from the DejaVu directory, which must therefore be installed for these tests.
 */
#include "platform/printer_fonts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

// A fontconfig configuration that knows only the fonts of dir.
fs::path configFor(const fs::path& dir) {
  // The cache lies in the temporary directory as well, so nothing is left in the user's own font
  // cache.
  const auto file = dir / "fonts.conf";
  std::ofstream(file) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (dir / "fonts").string()
                      << "</dir><cachedir>" << (dir / "cache").string() << "</cachedir></fontconfig>\n";
  return file;
}

TEST(PrinterFonts, FacesAreWhereFontconfigFindsThem) {
  testing_support::TempDirectory dir;
  fs::create_directory(dir.path() / "fonts");
  // The upright faces under other names; no oblique face.
  fs::copy_file(kDejaVu / "DejaVuSansMono.ttf", dir.path() / "fonts" / "schrift.ttf");
  // The new file names say nothing a search could use for DejaVu, so the faces must be recognized
  // by what the fonts contain.
  fs::copy_file(kDejaVu / "DejaVuSansMono-Bold.ttf", dir.path() / "fonts" / "schrift-fett.ttf");
  const auto paths = platform::findPrinterFonts(configFor(dir.path()).string());
  EXPECT_EQ(paths.regular, (dir.path() / "fonts" / "schrift.ttf").string());
  EXPECT_EQ(paths.bold, (dir.path() / "fonts" / "schrift-fett.ttf").string());
  // An upright face is never taken for an oblique one.
  EXPECT_EQ(paths.italic, (kDejaVu / "DejaVuSansMono-Oblique.ttf").string());
  EXPECT_EQ(paths.boldItalic, (kDejaVu / "DejaVuSansMono-BoldOblique.ttf").string());
}

TEST(PrinterFonts, WithoutAMatchTheDejaVuDirectoryServes) {
  testing_support::TempDirectory dir;
  fs::create_directory(dir.path() / "fonts");
  // A proportional face is no printer font.
  fs::copy_file(kDejaVu / "DejaVuSans.ttf", dir.path() / "fonts" / "sans.ttf");
  const auto paths = platform::findPrinterFonts(configFor(dir.path()).string());
  EXPECT_EQ(paths.regular, (kDejaVu / "DejaVuSansMono.ttf").string());
  EXPECT_EQ(paths.bold, (kDejaVu / "DejaVuSansMono-Bold.ttf").string());
  // A configuration that cannot be read leads to the same fallback as one without a match, not to
  // an empty path.
  const auto unreadable = platform::findPrinterFonts((dir.path() / "missing.conf").string());
  EXPECT_EQ(unreadable.regular, (kDejaVu / "DejaVuSansMono.ttf").string());
}

// Uses the machine's own configuration and looks at the loaded contents rather than at paths.
TEST(PrinterFonts, TheSystemsFacesAreRead) {
  const auto files = platform::readPrinterFonts();
  EXPECT_FALSE(files.regular.empty());
  EXPECT_FALSE(files.bold.empty());
  EXPECT_FALSE(files.italic.empty());
}

}  // namespace

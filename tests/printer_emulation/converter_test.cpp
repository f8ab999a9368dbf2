// belegix-pdf run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "printer_emulation/calibration.h"
#include "printer_emulation/png_io.h"
#include "render_fixture.h"
#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// How one run ended: its exit status, or -1 if it did not exit normally, and what it wrote to
// standard error.
struct Run {
  int status;
  std::string err;
};

// Runs the program through the shell inside dir, so the file names in arguments are relative to
// it. The arguments are not quoted as a whole: the shell splits them into words. Each call
// overwrites the file "stderr" of the one before.
Run convert(const fs::path& dir, const std::string& arguments) {
  const auto err = dir / "stderr";
  const int status = std::system(("cd '" + dir.string() + "' && '" BELEGIX_PDF_BINARY "' " + arguments +
                                  " >/dev/null 2>'" + err.string() + "'")
                                     .c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::readWholeFile(err)};
}

// A comma can be the decimal sign or stand between the two sides. With an x it is decimal, as in
// 210,5x297; without one it separates, as in 210,297, so a second comma is refused. The table also
// pins the limits of a side: 20 and 2000 mm are accepted, 19.9 and 2001 are not.
TEST(PaperSize, AsUsersWriteIt) {
  struct Case {
    const char* text;
    bool valid;
    double width, height;
  };
  const Case cases[] = {
      {"210x297", true, 210, 297},   {"210,5x297", true, 210.5, 297}, {"148.5X210", true, 148.5, 210},
      {"210,297", true, 210, 297},   {"20x2000", true, 20, 2000},     {"210,5,297", false, 0, 0},
      {"210,5", false, 0, 0},        {"210.5,297", false, 0, 0},      {"19,9x297", false, 0, 0},
      {"210x2001", false, 0, 0},     {"-210x297", false, 0, 0},       {"210x", false, 0, 0},
      {"x297", false, 0, 0},         {"210", false, 0, 0},            {"210x297x1", false, 0, 0},
  };
  for (const auto& c : cases) {
    printer_emulation::RenderSettings settings;
    // Starting from 0 shows that a refused text leaves both sides untouched, since the refused
    // cases expect 0.
    settings.paperWidthMm = settings.paperHeightMm = 0;
    EXPECT_EQ(printer_emulation::parsePaper(c.text, settings), c.valid) << c.text;
    EXPECT_DOUBLE_EQ(settings.paperWidthMm, c.width) << c.text;
    EXPECT_DOUBLE_EQ(settings.paperHeightMm, c.height) << c.text;
  }
}

// Status 1 stands for a file that cannot be used, status 2 for a mistake in the command line. The
// message must name the file or the cause, and no out.pdf may be left behind.
TEST(Converter, RefusesInputsItCannotUse) {
  testing_support::TempDirectory dir;
  testing_support::writeWholeFile(dir.path() / "empty.prn", "");
  testing_support::writeWholeFile(dir.path() / "blank.prn", "\x1b@   \r\n");
  testing_support::writeWholeFile(dir.path() / "ok.prn", "Meier");
  // One form feed more than the 500000 pages the message allows.
  testing_support::writeWholeFile(dir.path() / "feeds.prn", std::string(500'001, '\f'));
  fs::create_directory(dir.path() / "folder.prn");
  struct Case {
    const char* arguments;
    int status;
    const char* told;
  };
  const Case cases[] = {
      {"missing.prn -o out.pdf", 1, "missing.prn"},
      {"empty.prn -o out.pdf", 1, "leer"},
      {"folder.prn -o out.pdf", 1, "folder.prn"},
      {"blank.prn -o out.pdf", 1, "druckt nichts"},
      {"feeds.prn -o out.pdf", 1, "mehr als 500000 Seiten"},
      {"ok.prn -o out.txt", 2, ".pdf oder .png"},
      {"ok.prn", 2, "keine Ausgabedatei"},
      {"-o out.pdf", 2, "keine Eingabedatei"},
      {"ok.prn -o out.pdf --printer 12", 2, "Druckerart"},
      {"ok.prn -o out.pdf --offset 3", 2, "Verschiebung"},
      {"ok.prn -o out.pdf --scale 0", 2, "Maßstab"},
      {"ok.prn -o out.pdf --paper A4", 2, "Papiergröße"},
      {"ok.prn -o out.pdf --paper 210,5,297", 2, "Papiergröße"},
      {"ok.prn -o out.pdf --paper 19,297", 2, "Papiergröße"},
      {"ok.prn -o out.pdf --paper 210x2000,5", 2, "Papiergröße"},
      {"ok.prn -o out.pdf --scan missing.png", 1, "missing.png"},
      {"ok.prn -o out.pdf --form-con missing.con", 1, "missing.con"},
      {"ok.prn -o out.pdf --colour", 2, "unbekannte Option"},
  };
  for (const auto& c : cases) {
    const auto run = convert(dir.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.err.find(c.told), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_FALSE(fs::exists(dir.path() / "out.pdf")) << c.arguments;
  }
}

// Like the other programs of the package it answers in German and knows
// its version.
TEST(Converter, HelpAndVersionAnswerOnStandardOutput) {
  testing_support::TempDirectory dir;
  for (const auto& [option, told] : {std::pair{"--version", "belegix-pdf " BELEGIX_VERSION "\n"},
                                     std::pair{"--help", "Aufruf: belegix-pdf [OPTIONEN] EINGABE -o AUSGABE\n"}}) {
    const auto out = dir.path() / "stdout";
    const int status = std::system(("'" BELEGIX_PDF_BINARY "' " + std::string(option) + " >'" + out.string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << option;
    EXPECT_EQ(WEXITSTATUS(status), 0) << option;
    // Only the beginning is compared, because the help may go on after its first line.
    EXPECT_EQ(testing_support::readWholeFile(out).substr(0, std::string(told).size()), told) << option;
  }
}

// The colour type of a PNG file: 0 grey, 2 RGB.
int colourTypeOf(const fs::path& png) {
  const auto bytes = testing_support::readWholeFile(png);
  // Byte 25 follows the signature (8), the length and type of the first chunk (4 + 4), width and
  // height (4 + 4) and the bit depth (1). A shorter file gives -1, which matches no expected type.
  return bytes.size() > 25 ? static_cast<unsigned char>(bytes[25]) : -1;
}

// A scan of one colour, 100 x 100 pixels at 300 dpi.
void writeScan(const fs::path& path, double r, double g, double b) {
  printer_emulation::Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100));
  cairo_t* cr = cairo_create(image.get());
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  render_test::writeFile(path, *printer_emulation::encodePng(image.get(), 300));
}

TEST(Converter, PngPagesAreGreyUnlessAScanInColourLiesUnderThem) {
  testing_support::TempDirectory dir;
  testing_support::writeWholeFile(dir.path() / "one.prn", "Meier\x1b-\x01 unter \xdb\xb1");
  writeScan(dir.path() / "grey.png", 0.5, 0.5, 0.5);
  writeScan(dir.path() / "red.png", 1, 0, 0);
  struct Case {
    const char* options;
    int colourType;
  };
  // The grey scan has three equal channels and must leave the page grey; only the red one makes it
  // RGB. A single page goes to the very name given, so each case overwrites seite.png.
  for (const auto& c : {Case{"", 0}, Case{"--scan grey.png", 0}, Case{"--scan red.png", 2}}) {
    ASSERT_EQ(convert(dir.path(), std::string("one.prn -o seite.png ") + c.options).status, 0) << c.options;
    EXPECT_EQ(colourTypeOf(dir.path() / "seite.png"), c.colourType) << c.options;
    const auto page = printer_emulation::decodeScan(render_test::asBytes(testing_support::readWholeFile(dir.path() / "seite.png")));
    ASSERT_TRUE(page) << c.options;
    EXPECT_EQ(page->colour, c.colourType == 2) << c.options;
  }
}

TEST(Converter, WritesAPdfOrOnePngPerPage) {
  testing_support::TempDirectory dir;
  // Each form feed ends a page. With two pages the number goes before the extension, and the plain
  // name is not written.
  testing_support::writeWholeFile(dir.path() / "two.prn", "eins\fzwei\f");
  ASSERT_EQ(convert(dir.path(), "two.prn -o seiten.png").status, 0);
  EXPECT_TRUE(fs::exists(dir.path() / "seiten-1.png"));
  EXPECT_TRUE(fs::exists(dir.path() / "seiten-2.png"));
  EXPECT_FALSE(fs::exists(dir.path() / "seiten.png"));

  // A daisy-wheel adaptation: ESC W is its bold, and the paper is A5.
  std::string record(200, ' ');
  record.replace(196, 3, "TRD");
  // The decimal codes 27 and 87 in a row are ESC and W.
  record.replace(47, 4, "2787");
  testing_support::writeWholeFile(dir.path() / "FORM.CON", record);
  testing_support::writeWholeFile(dir.path() / "bold.prn", "\x1bWfett\x1b&\r\n\r\n          Meier");
  // The paper is given in mm with the comma between its sides, while in the offset the comma is
  // decimal and the colon separates: 2.5 mm to the right, 0 down.
  ASSERT_EQ(convert(dir.path(), "bold.prn -o a5.pdf --form-con FORM.CON --paper 148,210 --offset 2,5:0").status, 0);
  const auto pdfText = testing_support::readWholeFile(dir.path() / "a5.pdf");
  const std::vector<std::uint8_t> pdf(pdfText.begin(), pdfText.end());
  // In points of 1/72 inch, 148 mm are 148 * 72 / 25.4 = 419.528 and 210 mm are 595.276.
  EXPECT_NE(render_test::popplerReport("pdfinfo", pdf).find("419.528 x 595.276 pts"), std::string::npos);
  // The bold font is in the PDF only if the ESC W from the record was understood.
  EXPECT_NE(render_test::popplerReport("pdffonts", pdf).find("DejaVuSansMono-Bold"), std::string::npos);
  const auto words = render_test::wordsOf(pdf);
  const auto* entry = render_test::find(words, "Meier");
  ASSERT_NE(entry, nullptr);
  // Ten columns of 1/10 inch are 72 points, and the offset of 2.5 mm adds 7.09, so the word starts
  // near 79.09.
  EXPECT_NEAR(entry->xMin, 72 + 2.5 * 72 / 25.4, 0.5);
}

}  // namespace

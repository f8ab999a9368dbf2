// The sample invoice of the distribution printed through the preview target
// over the scan stand-in made from its design.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "printer_emulation/png_io.h"
#include "render_fixture.h"
#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

TEST(SampleInvoicePreview, ShowsTheEntriesOverTheScanOfTheForm) {
  testing_support::TempDirectory dir;
  for (const auto& entry : fs::directory_iterator(DIST_DIRECTORY)) fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  const std::string in = "cd '" + dir.path().string() + "' && ";
  ASSERT_EQ(std::system((in + "'" MAKE_SCAN_BINARY "' . RECHN1").c_str()), 0);
  const auto scan = testing_support::readWholeFile(dir.path() / "RECHN1.png");
  const auto decoded = printer_emulation::decodeScan(std::vector<std::uint8_t>(scan.begin(), scan.end()));
  ASSERT_TRUE(decoded);
  EXPECT_NEAR(decoded->dotsPerInchX, 300, 0.1);
  EXPECT_EQ(cairo_image_surface_get_width(decoded->image.get()), 2480);  // 210 mm at 300 dpi

  // A record with the sender and the first position filled in; the other
  // fields keep their design.
  testing_support::writeWholeFile(dir.path() / "rechnung.csv",
                                  "Datensatz,Firma:,1\r\nMeier1,Meier GmbH,Schrauben M6\r\n");
  fs::create_directory(dir.path() / "vorschau");
  ASSERT_EQ(std::system((in + "'" BELEGIX_DATEN_BINARY "' import 1 rechnung.csv >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((in + "'" BELEGIX_DATEN_BINARY "' print 1 --all --target preview:vorschau").c_str()), 0);
  std::vector<fs::path> pdfs;
  for (const auto& entry : fs::directory_iterator(dir.path() / "vorschau")) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);

  const auto pdfText = testing_support::readWholeFile(pdfs[0]);
  const auto words = render_test::wordsOf({pdfText.begin(), pdfText.end()});
  for (const char* entry : {"Meier", "Schrauben"}) EXPECT_NE(render_test::find(words, entry), nullptr) << entry;
  // Bare paper of the page shows the scan's paper tone, not white.
  const auto paper = render_test::colourAt({pdfText.begin(), pdfText.end()}, 1, 300, 700);
  EXPECT_LT(paper[2], 250);
  EXPECT_GT(paper[0], 240);
}

}  // namespace

#include <gtest/gtest.h>

#include <regex>

#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;
using testing_support::TempDirectory;

// The words pdftotext finds on page 1 of a PDF, each with its left edge.
std::vector<std::pair<std::string, double>> wordsOf(const fs::path& pdf) {
  const std::string html = e2e::run("pdftotext -bbox -f 1 -l 1 " + e2e::quoted(pdf.string()) + " - 2>&1");
  static const std::regex word("<word xMin=\"([-0-9.]+)\"[^>]*>([^<]*)</word>");
  std::vector<std::pair<std::string, double>> words;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    words.emplace_back((*it)[2], std::stod((*it)[1]));
  return words;
}

// The raster of a new form sent to a PDF directory that is made only after
// the program said the printer is not ready: the calibration sheet lands
// there as one PDF named by the form, moved by the calibration offset.
TEST(VirtualPrinterEndToEnd, RasterOfANewFormBecomesTheCalibrationSheet) {
  TempDirectory home;
  TempDirectory driveA;
  TempDirectory spool;
  const fs::path dir = spool.path() / "pdf";
  fs::copy_file(fs::path(DIST_DIRECTORY) / "FORM.CON", home.path() / "FORM.CON");
  TmuxSession session(BELEGIX_BINARY, home.path(),
                      "BELEGIX_DRIVE_A=" + e2e::quoted(driveA.path().string()) +
                          " BELEGIX_PRINTER=" + e2e::quoted("pdf:" + dir.string()) + " BELEGIX_PDF_OFFSET=5:0");
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  ASSERT_TRUE(e2e::printRasterOfNewForm(session, "Kalibrierung"));
  ASSERT_TRUE(session.waitForText(25, "Drucker ist nicht bereit !")) << session.row(25);

  fs::create_directories(dir);
  session.keys("Space");
  ASSERT_TRUE(session.waitForText(10, "1. weiter im Programm")) << session.row(25);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex("[0-9]{8}-[0-9]{6}-001-Kalibrierung\\.pdf")))
      << files[0];
  // The scale of row 5 stands at column 1 of the fifth line, 5 mm right of
  // the paper's edge.
  bool scaleFound = false;
  for (const auto& [text, x] : wordsOf(files[0]))
    if (text == "Zeile") {
      scaleFound = true;
      EXPECT_NEAR(x, 5 * 72 / 25.4, 0.5);
    }
  EXPECT_TRUE(scaleFound);

  session.literal("0");
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  session.literal("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <initializer_list>

#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::readFile;
using e2e::TmuxSession;
using testing_support::TempDirectory;

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// What the shipped FORM.CON (Epson codes, 9-pin) makes of a new form with
// the proposed settings, 305 x 210 mm, pica at 1/6 inch: the set-up, then
// the raster of 72 rows of 77 columns with a scale before every fifth row.
std::string expectedSetUpAndRaster() {
  const std::string pica = bytes({27, 80}), spacing6 = bytes({27, 50});
  const std::string scaleOff = bytes({27, 84, 0, 18, 0});
  std::string out = bytes({27, 64}) + bytes({27, 67, 0, 12}) + bytes({27, 57}) + bytes({27, 120, 0}) + pica + spacing6;
  out += "\r" + scaleOff;
  for (int row = 1; row <= 72; ++row) {
    if (row % 5 == 0) {
      std::string scale =
          "Zeile      Sp=>10               20               30"
          "                40               50               60               70";
      const std::string number = " " + std::to_string(row);
      scale.replace(5, number.size(), number);
      out += bytes({15, 0, 27, 83, 0}) + scale + std::string(scale.size(), '\b') + scaleOff;
    }
    for (int column = 1; column <= 77; ++column) {
      if (column % 5 == 1) out += pica + spacing6;
      out += column % 5 == 0 ? ',' : '.';
    }
    out += "\n\r";
  }
  return out + bytes({27, 64});
}

// Item "2." with the raster asked for, while the printer's path does not
// exist yet: the program reports the printer not ready, and once the path
// is there and a key is pressed the set-up and the raster arrive once.
TEST(PrinterEndToEnd, RasterOfANewFormReachesAPrinterThatComesReadyLate) {
  TempDirectory home;
  TempDirectory driveA;
  TempDirectory spool;
  const fs::path printer = spool.path() / "usb" / "lp0";
  fs::copy_file(fs::path(DIST_DIRECTORY) / "FORM.CON", home.path() / "FORM.CON");
  TmuxSession session(
      BELEGIX_BINARY, home.path(),
      "BELEGIX_DRIVE_A=" + e2e::quoted(driveA.path().string()) + " BELEGIX_PRINTER=" + e2e::quoted(printer.string()));
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));

  ASSERT_TRUE(e2e::printRasterOfNewForm(session, "Raster"));
  ASSERT_TRUE(session.waitForText(25, "Drucker ist nicht bereit ! Bitte Fehler beseitigen und Taste drücken !"))
      << session.row(25);
  EXPECT_FALSE(fs::exists(printer));

  fs::create_directories(printer.parent_path());
  session.keys("Space");
  ASSERT_TRUE(session.waitForText(10, "1. weiter im Programm")) << session.row(25);
  EXPECT_EQ(readFile(printer), expectedSetUpAndRaster());

  session.literal("0");  // "Abbruch (Neustart)": back to the start menu
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  session.literal("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);
  EXPECT_EQ(readFile(printer), expectedSetUpAndRaster()) << "sent again after the raster";
  EXPECT_FALSE(fs::exists(home.path() / "LPT1.PRN"));
}

}  // namespace

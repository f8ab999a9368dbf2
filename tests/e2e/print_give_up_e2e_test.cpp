#include <gtest/gtest.h>

#include <filesystem>

#include "fill_in_steps.h"
#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;
using testing_support::TempDirectory;

// The printer setting names a directory that does not exist: printing the
// filled sample form reports the printer not ready, and ESC at that message
// gives the print up and returns to the end-of-form menu, which goes on.
TEST(PrintGiveUpEndToEnd, EscapeAtPrinterNotReadyReturnsToTheEndOfFormMenu) {
  TempDirectory home;
  TempDirectory driveA;
  TempDirectory spool;
  const fs::path dist(DIST_DIRECTORY);
  fs::copy_file(dist / "FORM.CON", home.path() / "FORM.CON");
  for (const char* name : {"FORMNAM.DAT", "RECHN1.DAT", "RECHN1.TXT", "BEISP2.DAT", "BEISP2.TXT"})
    fs::copy_file(dist / name, driveA.path() / name);
  const fs::path printer = spool.path() / "missing" / "lp0";
  TmuxSession session(BELEGIX_BINARY, home.path(),
                      "BELEGIX_DRIVE_A=" + e2e::quoted(driveA.path().string()) +
                          " BELEGIX_PRINTER=" + e2e::quoted(printer.string()));
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  ASSERT_TRUE(e2e::chooseFormToFill(session, "2"));
  ASSERT_TRUE(session.waitForText(1, "Beispiel")) << session.row(1);
  for (int field = 0; field < 5; ++field) session.keys("Enter");
  ASSERT_TRUE(session.waitForText(25, "P:Formular ausdrucken")) << session.row(25);

  session.literal("p");
  ASSERT_TRUE(session.waitForText(25, "Formularseite einlegen")) << session.row(25);
  session.keys("Space");  // the sheet is in
  ASSERT_TRUE(session.waitForText(25, "Drucker ist nicht bereit !", 15000)) << session.row(25);
  session.keys("Escape");

  ASSERT_TRUE(session.waitForText(25, "P:Formular ausdrucken")) << session.row(25);
  EXPECT_NE(session.row(24).find("2:neuen Datensatz anlegen"), std::string::npos) << session.row(24);
  EXPECT_NE(session.row(23).find("SPACE:"), std::string::npos) << session.row(23);
  EXPECT_FALSE(fs::exists(printer.parent_path()));

  // The menu takes its keys again: ESC leaves the fill-in, 0 the program.
  e2e::pauseAfterEscape();
  session.keys("Escape");
  ASSERT_TRUE(session.waitForText(25, "wirklich abbrechen ? mit j/n bestätigen")) << session.row(25);
  e2e::pauseAfterEscape();
  session.literal("j");
  ASSERT_TRUE(session.waitForText(13, "Startmenü :")) << session.row(13);
  session.keys("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);
}

}  // namespace

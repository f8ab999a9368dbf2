/*
 * Takes the program through a new two-page form: the dialog, the printer settings, the key labels,
 * a little drawing in the designer and back out. Waits for screen text keep the keys in step with
 * the program, and the files on drive A are read after it has ended. Their expected bytes follow
 * from the answers given on the way.
 */
#include <gtest/gtest.h>

#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

using e2e::readFile;
using e2e::TmuxSession;
using testing_support::TempDirectory;

// Nothing is awaited between the presses, so the caller waits for the question that follows them.
void pressEnter(TmuxSession& session, int times) {
  for (int i = 0; i < times; ++i) session.keys("Enter");
}

// Item "2." from the start menu to the designer and back, with the shipped
// FORM.CON (a 9-pin printer) and drive A in a directory of its own.
TEST(NewFormEndToEnd, ItemTwoLeavesTheFormsFilesOnDriveA) {
  TempDirectory home;
  TempDirectory driveA;
  std::filesystem::copy_file(std::filesystem::path(DIST_DIRECTORY) / "FORM.CON", home.path() / "FORM.CON");
  TmuxSession session(BELEGIX_BINARY, home.path(), "BELEGIX_DRIVE_A=" + e2e::quoted(driveA.path().string()));
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));

  ASSERT_TRUE(e2e::answerNewFormDialog(session, "Rechnung 1990", "2", "1"));
  EXPECT_NE(session.row(10).find("(A-F) :  A"), std::string::npos) << session.row(10);
  session.literal("j");

  ASSERT_TRUE(session.waitForText(1, "D R U C K E R E I N S T E L L U N G E N"));
  pressEnter(session, 9);
  ASSERT_TRUE(session.waitForText(25, "Alle Angaben richtig ?"));
  session.literal("j");

  ASSERT_TRUE(session.waitForText(25, "Raster zur Ermittlung der Druckstellen ausdrucken ?"));
  session.literal("n");

  ASSERT_TRUE(session.waitForText(3, "Funktionstasten für das spätere Ausfüllen"));
  session.literal("Anrede");
  // The first Enter ends the label just typed; the others leave the remaining answers as they are.
  pressEnter(session, 12);
  ASSERT_TRUE(session.waitForText(25, "Alle Angaben richtig ?"));
  session.literal("j");

  ASSERT_TRUE(session.waitForText(24, "ESC=zumStartmenü")) << session.row(24);
  EXPECT_EQ(session.row(2).substr(0, 1), "1");
  // rfind from position 0 matches only at the start of the row. Row 1 of the page stands on screen
  // row 4, behind its number and the frame.
  EXPECT_EQ(session.row(4).rfind(" 1║", 0), 0u) << session.row(4);
  // Text, then a double line turning down from its end.
  session.literal("Hallo");
  session.keys("F9");
  ASSERT_TRUE(session.waitForText(25, "Jetzt mit CURSOR-Tasten Linien ziehen !")) << session.row(25);
  session.keys("Down");
  session.keys("Down");
  ASSERT_TRUE(session.waitForText(5, " 2║     ║")) << session.row(5);
  EXPECT_EQ(session.row(4).rfind(" 1║Hallo╗", 0), 0u) << session.row(4);
  session.keys("Escape");
  ASSERT_TRUE(session.waitForText(25, "wirklich abbrechen ? mit j/n bestätigen")) << session.row(25);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a key right after ESC would be Alt+key
  session.literal("j");
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a key right after ESC would be Alt+key
  session.keys("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);

  EXPECT_EQ(readFile(driveA.path() / "FormNam.dat"),
            "1" + std::string(9, ' ') + "1" + std::string(14, ' ') + "Rechnung 1990   rechn1   ");
  const std::string header = readFile(driveA.path() / "rechn1.DAT");
  // The pieces compared below join without a gap: 50 + 300 + 11 + 128 + 11 = 500 bytes.
  ASSERT_EQ(header.size(), 500u);
  // Offsets 39 and 41 hold the 72 rows and 77 columns that give the layout its size.
  EXPECT_EQ(header.substr(0, 50), "Rechnung 1990           2 E0D30521000P1727712JNN0 ");
  EXPECT_EQ(header.substr(50, 300), std::string(300, ' '));  // the macro texts
  EXPECT_EQ(header.substr(350, 11), "Anrede     ");          // the label of F5
  EXPECT_EQ(header.substr(361, 128), std::string(128, ' '));
  EXPECT_EQ(header.substr(489), "22       \r\n");
  // Two pages of 72 x 77 cells make 11088 bytes, without line ends. Row r, column c of page 1 is
  // at (r - 1) * 77 + c - 1, so row 2, column 6 is at 77 + 5.
  std::string layout(2 * 72 * 77, ' ');
  layout.replace(0, 6, "Hallo\xBB");  // ╗
  layout[77 + 5] = '\xBA';           // ║
  EXPECT_EQ(readFile(driveA.path() / "rechn1.TXT"), layout) << "the page is stored on leaving";
  EXPECT_FALSE(std::filesystem::exists(driveA.path() / "rechn1.PCH"));
  EXPECT_FALSE(std::filesystem::exists(home.path() / "LPT1.PRN")) << "no raster was asked for";
}

}  // namespace

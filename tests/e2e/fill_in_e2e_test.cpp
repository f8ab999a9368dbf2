#include <gtest/gtest.h>

#include <filesystem>

#include "fill_in_steps.h"
#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

using e2e::readFile;
using e2e::TmuxSession;
using testing_support::TempDirectory;

// Item "1." with the shipped sample forms on drive A: the "Beispiel" form is
// filled in and its entries are saved as a record.
TEST(FillInEndToEnd, TheSampleFormIsFilledAndSavedAsARecord) {
  TempDirectory home;
  TempDirectory driveA;
  const std::filesystem::path dist(DIST_DIRECTORY);
  std::filesystem::copy_file(dist / "FORM.CON", home.path() / "FORM.CON");
  for (const char* name : {"FORMNAM.DAT", "RECHN1.DAT", "RECHN1.TXT", "BEISP2.DAT", "BEISP2.TXT"})
    std::filesystem::copy_file(dist / name, driveA.path() / name);
  TmuxSession session(BELEGIX_BINARY, home.path(), "BELEGIX_DRIVE_A=" + e2e::quoted(driveA.path().string()));
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));

  ASSERT_TRUE(e2e::chooseFormToFill(session, "2"));

  // A loaded machine may capture the screen while it is still being sent: wait for each row.
  ASSERT_TRUE(session.waitForText(1, "Beispiel")) << session.row(1);
  EXPECT_TRUE(session.waitFor([&] { return session.row(2).rfind("Seite:  1 von insgesamt  1  Seite(n)", 0) == 0; }))
      << session.row(2);
  EXPECT_TRUE(session.waitFor([&] { return session.row(23).rfind("F1=HILFE", 0) == 0; })) << session.row(23);
  EXPECT_TRUE(session.waitForText(7, "»Name")) << session.row(7);

  for (const char* entry : {"Mustermann", "Erika", "12.08.64"}) {
    session.keys("C-y");
    session.literal(entry);
    session.keys("Enter");
  }
  session.keys("Enter");  // the date field, which shows today's date
  session.keys("Enter");  // the signature stays as designed
  ASSERT_TRUE(session.waitForText(24, "2:neuen Datensatz anlegen")) << session.row(24);
  EXPECT_NE(session.row(7).find("»Mustermann"), std::string::npos) << session.row(7);

  ASSERT_TRUE(e2e::saveRecordAndLeave(session, "Erika"));
  session.keys("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);

  const std::string header = readFile(driveA.path() / "BEISP2.DAT");
  ASSERT_EQ(header.size(), 518u);
  EXPECT_EQ(header.substr(500), "Erika           \r\n");
  const std::string record = readFile(driveA.path() / "beisp2.PCH");
  EXPECT_EQ(record.rfind("\r\nErika           :\r\nMustermann", 0), 0u) << record;
  EXPECT_NE(record.find("\r\nErika                      \r\n12.08.64"), std::string::npos) << record;
}

}  // namespace

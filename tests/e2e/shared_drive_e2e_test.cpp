// Two users of one data drive, each with their own home, both running the
// real program at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>

#include "fill_in_steps.h"
#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::readFile;
using e2e::TmuxSession;
using testing_support::TempDirectory;

constexpr const char* kFormInUse = "Formular wird gerade von einem anderen Benutzer bearbeitet !  Taste drücken !";

// The sample forms on drive A and a home for each user.
struct Office {
  Office() {
    const fs::path dist(DIST_DIRECTORY);
    for (const char* name : {"FORMNAM.DAT", "RECHN1.DAT", "RECHN1.TXT", "BEISP2.DAT", "BEISP2.TXT"})
      fs::copy_file(dist / name, drive.path() / name);
    for (const auto* home : {&firstHome, &secondHome}) fs::copy_file(dist / "FORM.CON", home->path() / "FORM.CON");
  }
  std::unique_ptr<TmuxSession> user(const TempDirectory& home) {
    auto session = std::make_unique<TmuxSession>(BELEGIX_BINARY, home.path(),
                                                 "BELEGIX_DRIVE_A=" + e2e::quoted(drive.path().string()));
    EXPECT_TRUE(session->waitForText(13, "Startmenü :"));
    return session;
  }
  TempDirectory drive;
  TempDirectory firstHome;
  TempDirectory secondHome;
};

// Item "menuKey" of the start menu on drive A for the sample form
// "Beispiel" (list number 2), up to what the item shows next.
void chooseSampleForm(TmuxSession& session, const char* menuKey) {
  ASSERT_TRUE(e2e::chooseForm(session, menuKey, "2"));
}

// Item "1." for the sample form, up to its first field.
void startFilling(TmuxSession& session) {
  chooseSampleForm(session, "1");
  ASSERT_TRUE(session.waitForText(1, "Beispiel")) << session.row(25);
}

// Types a name into the first field, leaves the others as they are and
// saves the entries as a record of that name, back to the start menu.
void saveRecordAs(TmuxSession& session, const std::string& name) {
  session.keys("C-y");
  session.literal(name);
  for (int field = 0; field < 5; ++field) session.keys("Enter");
  ASSERT_TRUE(session.waitForText(24, "2:neuen Datensatz anlegen")) << session.row(24);
  ASSERT_TRUE(e2e::saveRecordAndLeave(session, name));
}

TEST(SharedDriveEndToEnd, AFormInTheDesignerCannotBeFilledInUntilItsDesignerIsGoneEvenByKill) {
  Office office;
  auto designer = office.user(office.firstHome);
  auto filler = office.user(office.secondHome);

  chooseSampleForm(*designer, "3");
  ASSERT_TRUE(designer->waitForText(25, "2. direkt zum Formular")) << designer->row(25);
  designer->literal("2");
  ASSERT_TRUE(designer->waitForText(24, "ESC=zumStartmenü")) << designer->row(24);

  chooseSampleForm(*filler, "1");
  ASSERT_TRUE(filler->waitForText(25, kFormInUse)) << filler->row(25);
  filler->literal(" ");
  ASSERT_TRUE(filler->waitForText(13, "Startmenü :"));

  // The system frees the locks of a program that is killed outright.
  const int pid = designer->pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_TRUE(designer->waitFor([&] { return ::kill(pid, 0) != 0; }));  // reaped by the pane's shell

  startFilling(*filler);
}

TEST(SharedDriveEndToEnd, TwoUsersFillingInTheSameFormBothSaveTheirRecords) {
  Office office;
  auto first = office.user(office.firstHome);
  auto second = office.user(office.secondHome);

  startFilling(*first);
  startFilling(*second);
  saveRecordAs(*second, "Max");
  saveRecordAs(*first, "Erika");

  const std::string header = readFile(office.drive.path() / "BEISP2.DAT");
  ASSERT_EQ(header.size(), 536u);
  EXPECT_EQ(header.substr(500), "Max             \r\nErika           \r\n");
  const std::string records = readFile(office.drive.path() / "beisp2.PCH");
  EXPECT_NE(records.find("\r\nMax             :\r\nMax"), std::string::npos) << records;
  EXPECT_NE(records.find("\r\nErika           :\r\nErika"), std::string::npos) << records;
}

}  // namespace

// The tool beside users of the program on one shared drive.
#include <gtest/gtest.h>

#include "platform/drive_locks.h"
#include "tool_machine.h"

namespace records_tool_test {
namespace {

using namespace std::chrono_literals;

TEST(RecordsToolSharedDrive, ADriveLockedBeyondTheWaitFailsWithAMessageAndAFormInTheDesignerTakesNoImport) {
  ToolMachine m;
  platform::PosixDriveLocks mine;
  mine.setWaitTime(50ms);
  m.locks = &mine;
  const std::string csv = m.csv("p.csv", "Datensatz,Name\r\nA,Alpha\r\n");
  const std::vector<std::vector<std::string>> commands = {
      {"list"}, {"export", "Beispiel"}, {"import", "Beispiel", csv}, {"print", "Beispiel", "--all"}};

  platform::PosixDriveLocks otherUser;
  ASSERT_EQ(otherUser.lock(m.machine.dir('C'), platform::kDriveLockByte, platform::LockKind::exclusive, 0ms),
            platform::DosError::none);
  for (const auto& command : commands) {
    const auto run = m.runOnC(command);
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_EQ(run.err, "belegix-daten: Laufwerk C: Datei gegen Zugriff gesperrt !\n") << command[0];
  }
  EXPECT_FALSE(fs::exists(m.file("beisp2.PCH"))) << "nothing imported";
  otherUser.unlock(m.machine.dir('C'), platform::kDriveLockByte, platform::LockKind::exclusive);

  // Form 2 in another user's designer: reading goes on, an import does not.
  ASSERT_EQ(otherUser.lock(m.machine.dir('C'), 2, platform::LockKind::exclusive, 0ms), platform::DosError::none);
  EXPECT_EQ(m.runOnC({"export", "Beispiel"}).status, 0);
  const auto refused = m.runOnC({"import", "Beispiel", csv});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "belegix-daten: Formular wird gerade von einem anderen Benutzer bearbeitet\n");
  EXPECT_FALSE(fs::exists(m.file("beisp2.PCH")));
  otherUser.unlock(m.machine.dir('C'), 2, platform::LockKind::exclusive);

  // Another user filling it in shares it.
  ASSERT_EQ(otherUser.lock(m.machine.dir('C'), 2, platform::LockKind::shared, 0ms), platform::DosError::none);
  const auto imported = m.runOnC({"import", "Beispiel", csv});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_TRUE(fs::exists(m.file("beisp2.PCH")));
}

// A dry run finds what the import would: under another user's designer it
// is refused too, and a drive locked beyond the wait fails it.
TEST(RecordsToolSharedDrive, ADryRunTakesTheLocksOfTheImport) {
  ToolMachine m;
  platform::PosixDriveLocks mine;
  mine.setWaitTime(50ms);
  m.locks = &mine;
  const std::string csv = m.csv("p.csv", "Datensatz,Name\r\nA,Alpha\r\n");
  platform::PosixDriveLocks otherUser;
  ASSERT_EQ(otherUser.lock(m.machine.dir('C'), 2, platform::LockKind::exclusive, 0ms), platform::DosError::none);
  const auto designed = m.runOnC({"import", "Beispiel", csv, "--dry-run"});
  EXPECT_EQ(designed.status, 1);
  EXPECT_EQ(designed.err, "belegix-daten: Formular wird gerade von einem anderen Benutzer bearbeitet\n");
  EXPECT_EQ(designed.out, "");
  otherUser.unlock(m.machine.dir('C'), 2, platform::LockKind::exclusive);

  // Another user reading the drive keeps the import's write lock waiting.
  ASSERT_EQ(otherUser.lock(m.machine.dir('C'), platform::kDriveLockByte, platform::LockKind::shared, 0ms),
            platform::DosError::none);
  const auto read = m.runOnC({"import", "Beispiel", csv, "--dry-run"});
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.err, "belegix-daten: Laufwerk C: Datei gegen Zugriff gesperrt !\n");
  otherUser.unlock(m.machine.dir('C'), platform::kDriveLockByte, platform::LockKind::shared);
  EXPECT_EQ(m.runOnC({"import", "Beispiel", csv, "--dry-run"}).out,
            "Keine Fehler: 1 neue und 0 ersetzte Datensätze würden gespeichert.\n");
  EXPECT_FALSE(fs::exists(m.file("beisp2.PCH")));
}

}  // namespace
}  // namespace records_tool_test

// The tool beside users of the program on one shared drive.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <utility>

#include "platform/drive_locks.h"
#include "tool_machine.h"

namespace records_tool_test {
namespace {

using namespace std::chrono_literals;

// The system's locks, with a moment before the first write lock of a
// drive: what another program may do then, while the import that has just
// checked its CSV waits for the lock.
class LocksWithAMomentBeforeWriting final : public platform::DriveLocks {
 public:
  std::function<void()> meanwhile;

  platform::DosError lock(const fs::path& directory, std::uint64_t byte, platform::LockKind kind,
                          std::chrono::milliseconds wait) override {
    if (byte == platform::kDriveLockByte && kind == platform::LockKind::exclusive && meanwhile)
      std::exchange(meanwhile, nullptr)();
    return system_.lock(directory, byte, kind, wait);
  }
  void unlock(const fs::path& directory, std::uint64_t byte, platform::LockKind kind) override {
    system_.unlock(directory, byte, kind);
  }
  bool holds(const fs::path& directory, std::uint64_t byte) override { return system_.holds(directory, byte); }
  void close(const fs::path& directory) override { system_.close(directory); }

 private:
  platform::PosixDriveLocks system_;
};

// How many descriptors of this process lead to the file.
int descriptorsOf(const fs::path& file) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == file) ++count;
  }
  return count;
}

// A second lock object in the same process plays the other user and holds one lock at a time.
// Status, message and the presence of the record file show what the tool may still do.
TEST(RecordsToolSharedDrive, ADriveLockedBeyondTheWaitFailsWithAMessageAndAFormInTheDesignerTakesNoImport) {
  ToolMachine m;
  platform::PosixDriveLocks mine;
  mine.setWaitTime(50ms);
  // Each run hands this pointer to the tool, so mine has to outlive the last runOnC call.
  m.locks = &mine;
  const std::string csv = m.csv("p.csv", "Datensatz,Name\r\nA,Alpha\r\n");
  const std::vector<std::vector<std::string>> commands = {
      {"list"}, {"export", "Beispiel"}, {"import", "Beispiel", csv}, {"print", "Beispiel", "--all"}};

  platform::PosixDriveLocks otherUser;
  // With a wait of 0 ms the lock is taken at once or the test stops here, since the loop needs it
  // held.
  ASSERT_EQ(otherUser.lock(m.machine.dir('C'), platform::kDriveLockByte, platform::LockKind::exclusive, 0ms),
            platform::DosError::none);
  for (const auto& command : commands) {
    const auto run = m.runOnC(command);
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_EQ(run.err, "belegix-daten: Laufwerk C: Datei gegen Zugriff gesperrt !\n") << command[0];
  }
  EXPECT_FALSE(fs::exists(m.file("beisp2.PCH"))) << "nothing imported";
  // If the drive stayed locked, the export below would fail on it before the form's own lock could
  // matter.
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
  // The same CSV as in the refused runs: had one of them stored A, this import without --overwrite
  // would be refused for an existing name.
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

// The CSV is read once, by the check before the lock: the source is
// closed before the lock is taken, and whatever happens to the file then
// (changed in place, emptied, replaced, removed), what is written is what
// was checked. Windows-1252 is found by the check and read again from its
// copy too.
TEST(RecordsToolSharedDrive, WhatTheImportWritesIsTheCsvItCheckedWhateverHappensToTheFileMeanwhile) {
  const std::string utf8 = "Datensatz,Name\r\nA,Alpha\r\n";
  const std::string windows1252 = "Datensatz;Name\r\nM\xFCller;M\xFCller\r\n";
  const std::string other = "Datensatz,Name\r\nA,Zulu\r\nB,Bravo\r\n";
  const auto rewriteInPlace = [&](const fs::path& file) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << other;
  };
  const auto empty = [](const fs::path& file) { fs::resize_file(file, 0); };
  const auto replace = [&](const fs::path& file) {
    std::ofstream(file.string() + ".new", std::ios::binary) << other;
    fs::rename(file.string() + ".new", file);
  };
  const auto remove = [](const fs::path& file) { fs::remove(file); };
  struct Case {
    const char* what;
    const std::string& checked;
    std::function<void(const fs::path&)> meanwhile;
    std::string row;  // the one record exported afterwards
  };
  const Case cases[] = {
      {"rewritten in place", utf8, rewriteInPlace, "\r\nA,Alpha,"},
      {"emptied", utf8, empty, "\r\nA,Alpha,"},
      {"replaced", utf8, replace, "\r\nA,Alpha,"},
      {"removed", utf8, remove, "\r\nA,Alpha,"},
      {"Windows-1252, rewritten in place", windows1252, rewriteInPlace, "\r\nMüller,Müller,"},
  };
  for (const auto& c : cases) {
    ToolMachine m;
    LocksWithAMomentBeforeWriting locks;
    m.locks = &locks;
    const std::string csv = m.csv("p.csv", c.checked);
    const fs::path source = fs::canonical(csv);
    int openBeforeTheLock = -1;
    locks.meanwhile = [&] {
      openBeforeTheLock = descriptorsOf(source);
      c.meanwhile(source);
    };
    const auto run = m.runOnC({"import", "Beispiel", csv});
    EXPECT_EQ(openBeforeTheLock, 0) << c.what << ": the source is closed before the drive is locked";
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
    const bool readAsWindows1252 = c.checked == windows1252;
    EXPECT_EQ(run.err, readAsWindows1252 ? "belegix-daten: " + csv + ": Datei als Windows-1252 gelesen\n" : "")
        << c.what;
    const auto exported = m.runOnC({"export", "Beispiel"}).out;
    const auto rows = exported.substr(exported.find("\r\n"));
    EXPECT_TRUE(rows.starts_with(c.row)) << c.what << ": " << exported;
    EXPECT_EQ(rows.find("\r\n", 2), rows.size() - 2) << c.what << ": one record, " << exported;
  }
}

}  // namespace
}  // namespace records_tool_test

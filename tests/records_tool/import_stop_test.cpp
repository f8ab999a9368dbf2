// An import that overwrites records, stopped after each of its changing
// calls as if the power had gone, and the form opened afterwards as the
// program opens it for filling and as the tool opens it: either every
// record is old or every record is new, byte for byte, and no record saved
// before is lost. The opening itself may be stopped too.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "form_dialogs/form_management.h"
#include "frame/state.h"
#include "platform/faulty_file_system.h"
#include "platform/headless_console.h"
#include "platform/memory_file_system.h"
#include "platform/printer_sink.h"
#include "platform/system_date.h"
#include "records_tool/command_line.h"
#include "storage/form_management.h"
#include "storage/sample_forms.h"
#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace records_tool_test {
namespace {

using platform::MemoryFileSystem;

constexpr const char* kHeaderFile = "A:beisp2.DAT";
constexpr const char* kRecordFile = "A:beisp2.PCH";

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome runTool(platform::FileSystem& dos, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  records_tool::ToolMachine tool{platform::systemDate(),
                                 dos,
                                 [](const auto&) { return std::make_unique<platform::CapturingPrinter>(); },
                                 {},
                                 out,
                                 err,
                                 false,
                                 nullptr,
                                 {},
                                 {}};
  const int status = records_tool::runTool(args, tool);
  return {status, out.str(), err.str()};
}

// The form's two record files as they lie on the drive.
struct RecordFiles {
  std::string header, records;
  friend bool operator==(const RecordFiles&, const RecordFiles&) = default;
};
RecordFiles recordFilesOf(const MemoryFileSystem& memory) {
  return {memory.contents(memory.resolve(kHeaderFile)).value_or("<missing>"),
          memory.contents(memory.resolve(kRecordFile)).value_or("<missing>")};
}

// Side files of a switch that was not finished.
bool sideFilesLeft(const MemoryFileSystem& memory) {
  for (const auto& name : memory.entries(memory.driveDirectory('A')))
    if (name.ends_with('$')) return true;
  return false;
}

// "Beispiel" (list number 2) loaded by the start menu's item 1 on drive A;
// throws MachineStopped when the machine stops.
bool loadForFilling(platform::FileSystem& dos) {
  platform::HeadlessConsole console;
  platform::CapturingPrinter printer;
  frame::ProgramState state(console, dos, printer);
  console.pressChar('a').type("2").pressChar(13);
  return form_dialogs::askDriveBelowMenu(state, state) && form_dialogs::loadForm(state, state, state).has_value();
}

int changesOf(MemoryFileSystem files, const std::function<void(platform::FileSystem&)>& step) {
  platform::FaultyFileSystem dos(files);
  step(dos);
  return dos.changes();
}

struct ImportStop : ::testing::Test {
  testing_support::TempDirectory outside;
  MemoryFileSystem start;

  std::string csv(const std::string& name, const std::string& bytes) {
    const auto path = outside.path() / name;
    testing_support::writeWholeFile(path, bytes);
    return path.string();
  }

  // Four persons, one of them deleted since, so the import both reuses an
  // entry and adds one.
  void SetUp() override {
    platform::HeadlessConsole console;
    platform::CapturingPrinter printer;
    frame::ProgramState state(console, start, printer);
    ASSERT_TRUE(storage::writeSampleForms(state, state, 'A'));
    const auto first = runTool(start, {"import", "Beispiel",
                                       csv("erste.csv",
                                           "Datensatz,Name,Vorname,Tag. Monat Jahr\r\n"
                                           "Meier,Meier,Anna,03. März 1980\r\n"
                                           "Müller,Müller,Hans,\r\n"
                                           "Schulz,Schulz,Peter,12. Mai 1975\r\n"
                                           "Weber,Weber,Eva,\r\n")});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::uint8_t deleted = '?';
    ASSERT_TRUE(start.writeAt(kHeaderFile, 500 + 18 * 2, std::span(&deleted, 1)).ok());
  }
};

TEST_F(ImportStop, EveryStopLeavesAllRecordsOldOrAllNewForTheProgramAndTheTool) {
  const std::vector<std::string> import = {"import", "Beispiel", "--overwrite",
                                           csv("zweite.csv",
                                               "Datensatz,Name,Vorname,Tag. Monat Jahr\r\n"
                                               "Meier,Meier-Lang,Anna,04. März 1980\r\n"
                                               "Weber,Weber,Eva Maria,1. Juni 1990\r\n"
                                               "Neu eins,Eins,Ida,\r\n"
                                               "Neu zwei,Zwei,Otto,\r\n")};
  const RecordFiles before = recordFilesOf(start);
  MemoryFileSystem done = start;
  const Outcome imported = runTool(done, import);
  ASSERT_EQ(imported.status, 0) << imported.err;
  const RecordFiles after = recordFilesOf(done);
  ASSERT_NE(before.records, after.records);
  ASSERT_NE(before.header, after.header);
  const std::string beforeCsv = runTool(start, {"export", "Beispiel"}).out;
  const std::string afterCsv = runTool(done, {"export", "Beispiel"}).out;
  // Meier and Weber replaced in place, the deleted Schulz's entry reused,
  // Müller kept.
  EXPECT_EQ(afterCsv,
            "Datensatz,Name,Vorname,Geburtsdatum,Tag. Monat Jahr,Unterschrift\r\n"
            "Meier,Meier-Lang,Anna,Geburtsdatum,\" 04. März 1980\",Unterschrift\r\n"
            "Müller,Müller,Hans,Geburtsdatum,,Unterschrift\r\n"
            "Neu eins,Eins,Ida,Geburtsdatum,,Unterschrift\r\n"
            "Weber,Weber,Eva Maria,Geburtsdatum,\" 01. Juni 1990\",Unterschrift\r\n"
            "Neu zwei,Zwei,Otto,Geburtsdatum,,Unterschrift\r\n");

  const int changes = changesOf(start, [&](platform::FileSystem& dos) { (void)runTool(dos, import); });
  ASSERT_GT(changes, 0);
  int stopPoints = 0, oldStates = 0, newStates = 0, mixed = 0;
  // One stop of the import, then a check of what an opener sees.
  const auto expectOldOrNew = [&](const RecordFiles& seen, const std::string& how) {
    const bool isOld = seen == before, isNew = seen == after;
    if (!isOld && !isNew) ++mixed;
    EXPECT_TRUE(isOld || isNew) << how << ": neither all old nor all new";
    return isNew;
  };
  for (int allowed = 0; allowed < changes; ++allowed) {
    SCOPED_TRACE("import stopped after " + std::to_string(allowed) + " of " + std::to_string(changes) + " changes");
    MemoryFileSystem stopped = start;
    {
      platform::FaultyFileSystem dos(stopped);
      dos.stopAfterChanges(allowed);
      EXPECT_THROW((void)runTool(dos, import), platform::MachineStopped);
    }
    ++stopPoints;

    MemoryFileSystem byProgram = stopped;
    EXPECT_TRUE(loadForFilling(byProgram));
    const bool isNew = expectOldOrNew(recordFilesOf(byProgram), "the program's load");
    ++(isNew ? newStates : oldStates);
    EXPECT_FALSE(sideFilesLeft(byProgram));

    MemoryFileSystem byTool = stopped;
    const Outcome exported = runTool(byTool, {"export", "Beispiel"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, isNew ? afterCsv : beforeCsv);
    EXPECT_EQ(recordFilesOf(byTool), isNew ? after : before);
    EXPECT_FALSE(sideFilesLeft(byTool));

    // The opening stopped in its turn: the next one still finds the same.
    const int openerChanges = changesOf(stopped, [](platform::FileSystem& dos) { (void)loadForFilling(dos); });
    for (int openerAllowed = 0; openerAllowed < openerChanges; ++openerAllowed) {
      ++stopPoints;
      MemoryFileSystem twice = stopped;
      {
        platform::FaultyFileSystem dos(twice);
        dos.stopAfterChanges(openerAllowed);
        EXPECT_THROW((void)loadForFilling(dos), platform::MachineStopped);
      }
      EXPECT_TRUE(loadForFilling(twice));
      EXPECT_EQ(expectOldOrNew(recordFilesOf(twice), "a load after a stopped load"), isNew);
    }
  }
  // The last stop lies between the two renames: only finishing it gives
  // the new state.
  EXPECT_GT(oldStates, 0);
  EXPECT_GT(newStates, 0);
  std::printf("import --overwrite: %d changing calls, %d stop points, %d old, %d new, %d mixed\n", changes,
              stopPoints, oldStates, newStates, mixed);
}

}  // namespace
}  // namespace records_tool_test

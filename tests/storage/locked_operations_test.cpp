// A device condition met while an operation holds the drive lock: the
// message waits with the lock let go, a key runs the whole operation again
// with the same outcome as a run without the condition, ESC gives it up.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "frame/state.h"
#include "frame/text.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/form_management.h"
#include "storage/records.h"
#include "storage/sample_forms.h"
#include "support/test_machine.h"

namespace storage {
namespace {

using frame::ProgramState;
using platform::DosError;
using platform::FileOperation;
using testing_support::TestMachine;

constexpr std::uint8_t kEsc = 27;

using DriveFiles = std::map<std::string, std::string>;

// The names of the files that are not the same on both drives.
std::set<std::string> differing(const DriveFiles& one, const DriveFiles& other) {
  std::set<std::string> names;
  for (const auto* files : {&one, &other})
    for (const auto& [name, bytes] : *files) {
      const auto& counterpart = files == &one ? other : one;
      const auto it = counterpart.find(name);
      if (it == counterpart.end() || it->second != bytes) names.insert(name);
    }
  return names;
}

// Drive A with the two sample forms, "Beispiel" (beisp2) open for filling
// in and a record "Meier" saved and current.
struct SampleDrive {
  SampleDrive() {
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    EXPECT_TRUE(writeSampleForms(state, state, 'A'));
    state.dataDrive = 'A';
    state.formBaseName = "beisp2";
    state.listNumber = 2;
    readFormHeader(state, state);
    EXPECT_TRUE(startWorkFiles(state, state));
    forgetRecords(state);
    EXPECT_TRUE(saveRecord(state, state, SaveMode::newRecord, "Meier"));
    const auto found = findRecord(state, state, "Meier", false);
    EXPECT_TRUE(found && loadRecord(state, state, *found));
    machine.console.onKeyWait([this] {
      locksAtKeyWaits.push_back(machine.locks.driveLocksHeld());
      rowsAtKeyWaits.push_back(machine.row(25));
    });
  }
  // Drive A and the home.
  DriveFiles files() const {
    DriveFiles all;
    for (const auto& name : machine.entries(machine.dir('A'))) all[name] = machine.readFile(machine.dir('A') / name);
    // The work files of the fill-in, in the user's home.
    for (const auto& name : machine.entries(machine.dir())) all["~/" + name] = machine.readFile(machine.dir() / name);
    return all;
  }

  TestMachine machine;
  ProgramState& state = *machine.state;
  std::vector<int> locksAtKeyWaits;
  std::vector<std::string> rowsAtKeyWaits;
};

struct LockedOperation {
  const char* name;
  FileOperation failing;
  int after;  // calls of that kind that work before the one that fails
  std::function<bool(ProgramState&)> run;
  // Files an interrupted run may leave changed without changing what they
  // mean (values in a place no index entry names yet).
  std::set<std::string> mayDifferAfterEsc = {};
  // Files that a failure the operation passes over may leave unlisted.
  std::set<std::string> mayStayUnlisted = {};
};

void PrintTo(const LockedOperation& operation, std::ostream* out) { *out << operation.name; }

const LockedOperation kOperations[] = {
    {"save a new record", FileOperation::write, 0,
     [](ProgramState& s) { return saveRecord(s, s, SaveMode::newRecord, "Schulz").saved; }},
    {"save a new record, its index entry failing",
     FileOperation::write,
     1,
     [](ProgramState& s) { return saveRecord(s, s, SaveMode::newRecord, "Schulz").saved; },
     {"beisp2.PCH"}},
    // After the index, the values are read from the work file of the fill-in.
    {"save a new record, its values failing to read", FileOperation::read, 1,
     [](ProgramState& s) { return saveRecord(s, s, SaveMode::newRecord, "Schulz").saved; }},
    {"overwrite the current record", FileOperation::write, 0,
     [](ProgramState& s) { return saveRecord(s, s, SaveMode::overwrite).saved; }},
    {"find a record", FileOperation::read, 0,
     [](ProgramState& s) { return findRecord(s, s, "Mei", false).has_value(); }},
    {"delete a record", FileOperation::write, 0,
     [](ProgramState& s) {
       return deleteRecord(s, s, frame::RecordNameEntry{0, frame::padded("Meier", 16)});
     }},
    {"add a new form", FileOperation::write, 0,
     [](ProgramState& s) {
       s.header.formName = frame::padded("Angebot", 16);
       return addNewForm(s, s, [&](frame::Transaction& files, const NewForm&) { return createLayoutFile(files, s); })
           .stored();
     }},
    {"add a new form, its layout unreadable",
     FileOperation::read,
     1,
     [](ProgramState& s) {
       s.header.formName = frame::padded("Angebot", 16);
       return addNewForm(s, s, [&](frame::Transaction& files, const NewForm&) { return createLayoutFile(files, s); })
           .stored();
     },
     {"angeb3.TXT"}},  // unlisted, removed by the next try
    {"duplicate a layout into a new form", FileOperation::read, 1,
     [](ProgramState& s) {
       s.header.formName = frame::padded("Kopie", 16);
       return addNewForm(s, s,
                         [&](frame::Transaction& files, const NewForm& form) {
                           return copyLayoutFile(files, s.dataDrive, "beisp2", form.baseName);
                         })
           .stored();
     }},
    {"store a designed page", FileOperation::write, 0,
     [](ProgramState& s) {
       s.currentPage = 1;
       EXPECT_TRUE(loadDesignPage(s, s));
       s.pageBuffer.setRow(1, frame::cp("Geändert »....«"));
       return saveDesignPage(s, s);
     }},
    {"store the macro keys", FileOperation::write, 0,
     [](ProgramState& s) {
       s.header.macroText[0] = frame::padded("Mit freundlichen Grüßen", frame::kMacroTextWidth);
       return writeMacroKeys(s, s);
     }},
    {"store a changed form under its new name",
     FileOperation::rename,
     0,
     [](ProgramState& s) {
       s.header.formName = frame::padded("Angebot", 16);
       return storeChangedForm(s, s, 2, 2, /*hasRecords=*/true);
     },
     {"angeb2.DAT"},   // the changed header, unlisted, removed by the next try
     {"beisp2.DAT"}},  // the header under the old name, never read again
    {"start the work files", FileOperation::read, 0, [](ProgramState& s) { return startWorkFiles(s, s); }},
    {"remove a directory entry", FileOperation::rename, 0,
     [](ProgramState& s) { return removeEntry(s, s.dataDrive, 1); }},
};

class DeviceConditionUnderTheLock : public ::testing::TestWithParam<LockedOperation> {};

TEST_P(DeviceConditionUnderTheLock, IsShownWithTheLockLetGoAndAKeyEndsAsARunWithoutIt) {
  SampleDrive clean;
  ASSERT_TRUE(GetParam().run(clean.state));

  SampleDrive drive;
  drive.machine.dos.injectFault(GetParam().failing, DosError::driveNotReady, 1, GetParam().after);
  drive.machine.console.type(" ");
  EXPECT_TRUE(GetParam().run(drive.state));

  ASSERT_EQ(drive.rowsAtKeyWaits.size(), 1u);
  EXPECT_EQ(drive.rowsAtKeyWaits[0].rfind("Laufwerk nicht bereit !", 0), 0u) << drive.rowsAtKeyWaits[0];
  EXPECT_EQ(drive.locksAtKeyWaits, std::vector<int>{0});
  EXPECT_EQ(differing(drive.files(), clean.files()), std::set<std::string>{});
  EXPECT_EQ(drive.state.formBaseName, clean.state.formBaseName);
  EXPECT_EQ(drive.state.records.current, clean.state.records.current);
}

TEST_P(DeviceConditionUnderTheLock, EscGivesItUpAndTheDriveMeansWhatItDidBefore) {
  SampleDrive drive;
  const DriveFiles before = drive.files();
  drive.machine.dos.injectFault(GetParam().failing, DosError::driveNotReady, 1, GetParam().after);
  drive.machine.console.pressChar(kEsc);

  EXPECT_FALSE(GetParam().run(drive.state));

  EXPECT_EQ(drive.locksAtKeyWaits, std::vector<int>{0});
  EXPECT_EQ(drive.machine.console.keysLeft(), 0u);
  EXPECT_EQ(differing(drive.files(), before), GetParam().mayDifferAfterEsc);
}

// Whichever call of the operation meets the condition, one that it
// passes over included: a key ends it as a run without the condition, so
// nothing it makes is made twice.
TEST_P(DeviceConditionUnderTheLock, AtAnyOfItsCallsAKeyEndsAsARunWithoutIt) {
  SampleDrive clean;
  ASSERT_TRUE(GetParam().run(clean.state));

  for (const auto failing : {FileOperation::open, FileOperation::read, FileOperation::write, FileOperation::remove,
                             FileOperation::rename, FileOperation::list}) {
    for (int after = 0;; ++after) {
      SCOPED_TRACE("operation " + std::to_string(static_cast<int>(failing)) + " after " + std::to_string(after));
      SampleDrive drive;
      drive.machine.dos.injectFault(failing, DosError::driveNotReady, 1, after);
      drive.machine.console.type(" ");
      const bool done = GetParam().run(drive.state);
      if (drive.rowsAtKeyWaits.empty()) break;  // no call of this kind is left to fail

      EXPECT_TRUE(done);
      EXPECT_EQ(drive.locksAtKeyWaits, std::vector<int>{0});
      std::set<std::string> unexpected = differing(drive.files(), clean.files());
      for (const auto& name : GetParam().mayStayUnlisted)
        if (!clean.files().contains(name)) unexpected.erase(name);
      EXPECT_EQ(unexpected, std::set<std::string>{});
      EXPECT_EQ(drive.state.formBaseName, clean.state.formBaseName);
      EXPECT_EQ(drive.state.records.current, clean.state.records.current);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, DeviceConditionUnderTheLock, ::testing::ValuesIn(kOperations),
                         [](const auto& test) {
                           std::string name;
                           for (const char c : std::string(test.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// A directory that could not be read says nothing about how full it is.
TEST(NewFormUnderTheLock, EscAtTheDirectoryReadIsNoFullDirectory) {
  SampleDrive drive;
  const DriveFiles before = drive.files();
  drive.machine.dos.injectFault(FileOperation::read, DosError::diskError);
  drive.machine.console.pressChar(kEsc);
  drive.state.header.formName = frame::padded("Angebot", 16);

  const AddedForm added = addNewForm(drive.state, drive.state, [&](frame::Transaction& files, const NewForm&) {
    return createLayoutFile(files, drive.state);
  });

  EXPECT_EQ(added.outcome, AddedForm::Outcome::gaveUp);
  EXPECT_EQ(drive.rowsAtKeyWaits.size(), 1u);
  EXPECT_EQ(differing(drive.files(), before), std::set<std::string>{});
}

}  // namespace
}  // namespace storage

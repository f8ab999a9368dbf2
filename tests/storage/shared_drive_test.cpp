// Several users of one data drive at once, as real processes: each has its
// own home with its work files, all share drive A.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "form_dialogs/form_management.h"
#include "form_setup/form_change.h"
#include "frame/drive_lock.h"
#include "frame/state.h"
#include "frame/text.h"
#include "platform/drive_locks.h"
#include "platform/faulty_file_system.h"
#include "platform/headless_console.h"
#include "platform/posix_file_system.h"
#include "platform/printer_sink.h"
#include "program/start_menu.h"
#include "storage/field_scan.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/form_management.h"
#include "storage/records.h"
#include "storage/sample_forms.h"
#include "support/child_process.h"
#include "support/drive_files.h"
#include "support/read_only_mount.h"
#include "support/temp_directory.h"

namespace storage {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using form_dialogs::deleteForm;
using form_dialogs::loadForm;
using form_dialogs::selectFormForFilling;
using testing_support::ChildProcess;
using testing_support::PipeSignal;
using testing_support::TempDirectory;

constexpr int kUsers = 8;
constexpr const char* kFormInUse = "Formular wird gerade von einem anderen Benutzer bearbeitet !  Taste drücken !";

// One user's machine over the shared drive. Without locks it stands for a
// program that ignores the other users.
struct User {
  // Drive A is root/A unless another directory is given.
  User(const fs::path& root, const std::string& homeName, bool locking, const fs::path& driveA = {})
      : dos(makeHome(root / homeName), {{'A', driveA.empty() ? root / "A" : driveA}}),
        locks(locking ? static_cast<platform::DriveLocks&>(posixLocks) : platform::noDriveLocks()),
        state(console, files, printer, locks) {
    // Waiting for seven busy users must never count as a locked drive.
    posixLocks.setWaitTime(60s);
    state.dataDrive = 'A';
  }
  static fs::path makeHome(const fs::path& home) {
    fs::create_directories(home);
    return home;
  }

  platform::HeadlessConsole console;
  platform::PosixFileSystem dos;
  platform::FaultyFileSystem files{dos};  // passes everything on unless told otherwise
  platform::CapturingPrinter printer;
  platform::PosixDriveLocks posixLocks;
  platform::DriveLocks& locks;
  frame::ProgramState state;
};

struct SharedDrive : ::testing::Test {
  SharedDrive() { fs::create_directories(root.path() / "A"); }
  fs::path drive() const { return root.path() / "A"; }
  std::string file(const std::string& name) const { return testing_support::readWholeFile(drive() / name); }

  // Starts work(user number) in kUsers processes at the same moment and
  // waits for all of them.
  void runUsers(bool locking, const std::function<bool(User&, int)>& work) {
    PipeSignal start;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int number = 0; number < kUsers; ++number) {
      children.push_back(std::make_unique<ChildProcess>([&, number] {
        User user(root.path(), "home" + std::to_string(number), locking);
        if (!start.wait()) return 2;
        return work(user, number) ? 0 : 1;
      }));
    }
    start.send(kUsers);
    for (auto& child : children) EXPECT_EQ(child->wait(), 0);
  }

  TempDirectory root;
};

// The invoice form of the record test: two fields on one page.
struct InvoiceForm {
  std::string baseName;
  int listNumber = 0;
};

InvoiceForm makeInvoiceForm(User& user) {
  auto& state = user.state;
  state.header.formName = frame::padded("Rechnung", 16);
  state.header.pageCount = 1;
  state.header.rowsPerPage = 3;
  state.header.columnsPerRow = 40;
  const NewForm form = addNewForm(state, state, [&](frame::Transaction& files, const NewForm&) {
                         return createLayoutFile(files, state);
                       }).form;
  state.pageBuffer.setRow(1, frame::cp("Kunde »..........«  »....«"));
  EXPECT_TRUE(saveDesignPage(state, state));
  EXPECT_TRUE(writeFormHeader(state, state, form.listNumber, form.formNumber, /*hasRecords=*/false));
  return {form.baseName, form.listNumber};
}

void openForm(User& user, const InvoiceForm& form) {
  user.state.dataDrive = 'A';
  user.state.formBaseName = form.baseName;
  user.state.listNumber = form.listNumber;
  readFormHeader(user.state, user.state);
  EXPECT_TRUE(startWorkFiles(user.state, user.state));
  forgetRecords(user.state);
}

// Puts values into the fields of page 1 of Feld.tmp, from the left.
bool enterValues(User& user, const std::vector<std::string>& values) {
  auto& state = user.state;
  frame::Page page;
  EXPECT_TRUE(readPage(state.files, storage::pageGridOf(state.header), kEntryFile, 1, page));
  FieldList fields;
  scanPageFields(page, pageGridOf(state.header), 1, fields);
  for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
    for (std::size_t c = 0; c + 2 < std::size_t(fields[i].width); ++c)
      page.at(fields[i].row, fields[i].startColumn + 1 + int(c)) = c < values[i].size() ? values[i][c] : '.';
  return writePage(state.files, storage::pageGridOf(state.header), kEntryFile, 1, page);
}

// Values as enterValues leaves them in the fields of widths 12 and 6.
std::vector<std::string> enteredForm(const std::vector<std::string>& values) {
  return {values[0] + std::string(10 - values[0].size(), '.'), values[1] + std::string(4 - values[1].size(), '.')};
}

std::vector<std::string> enteredValues(User& user) {
  std::vector<std::string> values;
  const FieldList fields = scanFields(user.state.files, user.state.header, kEntryFile).value();
  for (const auto& field : fields) values.push_back(field.content);
  return values;
}

constexpr int kRecordsPerUser = 200;

std::string recordName(int user, int record) {
  const std::string digits = std::to_string(1000 + record).substr(1);
  return "Nutzer" + std::to_string(user) + " Satz" + digits;  // one length: no name begins another
}
std::vector<std::string> recordValues(int user, int record) {
  return {"U" + std::to_string(user) + "R" + std::to_string(record), std::to_string(user * 1000 + record)};
}

struct RecordCheck {
  int good = 0;  // found by name, loading its own values
  std::vector<std::string> faults;
};

// Every record of every user, searched by name and loaded, and the index
// against the record file place by place.
RecordCheck checkRecords(const fs::path& root, const InvoiceForm& form) {
  User checker(root, "checker", /*locking=*/true);
  openForm(checker, form);
  RecordCheck check;
  for (int user = 0; user < kUsers; ++user) {
    for (int record = 0; record < kRecordsPerUser; ++record) {
      const std::string name = recordName(user, record);
      const auto found = findRecord(checker.state, checker.state, name, false);
      if (!found) {
        check.faults.push_back(name + " not found");
        continue;
      }
      if (!enterValues(checker, {"", ""}) || !loadRecord(checker.state, checker.state, *found) ||
          enteredValues(checker) != enteredForm(recordValues(user, record))) {
        check.faults.push_back(name + " does not load its values");
        continue;
      }
      ++check.good;
    }
  }
  const std::string index = testing_support::readWholeFile(root / "A" / (form.baseName + ".DAT")).substr(kHeaderBytes);
  const std::string places = testing_support::readWholeFile(root / "A" / (form.baseName + ".PCH"));
  const auto length = static_cast<std::size_t>(checker.state.header.recordLength);
  if (places.size() != index.size() / kIndexEntryBytes * length) check.faults.push_back("index and record file sizes");
  for (std::size_t i = 0; i * kIndexEntryBytes < index.size() && (i + 1) * length <= places.size(); ++i) {
    const std::string name = index.substr(i * kIndexEntryBytes, kRecordNameWidth);
    if (places.substr(i * length, kRecordHeadBytes) != "\r\n" + name + ":\r\n")
      check.faults.push_back("place " + std::to_string(i) + " is not " + name);
  }
  return check;
}

// Each user fills in the same form and saves their records as fast as the
// storage functions go.
bool saveOwnRecords(User& user, int number, const InvoiceForm& form) {
  openForm(user, form);
  for (int record = 0; record < kRecordsPerUser; ++record) {
    if (!enterValues(user, recordValues(number, record)) ||
        !saveRecord(user.state, user.state, SaveMode::newRecord, recordName(number, record)))
      return false;
  }
  return true;
}

// The invoice form, every user saving their records into it at once, and
// what the records look like afterwards.
RecordCheck saveRecordsAtOnce(SharedDrive& drive, bool locking, InvoiceForm& form) {
  User maker(drive.root.path(), "maker", true);
  form = makeInvoiceForm(maker);
  drive.runUsers(locking, [&](User& user, int number) { return saveOwnRecords(user, number, form); });
  return checkRecords(drive.root.path(), form);
}

TEST_F(SharedDrive, RecordsSavedByEightUsersAtOnceAreAllThereWithTheirOwnValues) {
  InvoiceForm form;
  const RecordCheck check = saveRecordsAtOnce(*this, /*locking=*/true, form);
  EXPECT_EQ(check.good, kUsers * kRecordsPerUser);
  EXPECT_TRUE(check.faults.empty()) << check.faults.size() << " faults, the first: " << check.faults.front();
  EXPECT_EQ(file(form.baseName + ".DAT").size(), kHeaderBytes + kIndexEntryBytes * kUsers * kRecordsPerUser);
}

// The same without locks: the test sees what the locks prevent.
TEST_F(SharedDrive, WithoutLocksRecordsSavedAtOnceAreLost) {
  InvoiceForm form;
  const RecordCheck check = saveRecordsAtOnce(*this, /*locking=*/false, form);
  EXPECT_LT(check.good, kUsers * kRecordsPerUser);
  EXPECT_FALSE(check.faults.empty());
}

TEST_F(SharedDrive, FormsCreatedByEightUsersAtOnceAreEachListedOnceWithTheirFiles) {
  constexpr int kFormsPerUser = kMaxListedForms / kUsers;
  runUsers(true, [&](User& user, int number) {
    auto& state = user.state;
    state.header.pageCount = 2;
    state.header.rowsPerPage = 3;
    state.header.columnsPerRow = 40;
    for (int k = 0; k < kFormsPerUser; ++k) {
      state.header.formName = frame::padded("U" + std::to_string(number) + " F" + std::to_string(k), 16);
      if (!addNewForm(state, state, [&](frame::Transaction& files, const NewForm&) {
             return createLayoutFile(files, state);
           }).stored())
        return false;
      state.formLock.release();
    }
    return true;
  });

  User checker(root.path(), "checker", true);
  const DirectoryHead head = readDirectoryHead(checker.state, checker.state.dataDrive);
  ASSERT_EQ(head.count, kUsers * kFormsPerUser);
  EXPECT_EQ(head.counter, kUsers * kFormsPerUser);
  EXPECT_EQ(file("FormNam.dat").size(), std::size_t(kUnitBytes) * (kUsers * kFormsPerUser + 1));
  std::set<std::string> names;
  std::set<int> numbers;
  for (int listNumber = 1; listNumber <= head.count; ++listNumber) {
    const DirectoryEntry entry = readEntry(checker.state, checker.state.dataDrive, listNumber);
    names.insert(entry.name);
    numbers.insert(entry.formNumber);
    EXPECT_EQ(file(entry.baseName + ".TXT"), std::string(2 * 3 * 40, ' ')) << entry.baseName;
    const std::string header = file(entry.baseName + ".DAT");
    ASSERT_EQ(header.size(), kHeaderBytes) << entry.baseName;
    EXPECT_EQ(header.substr(0, 16), entry.name) << "the header belongs to its entry";
  }
  EXPECT_EQ(names.size(), std::size_t(head.count)) << "every form listed once";
  EXPECT_EQ(numbers.size(), std::size_t(head.count)) << "numbers unique";
}

// Two users in one process: each has its own lock file descriptor, so their
// locks meet as those of two programs do.
struct TwoUsers : SharedDrive {
  TwoUsers() {
    EXPECT_TRUE(writeSampleForms(holder.state, holder.state, 'A'));  // 1 "Rechnung", 2 "Beispiel"
    for (User* user : {&holder, &other}) {
      user->state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
      program::resetFormState(user->state, user->state);
    }
  }
  std::string row25AtKeyWait(User& user) const {
    const auto& screens = user.console.screensAtKeyWaits();
    return screens.empty() ? "" : screens.back().rowText(25);
  }
  User holder{root.path(), "holder", true};
  User other{root.path(), "other", true};
};

TEST_F(TwoUsers, AFormInTheDesignerIsNobodyElsesAndOneBeingFilledInCanOnlyBeFilledIn) {
  const struct {
    platform::LockKind held;  // exclusive: designed, shared: filled in
    char item;
    bool allowed;
  } cases[] = {
      {platform::LockKind::exclusive, '1', false}, {platform::LockKind::exclusive, '3', false},
      {platform::LockKind::exclusive, '5', false}, {platform::LockKind::shared, '1', true},
      {platform::LockKind::shared, '3', false},    {platform::LockKind::shared, '5', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("item ") + c.item);
    holder.state.dataDrive = 'A';
    ASSERT_EQ(frame::takeFormLock(holder.state, holder.state, 2, c.held), frame::FormLock::taken);
    program::resetFormState(other.state, other.state);
    other.console.type("a2").pressChar(13);
    if (c.item == '5') other.console.type("j");
    if (!c.allowed) other.console.type(" ");  // for the message
    bool went = false;
    switch (c.item) {
      case '1': went = selectFormForFilling(other.state); break;
      case '3': went = form_setup::changeForm(other.state); break;
      default:
        deleteForm(other.state);
        went = readDirectoryHead(other.state, other.state.dataDrive).count == 1;
        break;
    }
    EXPECT_EQ(went, c.allowed);
    EXPECT_EQ(other.console.keysLeft(), 0u);
    if (!c.allowed) {
      EXPECT_EQ(row25AtKeyWait(other).rfind(kFormInUse, 0), 0u) << row25AtKeyWait(other);
      EXPECT_FALSE(other.state.formLock);
      EXPECT_TRUE(fs::exists(drive() / "beisp2.TXT"));
    }
    holder.state.formLock.release();
  }
}

// A drive lock that another user keeps beyond the wait is reported, and a
// key tries again until it is free.
TEST_F(TwoUsers, ADriveLockedBeyondTheWaitIsReportedAndTriedAgainAfterAKey) {
  PipeSignal holding;
  ChildProcess busy([&] {
    platform::PosixDriveLocks locks;
    if (locks.lock(drive(), platform::kDriveLockByte, platform::LockKind::exclusive, 0ms) != platform::DosError::none)
      return 1;
    holding.send();
    std::this_thread::sleep_for(300ms);
    return 0;
  });
  ASSERT_TRUE(holding.wait());
  other.posixLocks.setWaitTime(50ms);
  other.state.dataDrive = 'A';
  for (int key = 0; key < 100; ++key) other.console.type(" ");

  other.state.header.formName = frame::padded("Angebot", 16);
  const NewForm form = addForm(other.state, other.state.dataDrive, other.state.header.formName);

  EXPECT_EQ(form.formNumber, 3);
  ASSERT_FALSE(other.console.screensAtKeyWaits().empty());
  EXPECT_EQ(other.console.screensAtKeyWaits().front().rowText(25).rfind(
                "Datei gegen Zugriff gesperrt ! Bitte Fehler beseitigen und Taste drücken !", 0),
            0u);
  EXPECT_GT(other.console.keysLeft(), 0u) << "tried again until the other user was done";
  EXPECT_EQ(busy.wait(), 0);
}

// ESC at the lock wait of a second try gives the load up without a word
// about what stopped the first one.
TEST_F(TwoUsers, EscAtTheLockWaitOfALoadTriedAgainSaysNothingOfTheFirstTry) {
  // A record length that is not the layout's: the load writes it.
  std::string header = file("beisp2.DAT");
  header.replace(489, 9, frame::padded("99", 9));
  testing_support::writeWholeFile(drive() / "beisp2.DAT", header);
  holder.posixLocks.setWaitTime(50ms);
  holder.files.injectFault(platform::FileOperation::write, platform::DosError::driveNotReady);
  bool otherHolds = false;
  holder.console.onKeyWait([&] {
    if (otherHolds || holder.console.screen().rowText(25).rfind("Laufwerk nicht bereit !", 0) != 0) return;
    otherHolds = other.locks.lock(drive(), platform::kDriveLockByte, platform::LockKind::exclusive, 0ms) ==
                 platform::DosError::none;
  });
  holder.state.dataDrive = 'A';
  holder.console.type("2").pressChar(13);
  holder.console.type(" ");      // at the disk message: try again
  holder.console.pressChar(27);  // at the locked drive: give up
  holder.console.type("x");      // for a message that must not come

  EXPECT_FALSE(loadForm(holder.state, holder.state, holder.state));

  EXPECT_TRUE(otherHolds);
  EXPECT_EQ(holder.console.keysLeft(), 1u);
  EXPECT_EQ(row25AtKeyWait(holder).rfind("Datei gegen Zugriff gesperrt !", 0), 0u) << row25AtKeyWait(holder);
  EXPECT_EQ(file("beisp2.DAT"), header);
  other.locks.unlock(drive(), platform::kDriveLockByte, platform::LockKind::exclusive);
}

TEST_F(TwoUsers, EscAtTheLockedDriveGivesTheOperationUp) {
  ASSERT_EQ(holder.locks.lock(drive(), platform::kDriveLockByte, platform::LockKind::shared, 0ms),
            platform::DosError::none);
  other.posixLocks.setWaitTime(50ms);
  other.state.dataDrive = 'A';
  other.console.pressChar(27);
  const std::string directory = file("FormNam.dat");

  EXPECT_FALSE(addForm(other.state, other.state.dataDrive, frame::padded("Angebot", 16)).added());

  EXPECT_EQ(other.console.keysLeft(), 0u);
  EXPECT_EQ(file("FormNam.dat"), directory);
}

// What a user chose a while ago (a record found, the record loaded) is
// looked at again under the lock: another user may have deleted it and
// saved another record into its place since.
TEST_F(TwoUsers, ARecordReplacedByAnotherUserIsNeitherLoadedNorDeletedNorOverwritten) {
  const InvoiceForm sample{"beisp2", 2};
  openForm(holder, sample);
  openForm(other, sample);
  ASSERT_TRUE(saveRecord(holder.state, holder.state, SaveMode::newRecord, "Meier"));
  const auto found = findRecord(other.state, other.state, "Meier", false);
  ASSERT_TRUE(found);
  ASSERT_TRUE(loadRecord(other.state, other.state, *found));

  EXPECT_TRUE(deleteRecord(holder.state, holder.state, *found));
  ASSERT_TRUE(saveRecord(holder.state, holder.state, SaveMode::newRecord, "Schulz"));
  const std::string index = file("beisp2.DAT").substr(kHeaderBytes);
  ASSERT_EQ(index, frame::padded("Schulz", 16) + "\r\n") << "the deleted place is reused";

  EXPECT_FALSE(loadRecord(other.state, other.state, *found));
  ASSERT_TRUE(saveRecord(other.state, other.state, SaveMode::overwrite));
  const std::string both = frame::padded("Schulz", 16) + "\r\n" + frame::padded("Meier", 16) + "\r\n";
  EXPECT_EQ(file("beisp2.DAT").substr(kHeaderBytes), both) << "Meier comes back as a new record beside Schulz";
  EXPECT_FALSE(deleteRecord(other.state, other.state, *found)) << "its entry names Schulz now";
  EXPECT_EQ(file("beisp2.DAT").substr(kHeaderBytes), both) << "Schulz is not deleted";
}

// While the message of a device condition waits for its key the drive is
// free: another user saves into the very place this user's save had
// chosen, and the key saves this user's record beside it, not over it.
TEST_F(TwoUsers, WhileADeviceMessageWaitsAnotherUserSavesAndTheKeySavesBesideIt) {
  const InvoiceForm sample{"beisp2", 2};
  openForm(holder, sample);
  openForm(other, sample);
  ASSERT_TRUE(enterValues(holder, {"Meier", "Hans"}));
  ASSERT_TRUE(enterValues(other, {"Schulz", "Eva"}));
  const auto holderValues = enteredValues(holder);
  const auto otherValues = enteredValues(other);
  other.posixLocks.setWaitTime(50ms);
  other.console.pressChar(27);  // would give up at "Datei gegen Zugriff gesperrt !"
  bool otherSaved = false;
  holder.console.onKeyWait(
      [&] { otherSaved = saveRecord(other.state, other.state, SaveMode::newRecord, "Schulz").saved; });
  holder.files.injectFault(platform::FileOperation::write, platform::DosError::driveNotReady);
  holder.console.type(" ");

  ASSERT_TRUE(saveRecord(holder.state, holder.state, SaveMode::newRecord, "Meier"));

  ASSERT_EQ(holder.console.screensAtKeyWaits().size(), 1u);
  EXPECT_EQ(holder.console.screensAtKeyWaits()[0].rowText(25).rfind("Laufwerk nicht bereit !", 0), 0u);
  EXPECT_TRUE(otherSaved) << "the other user got the drive while the message waited";
  EXPECT_EQ(other.console.keysLeft(), 1u);
  EXPECT_EQ(file("beisp2.DAT").substr(kHeaderBytes),
            frame::padded("Schulz", 16) + "\r\n" + frame::padded("Meier", 16) + "\r\n");
  for (const auto& [name, values] : {std::pair{"Meier", holderValues}, std::pair{"Schulz", otherValues}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(enterValues(holder, {"", ""}));
    const auto found = findRecord(holder.state, holder.state, name, false);
    ASSERT_TRUE(found);
    ASSERT_TRUE(loadRecord(holder.state, holder.state, *found));
    EXPECT_EQ(enteredValues(holder), values);
  }
}

}  // namespace
}  // namespace storage

namespace storage {
namespace {

// Locks that hand over to pause() each time the drive lock is let go by its
// outermost take: there another user's whole operation fits between two
// steps of this user's.
struct PausingLocks final : platform::DriveLocks {
  platform::DosError lock(const fs::path& directory, std::uint64_t byte, platform::LockKind kind,
                          std::chrono::milliseconds wait) override {
    const auto error = inner.lock(directory, byte, kind, wait);
    if (error == platform::DosError::none && byte == platform::kDriveLockByte) ++depth;
    return error;
  }
  void unlock(const fs::path& directory, std::uint64_t byte, platform::LockKind kind) override {
    inner.unlock(directory, byte, kind);
    if (byte != platform::kDriveLockByte || --depth > 0) return;
    ++releases;
    if (pause) pause(releases);
  }
  bool holds(const fs::path& directory, std::uint64_t byte) override { return inner.holds(directory, byte); }
  void close(const fs::path& directory) override { inner.close(directory); }

  platform::PosixDriveLocks inner;
  std::function<void(int release)> pause;
  int depth = 0;
  int releases = 0;
};

struct PausedUser {
  explicit PausedUser(const fs::path& root) : dos(User::makeHome(root / "paused"), {{'A', root / "A"}}) {
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    program::resetFormState(state, state);
  }
  platform::HeadlessConsole console;
  platform::PosixFileSystem dos;
  platform::CapturingPrinter printer;
  PausingLocks locks;
  frame::ProgramState state{console, dos, printer, locks};
};

// The form lock of the fill-in is taken before the form is loaded: whenever
// another user tries to delete the form while this one loads it, either
// the deletion is refused or the fill-in does not begin; a fill-in never
// goes on with a form that is gone.
TEST_F(SharedDrive, AFormBeingLoadedForTheFillInIsNotDeletedUnderIt) {
  {
    User maker(root.path(), "maker", true);
    ASSERT_TRUE(writeSampleForms(maker.state, maker.state, 'A'));  // 1 "Rechnung", 2 "Beispiel"
  }
  std::map<std::string, std::string> samples;
  for (const auto& entry : fs::directory_iterator(drive()))
    samples[entry.path().filename().string()] = testing_support::readWholeFile(entry.path());
  // Each time the loading user lets the drive go, once per run, another
  // process deletes form 2 (item "5.", answering a message if one comes).
  int releases = 0;
  for (int pauseAt = 1;; ++pauseAt) {
    SCOPED_TRACE("deleted at the drive's release " + std::to_string(pauseAt));
    for (const auto& [name, bytes] : samples) testing_support::writeWholeFile(drive() / name, bytes);
    PausedUser filler(root.path());
    filler.locks.pause = [&](int release) {
      if (release != pauseAt) return;
      ChildProcess deleter([&] {
        User user(root.path(), "deleter", true);
        program::resetFormState(user.state, user.state);
        user.console.type("a2").pressChar(13).type("j").type(" ");
        deleteForm(user.state);
        return 0;
      });
      EXPECT_EQ(deleter.wait(), 0);
    };
    filler.console.type("a2").pressChar(13).type(" ");
    const bool filling = selectFormForFilling(filler.state);
    const bool listed = fs::exists(drive() / "beisp2.DAT") && file("FormNam.dat").find("Beispiel") != std::string::npos;
    EXPECT_TRUE(!filling || listed) << "the fill-in began on a form that is gone";
    EXPECT_EQ(filling, bool(filler.state.formLock));
    if (pauseAt == 1) releases = filler.locks.releases;
    if (pauseAt >= releases) break;
  }
  EXPECT_GE(releases, 2);
}

// A share mounted read-only, with a lock file and without: a form whose
// record length is current opens and is filled in without a write lock;
// saving is refused as any write on the drive is.
TEST_F(SharedDrive, AReadOnlyDriveOpensItsFormsAndRefusesOnlyTheSave) {
  for (const bool withLockFile : {true, false}) {
    SCOPED_TRACE(withLockFile ? "with a lock file" : "without a lock file");
    const fs::path share = root.path() / (withLockFile ? "mit" : "ohne");
    fs::create_directories(share);
    {
      User maker(root.path(), "maker", true, share);
      ASSERT_TRUE(writeSampleForms(maker.state, maker.state, 'A'));
      const InvoiceForm sample{"beisp2", 2};
      openForm(maker, sample);  // the record length is written now, while it can be
    }
    if (!withLockFile) fs::remove(share / platform::kLockFileName);
    ASSERT_EQ(fs::exists(share / platform::kLockFileName), withLockFile);
    const testing_support::ReadOnlyMount readOnly(share);
    if (!readOnly.readOnly()) GTEST_SKIP() << readOnly.problem();

    User reader(root.path(), withLockFile ? "reader1" : "reader2", true, share);
    program::resetFormState(reader.state, reader.state);
    reader.state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    reader.console.type("a2").pressChar(13);
    ASSERT_TRUE(selectFormForFilling(reader.state)) << reader.console.screen().rowText(25);
    EXPECT_EQ(reader.console.keysLeft(), 0u);
    for (const auto& screen : reader.console.screensAtKeyWaits())
      EXPECT_EQ(screen.rowText(25).find("schreibgeschützt"), std::string::npos) << screen.rowText(25);
    ASSERT_TRUE(startWorkFiles(reader.state, reader.state));
    ASSERT_TRUE(enterValues(reader, {"Meier", "1"}));

    reader.console.pressChar(27);  // gives up at the message
    EXPECT_FALSE(saveRecord(reader.state, reader.state, SaveMode::newRecord, "Meier"));
    ASSERT_FALSE(reader.console.screensAtKeyWaits().empty());
    EXPECT_EQ(reader.console.screensAtKeyWaits().back().rowText(25).rfind("Diskette schreibgeschützt !", 0), 0u);
    EXPECT_EQ(reader.console.keysLeft(), 0u);
    EXPECT_FALSE(fs::exists(share / "beisp2.PCH"));
  }
}

// The lock file deleted by hand while a form is filled in: a designer who
// comes now locks the new file and gets the form. The fill-in learns at its
// next operation that its form lock is lost and saves nothing into the
// form in the designer's hands.
TEST_F(SharedDrive, AFillInWhoseFormLockWasLostWithTheLockFileSavesNothing) {
  User filler(root.path(), "filler", true);
  ASSERT_TRUE(writeSampleForms(filler.state, filler.state, 'A'));
  program::resetFormState(filler.state, filler.state);
  filler.state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
  filler.console.type("a2").pressChar(13);
  ASSERT_TRUE(selectFormForFilling(filler.state));
  ASSERT_TRUE(startWorkFiles(filler.state, filler.state));
  ASSERT_TRUE(enterValues(filler, {"Meier", "1"}));
  const std::string header = file("beisp2.DAT");

  fs::remove(drive() / platform::kLockFileName);
  PipeSignal designing;
  ChildProcess designer([&] {
    User user(root.path(), "designer", true);
    if (frame::takeFormLock(user.state, user.state, 2, platform::LockKind::exclusive) != frame::FormLock::taken)
      return 1;
    designing.send();
    for (;;) std::this_thread::sleep_for(1s);
  });
  ASSERT_TRUE(designing.wait());

  EXPECT_FALSE(saveRecord(filler.state, filler.state, SaveMode::newRecord, "Meier"));
  EXPECT_EQ(file("beisp2.DAT"), header);
  EXPECT_FALSE(fs::exists(drive() / "beisp2.PCH"));
  designer.kill(SIGKILL);
}

// An overwrite goes only over the record that was loaded: one that another
// user deleted and saved anew under its name, into its very place, is
// theirs, and this user's entries become a record of their own.
TEST_F(SharedDrive, AnOverwriteOfARecordSavedAnewByAnotherUserSavesANewRecord) {
  User user(root.path(), "user", true);
  ASSERT_TRUE(writeSampleForms(user.state, user.state, 'A'));
  const InvoiceForm sample{"beisp2", 2};
  openForm(user, sample);
  ASSERT_TRUE(enterValues(user, {"Alt", "1"}));
  ASSERT_TRUE(saveRecord(user.state, user.state, SaveMode::newRecord, "Meier"));
  const auto found = findRecord(user.state, user.state, "Meier", false);
  ASSERT_TRUE(found);
  ASSERT_TRUE(loadRecord(user.state, user.state, *found));

  ChildProcess other([&] {
    User replacer(root.path(), "other", true);
    openForm(replacer, sample);
    const auto entry = findRecord(replacer.state, replacer.state, "Meier", false);
    if (!entry || !deleteRecord(replacer.state, replacer.state, *entry)) return 1;
    if (!enterValues(replacer, {"Neu", "2"}) || !saveRecord(replacer.state, replacer.state, SaveMode::newRecord, "Meier"))
      return 2;
    return 0;
  });
  ASSERT_EQ(other.wait(), 0);
  ASSERT_EQ(file("beisp2.DAT").substr(kHeaderBytes), frame::padded("Meier", 16) + "\r\n") << "its very place";

  ASSERT_TRUE(enterValues(user, {"Mein", "3"}));
  const RecordSave save = saveRecord(user.state, user.state, SaveMode::overwrite);
  EXPECT_TRUE(save.saved);
  EXPECT_TRUE(save.asNew);
  EXPECT_EQ(file("beisp2.DAT").substr(kHeaderBytes), frame::padded("Meier", 16) + "\r\n" + frame::padded("Meier", 16) + "\r\n");
  const char* expected[] = {"Neu.", "Mein."};  // the other user's, then this user's
  for (int index = 0; index < 2; ++index) {
    ASSERT_TRUE(enterValues(user, {"", ""}));
    ASSERT_TRUE(loadRecord(user.state, user.state, {index, frame::padded("Meier", 16)}));
    EXPECT_EQ(enteredValues(user).at(0).rfind(expected[index], 0), 0u) << "place " << index;
  }
}

}  // namespace
}  // namespace storage

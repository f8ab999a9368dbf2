/*
 * Runs the loading, duplicating and deleting of stored forms against a drive A made up for each
 * test. Keys are queued first; then the operation is called directly, or through the start menu
 * with the item's digit as the first key. Afterwards the tests compare the drive's files byte by
 * byte, the program state and the screens recorded at key waits. Where loadForm is called directly
 * the test sets the data drive itself, while the other operations ask for it and need an "a" in
 * the queue. A test that runs several operations on one machine resets the form state or goes
 * through the menu again.
 */
#include "form_dialogs/form_management.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "form_dialogs/form_management_fixture.h"
#include "frame/text.h"
#include "program/start_menu.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "support/header_option_names.h"
#include "support/write_faults.h"

namespace form_dialogs {
namespace {

using frame::cp;
using storage::buildHeaderBlock;
using storage::LoadedForm;
using storage::parseHeaderBlock;
using storage::writeSampleForms;
using frame::padded;
using storage_test::filesIn;
using storage_test::FormManagementTest;
using storage_test::kEnter;
using testing_support::TestMachine;

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlY = 25;  // blanks the field being edited

// ---------------------------------------------------------------- loading

TEST_F(FormManagementTest, LoadingMakesTheChosenFormCurrentAndAnnouncesIt) {
  // The a answers the drive question, and the number is the form's place in the list, which leads
  // to the base name beisp2.
  keys().pressChar('a');
  chooseNumber("2");
  ASSERT_TRUE(selectFormForFilling(state()));
  EXPECT_EQ(keys().keysLeft(), 0u);
  EXPECT_EQ(state().listNumber, 2);
  EXPECT_EQ(state().formBaseName, "beisp2");
  EXPECT_EQ(state().header.formName, padded("Beispiel", 16));
  EXPECT_EQ(state().header.formKind, frame::FormKind::prePrinted);
  EXPECT_EQ(state().header.rowsPerPage, 72);
  // The announcement is still on the screen after the return because nothing waits for a key or
  // draws over it.
  EXPECT_EQ(machine.text(25, 25, 30), "Formular Nr. 2  wird geladen !");
  EXPECT_EQ(machine.console.screen().at(25, 25).foreground, 1);  // inverse
  EXPECT_EQ(machine.console.screen().at(25, 25).background, 7);
  EXPECT_EQ(machine.console.screen().at(25, 24).background, 1);  // the rest of the row normal
}

TEST_F(FormManagementTest, LoadingAFormWithoutRecordsWritesTheRecordLengthOfItsPresentLayout) {
  // Fields of widths 12 and 6: 18 + 1.8 + 22 gives 42. The header still
  // holds the length of the layout before.
  std::string layout(72 * 77, ' ');
  // The marks » and « count as part of a field: 12 + 2 blanks + 6 are 20 characters. After
  // conversion each takes one byte, so the replacement is as long as the blanks it covers and the
  // later rows do not shift.
  layout.replace(0, 20, cp("»1234567890«  »abcd«"));
  writeOnA("beisp2.TXT", layout);
  const std::string before = fileOnA("beisp2.DAT");
  // If the header already held 42, the test would pass without the length ever being written. The
  // length is a field of 9 characters at offset 489.
  ASSERT_NE(before.substr(489, 9), "42       ");

  state().dataDrive = 'A';
  chooseNumber("2");
  const std::optional<LoadedForm> form = loadForm(state(), state(), state());
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->hasRecords);
  EXPECT_FALSE(form->converted);
  EXPECT_EQ(form->formNumber, 2);
  EXPECT_EQ(state().header.recordLength, 42);
  std::string expected = before;
  expected.replace(489, 9, "42       ");
  EXPECT_EQ(fileOnA("beisp2.DAT"), expected);  // only the record length changed
}

TEST_F(FormManagementTest, LoadingAFormWithRecordsLeavesItsHeaderFileUnchanged) {
  // The two records are written 99 bytes long each. A length worked out from the layout would no
  // longer fit them, so the stored one has to stay.
  giveRecords("rechn1", 2, 99);
  const auto before = driveA();
  state().dataDrive = 'A';
  chooseNumber("1");
  const std::optional<LoadedForm> form = loadForm(state(), state(), state());
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->hasRecords);
  EXPECT_FALSE(form->converted);
  EXPECT_EQ(state().header.recordLength, 99);
  EXPECT_EQ(driveA(), before);
}

TEST_F(FormManagementTest, LoadingAFormWhoseRecordLengthIsCurrentChangesNoFile) {
  // So a form on a write-protected drive can be filled and printed.
  state().dataDrive = 'A';
  chooseNumber("1");
  // The count of changes is compared as well as the contents, since rewriting a file with the same
  // bytes would leave the contents equal and still fail on a protected disk.
  const int changesBefore = machine.dos.changes();
  const auto before = driveA();

  const std::optional<LoadedForm> form = loadForm(state(), state(), state());

  ASSERT_TRUE(form);
  EXPECT_EQ(machine.dos.changes(), changesBefore);
  EXPECT_EQ(driveA(), before);
}

// A header that cannot be the form's is left alone with its records: the
// form is not loaded, no file is written or created, and the user is told.
TEST_F(FormManagementTest, ADamagedHeaderIsNeitherConvertedNorOpened) {
  const std::string header = fileOnA("rechn1.DAT");
  // Overwrites as many bytes as the text has, so the header keeps its length and just the one
  // field is wrong.
  const auto withField = [&](std::size_t offset, std::string_view text) {
    std::string bytes = header;
    bytes.replace(offset, text.size(), text);
    return bytes;
  };
  const std::string layout = fileOnA("rechn1.TXT");
  // A header cut short is not damaged as such: without records, 450 bytes pass as an older header
  // and are converted. Beside a record file the same length must be refused. In "cut inside an
  // index entry" a whole entry of 18 bytes is followed by only the 7 bytes of "Kunde 2".
  struct Case {
    const char* what;
    std::optional<std::string> header;  // none: the header file is missing
    bool withRecords;
    bool withLayout = true;
  } cases[] = {
      {"record length blank", withField(489, "         "), false},
      {"record length 5", withField(489, "5        "), false},
      {"record length 999999999", withField(489, "999999999"), true},
      {"record length -42", withField(489, "-42      "), true},
      {"record length with letters", withField(489, "49x      "), false},
      {"cut to 450 beside records", header.substr(0, 450), true},
      {"missing", std::nullopt, true},
      {"missing, no records", std::nullopt, false},
      {"empty", "", false},
      {"page count 0", withField(24, "0"), false},
      {"no rows", withField(39, " 0"), false},
      {"78 columns", withField(41, "78"), false},
      {"cut inside an index entry", header + padded("Kunde 1", 16) + "\r\n" + "Kunde 2", true},
      {"layout missing", header, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one machine, so the record file of the case before has to go, and header and
    // layout are written anew or removed each time.
    machine.removeFile(machine.dir('A') / "rechn1.PCH");
    if (c.header)
      writeOnA("rechn1.DAT", *c.header);
    else
      machine.removeFile(machine.dir('A') / "rechn1.DAT");
    if (c.withRecords) writeOnA("rechn1.PCH", padded("\r\nKunde 1         :\r\n", 493));
    if (c.withLayout)
      writeOnA("rechn1.TXT", layout);
    else
      machine.removeFile(machine.dir('A') / "rechn1.TXT");
    const auto before = driveA();
    const std::size_t waitsBefore = keys().screensAtKeyWaits().size();
    program::resetFormState(state(), state());
    keys().pressChar('a');
    chooseNumber("1");
    // This key answers the message about the damaged form; it is the fourth key after a, 1 and
    // Enter, which gives the four key waits counted below.
    keys().pressChar('x');

    EXPECT_FALSE(selectFormForFilling(state()));

    EXPECT_EQ(keys().keysLeft(), 0u);
    EXPECT_TRUE(driveA() == before) << "every file as it was, none created";
    const auto& told = keys().screensAtKeyWaits().back();
    EXPECT_EQ(keys().screensAtKeyWaits().size(), waitsBefore + 4);
    EXPECT_EQ(platform::fromCp437(told.bytes(25, 1, 68)),
              "Formulardatei beschädigt - Formular nicht geladen !  Taste drücken !");
    EXPECT_EQ(told.at(25, 1).foreground, 26);
    // The message text ends before column 80, so its colours must cover the rest of the row too.
    EXPECT_EQ(told.at(25, 80).background, 0);
    EXPECT_EQ(keys().events().back(), "key");
    // The last event is the key that answers the message, so a beep among the last three sounded
    // just before it.
    EXPECT_NE(std::find(keys().events().end() - 3, keys().events().end(), "beep"), keys().events().end());
  }
}

TEST_F(FormManagementTest, AnOlderHeaderIsCompletedToTheFullBlock) {
  const std::string current = fileOnA("rechn1.DAT");
  const std::string recordLength = current.substr(489, 9);
  // A blank length in the sample would make the later check of the completed header meaningless.
  ASSERT_NE(recordLength.substr(0, 2), "  ");
  // The older version wrote up to the last macro label (416 bytes) or less;
  // bytes that a longer file has after that are not part of its header.
  for (const std::size_t oldLength : {std::size_t{416}, std::size_t{300}, std::size_t{450}}) {
    SCOPED_TRACE(oldLength);
    std::string older = current.substr(0, oldLength);
    // In the 450-byte case the bytes from 416 on become 34 X characters, which the conversion must
    // drop and not take for header fields.
    if (oldLength > 416) older.replace(416, oldLength - 416, oldLength - 416, 'X');
    writeOnA("rechn1.DAT", older);
    program::resetFormState(state(), state());
    state().dataDrive = 'A';
    chooseNumber("1");
    const std::optional<LoadedForm> form = loadForm(state(), state(), state());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->converted);
    EXPECT_FALSE(form->hasRecords);

    const std::string converted = fileOnA("rechn1.DAT");
    // What survives is 416, 300 and 416 bytes for the three lengths. The gap up to offset 489 is
    // filled with blanks, 189 of them in the 300-byte case.
    const std::size_t kept = std::min<std::size_t>(oldLength, 416);
    // The full block is 489 bytes of fields, 9 of record length and a line end of 2.
    ASSERT_EQ(converted.size(), 500u);
    EXPECT_EQ(converted.substr(0, kept), current.substr(0, kept));
    EXPECT_EQ(converted.substr(kept, 489 - kept), std::string(489 - kept, ' '));
    // None of the shortened files reaches offset 489, so the length must have been worked out
    // again from the unchanged layout.
    EXPECT_EQ(converted.substr(489, 9), recordLength);
    EXPECT_EQ(converted.substr(498), "\r\n");
    // Fields the older file did not have read as blanks.
    EXPECT_EQ(state().header.macroLabel[0], padded(oldLength > 350 ? cp("Gruß") : "", 11));
  }
}

TEST_F(FormManagementTest, ItemOneConvertsAnOlderFormOnceAndThenLoadsItForFilling) {
  // Cutting the header after 416 bytes turns the sample into a form of the older version.
  writeOnA("rechn1.DAT", fileOnA("rechn1.DAT").substr(0, 416));
  keys().pressChar('1').pressChar('a');
  chooseNumber("1");
  keys().pressChar('x');  // the notice
  EXPECT_TRUE(program::runStartMenu(state()));
  EXPECT_EQ(keys().keysLeft(), 0u);
  const auto& notice = keys().screensAtKeyWaits().back();
  EXPECT_EQ(platform::fromCp437(notice.bytes(24, 1, 65)),
            "Es wurde ein Formular einer älteren Programmversion konvertiert !");
  EXPECT_EQ(platform::fromCp437(notice.bytes(25, 1, 65)),
            "Aufruf bitte Wiederholen !               Drücken Sie eine Taste !");
  EXPECT_EQ(std::count(keys().events().begin(), keys().events().end(), "beep"), 1);
  EXPECT_EQ(fileOnA("rechn1.DAT").size(), 500u);

  program::resetFormState(state(), state());
  keys().pressChar('a');
  chooseNumber("1");
  EXPECT_TRUE(selectFormForFilling(state()));
  EXPECT_EQ(keys().keysLeft(), 0u);
  // The events cover both runs, so a count that is still 1 means the second load showed no
  // conversion notice.
  EXPECT_EQ(std::count(keys().events().begin(), keys().events().end(), "beep"), 1);
}

TEST_F(FormManagementTest, CancellingTheDriveOrNumberOfAnyItemReturnsWithoutAFurtherScreen) {
  // The digit of the menu item counts as a key wait too: item, a, 3 and Enter make 4. The drive
  // holds two forms, so 3 is beyond the list.
  const struct {
    const char* how;
    void (*keys)(platform::HeadlessConsole&);
    std::size_t keyWaits;  // one per key: nothing waits after the cancel
  } cancels[] = {
      {"ESC at the drive", [](platform::HeadlessConsole& k) { k.pressChar(kEsc); }, 2},
      {"ESC at the number", [](platform::HeadlessConsole& k) { k.pressChar('a').pressChar(kEsc); }, 3},
      {"a number beyond the list", [](platform::HeadlessConsole& k) { k.pressChar('a').type("3").pressChar(kEnter); },
       4},
  };
  for (const char item : {'1', '3', '4', '5'}) {
    for (const auto& cancel : cancels) {
      SCOPED_TRACE(std::string("item ") + item + ", " + cancel.how);
      TestMachine fresh;
      ASSERT_TRUE(writeSampleForms(*fresh.state, *fresh.state, 'A'));
      const auto before = filesIn(fresh, fresh.dir('A'));
      fresh.console.pressChar(static_cast<std::uint8_t>(item));
      cancel.keys(fresh.console);
      EXPECT_TRUE(program::runStartMenu(*fresh.state));
      EXPECT_EQ(fresh.console.keysLeft(), 0u);
      EXPECT_EQ(fresh.console.screensAtKeyWaits().size(), cancel.keyWaits);
      // Cancelling is no error, so there is no beep, and the files must be as they were.
      EXPECT_EQ(std::count(fresh.console.events().begin(), fresh.console.events().end(), "beep"), 0);
      EXPECT_EQ(filesIn(fresh, fresh.dir('A')), before);
    }
  }
}

TEST_F(FormManagementTest, ACancelledChoiceLeavesTheCurrentFormAsItWas) {
  state().dataDrive = 'A';
  state().formBaseName = "beisp2";
  state().listNumber = 2;
  state().header.formName = padded("Beispiel", 16);
  // The stored form has one page. A count of 3 exists only in memory, so reading the header again
  // from the file would show.
  state().header.pageCount = 3;
  const frame::FormHeader header = state().header;
  // The drive is already set, so this ESC meets the question for the number.
  keys().pressChar(kEsc);
  EXPECT_FALSE(loadForm(state(), state(), state()));
  EXPECT_EQ(state().formBaseName, "beisp2");
  EXPECT_EQ(state().listNumber, 2);
  EXPECT_EQ(state().header, header);
}

// ---------------------------------------------------------------- duplicating

TEST_F(FormManagementTest, ADuplicateHasTheSourcesPagesAndSettingsButNoRecords) {
  // Read before giveRecords overwrites the field with 99, because the duplicate must get the
  // length that belongs to the layout.
  const long layoutRecordLength = parseHeaderBlock(fileOnA("rechn1.DAT")).recordLength;
  giveRecords("rechn1", 5, 99);
  writeOnA("rechn1.ERE", "BT-1 = Rechnungs-Nr.:\r\n");  // the same fields: the profile goes along
  const auto source = driveA();

  keys().pressChar('4').pressChar('a');
  chooseNumber("1");
  keys().type("Kopie").pressChar(kEnter);
  EXPECT_TRUE(program::runStartMenu(state()));
  EXPECT_EQ(keys().keysLeft(), 0u);

  const auto* prompt = screenShowing(25, 1, "Namen zum Abspeichern des duplizierten Formulares eingeben : ");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->at(25, 1).foreground, 1);  // inverse

  // The map is a changeable copy, as indexing it adds an empty entry for a name that is not there.
  // A missing file thus shows up as a content mismatch, but contains must be asked before a name
  // is indexed.
  auto after = driveA();
  const std::string directory = after["FormNam.dat"];
  // The directory is built of 25-byte pieces: a head with two numbers at offsets 0 and 10, then
  // one entry per form with 16 characters for the name and 9 for the base name. The third entry
  // therefore starts at 25 + 2 * 25 = 75.
  EXPECT_EQ(directory.substr(0, 25), "3" + std::string(9, ' ') + "3" + std::string(14, ' '));
  EXPECT_EQ(directory.substr(75), "Kopie           kopie3   ");
  EXPECT_EQ(after["kopie3.TXT"], source.at("rechn1.TXT"));
  const std::string header = after["kopie3.DAT"];
  // The source's header file is longer by five index entries of 18 bytes; exactly 500 bytes means
  // none of them came along.
  ASSERT_EQ(header.size(), 500u);
  frame::FormHeader expected = parseHeaderBlock(source.at("rechn1.DAT"));
  expected.formName = padded("Kopie", 16);
  expected.recordLength = layoutRecordLength;  // of the copied pages, not the source's records
  EXPECT_EQ(header, buildHeaderBlock(expected));
  EXPECT_FALSE(after.contains("kopie3.PCH"));
  EXPECT_EQ(after["kopie3.ERE"], source.at("rechn1.ERE"));
  // The source is untouched.
  for (const auto& [name, content] : source) {
    // The directory is left out because its head changes and an entry is added; its two old
    // entries are compared after the loop.
    if (name != "FormNam.dat") {
      EXPECT_EQ(after[name], content) << name;
    }
  }
  EXPECT_EQ(directory.substr(0, 75).substr(25), source.at("FormNam.dat").substr(25));
}

TEST_F(FormManagementTest, FilesLeftUnderTheDuplicatesNameDoNotBecomeItsRecords) {
  // The third form on the drive will be called kopie3, so these files lie exactly where the
  // duplicate's go. At 700 bytes the old header is longer than a new one, and any rest left behind
  // it would show in the size.
  writeOnA("kopie3.DAT", std::string(700, 'Z'));
  writeOnA("kopie3.PCH", "old records");
  writeOnA("kopie3.ERE", "old profile");
  keys().pressChar('a');
  chooseNumber("2");
  keys().type("Kopie").pressChar(kEnter);
  duplicateForm(state());
  EXPECT_EQ(fileOnA("kopie3.DAT").size(), 500u);
  EXPECT_FALSE(existsOnA("kopie3.PCH"));
  EXPECT_FALSE(existsOnA("kopie3.ERE")) << "the source has no profile";
  EXPECT_EQ(fileOnA("kopie3.TXT"), fileOnA("beisp2.TXT"));
}

TEST_F(FormManagementTest, TheDuplicatesNameMustStartPrintableAndEscCancels) {
  const auto before = driveA();
  keys().pressChar('a');
  chooseNumber("1");
  keys().pressChar(kEnter);             // 16 blanks: edited again
  keys().type(" x").pressChar(kEnter);  // a blank in front: edited again
  keys().pressChar(kEsc);
  duplicateForm(state());
  EXPECT_EQ(keys().keysLeft(), 0u);
  // Nothing may be written before a name is accepted, neither the copied files nor the directory.
  EXPECT_EQ(driveA(), before);
}

// ---------------------------------------------------------------- deleting

class DeleteFormTest : public FormManagementTest {
 protected:
  // Four forms: 1 Rechnung rechn1, 2 Beispiel beisp2, 3 Rechnung rechn3,
  // 4 Beispiel beisp4; form 2 has records.
  void SetUp() override {
    // The inherited set-up writes forms 1 and 2 and has to run first. Writing the samples once
    // more adds to the directory and does not replace it, which gives forms 3 and 4.
    FormManagementTest::SetUp();
    ASSERT_TRUE(writeSampleForms(state(), state(), 'A'));
    program::resetFormState(state(), state());
    giveRecords("beisp2", 2, 60);
  }
};

// Deleting, like duplicating, ends at the directory: when it cannot be
// written every form and file stays as it was (a duplicate's new files lie
// there unlisted) and row 25 says so.
TEST_F(DeleteFormTest, ADirectoryThatCouldNotBeWrittenLeavesEveryFormAndSaysSo) {
  const struct {
    const char* item;
    void (*keys)(platform::HeadlessConsole&);
    void (*run)(frame::ProgramState&);
  } items[] = {
      {"delete", [](platform::HeadlessConsole& k) { k.pressChar('a').type("2").pressChar(kEnter).pressChar('j'); },
       deleteForm},
      {"duplicate",
       [](platform::HeadlessConsole& k) {
         k.pressChar('a').type("2").pressChar(kEnter).type("Kopie").pressChar(kEnter);
       },
       duplicateForm},
  };
  for (const auto& item : items) {
    for (const auto& fault : testing_support::kWriteFaults) {
      SCOPED_TRACE(std::string(item.item) + ", " + fault.name);
      // Taken anew in each round, because a failed duplicate leaves its unlisted files on the
      // drive and they belong to the starting state of the next round.
      const auto before = driveA();
      item.keys(keys());
      // The swap of the directory is its one rename.
      machine.dos.injectFault(platform::FileOperation::rename, fault.error, 1, 0);
      // Some faults ask a question of their own before the warning comes, so their ESC must be
      // queued ahead of the key for the warning.
      if (fault.answeredWithEsc) keys().pressChar(kEsc);
      keys().pressChar(' ');  // the key the warning waits for
      item.run(state());
      EXPECT_EQ(keys().keysLeft(), 0u);
      EXPECT_NE(screenShowing(25, 1, "Daten konnten nicht gespeichert werden !  Taste drücken !"), nullptr);
      auto after = driveA();
      EXPECT_EQ(after["FormNam.dat"], before.at("FormNam.dat"));
      // Only the files that existed before are compared, which leaves room for the new files of a
      // duplicate that was not listed.
      for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
      program::resetFormState(state(), state());
    }
  }
}

TEST_F(DeleteFormTest, DeletingForm2Of4RemovesItsFilesAndMovesTheLaterEntriesUp) {
  // With a profile added, form 2 has all four kinds of file, and the deletion must remove each.
  writeOnA("beisp2.ERE", "BT-1 = Name");
  const auto before = driveA();
  keys().pressChar('a');
  chooseNumber("2");
  keys().pressChar('j');
  deleteForm(state());
  EXPECT_EQ(keys().keysLeft(), 0u);

  const auto* question = screenShowing(25, 1, "Formular Nr.2  löschen ?");
  ASSERT_NE(question, nullptr);
  // The width is given in bytes of UTF-8: the row has 80 cells and two of them hold an ö of two
  // bytes, which makes 82.
  EXPECT_EQ(question->rowText(25),
            padded("Formular Nr.2  löschen ? (j/n), auch Ihre Feldeingaben werden gelöscht !", 82));
  EXPECT_EQ(question->at(25, 80).background, 7);  // an inverse bar
  EXPECT_EQ(machine.text(25, 25, 31), "Formular Nr. 2  wird gelöscht !");

  auto after = driveA();
  for (const char* gone : {"beisp2.TXT", "beisp2.DAT", "beisp2.PCH", "beisp2.ERE"})
    EXPECT_FALSE(after.contains(gone)) << gone;
  for (const char* kept : {"rechn1.TXT", "rechn1.DAT", "rechn3.TXT", "rechn3.DAT", "beisp4.TXT", "beisp4.DAT"})
    EXPECT_EQ(after[kept], before.at(kept)) << kept;
  // The first number in the head stays 4 and only the second falls to 3. The forms behind move up
  // to places 2 and 3, yet keep the base names rechn3 and beisp4, so their files need no renaming.
  EXPECT_EQ(after["FormNam.dat"], "4" + std::string(9, ' ') + "3" + std::string(14, ' ') +
                                      "Rechnung        rechn1   Rechnung        rechn3   Beispiel        beisp4   ");
}

// Whichever read of the deletion meets a condition, a key at its message
// ends with the form gone and its files with it.
TEST_F(DeleteFormTest, AConditionAtAnyReadEndsAfterAKeyWithTheFilesGoneToo) {
  using platform::FileOperation;
  std::vector<int> readsAtKeyWaits;
  // At each key wait the hook notes how many reads there have been so far. It also checks that no
  // drive lock is held while the program waits for the user.
  keys().onKeyWait([&] {
    EXPECT_EQ(machine.locks.driveLocksHeld(), 0);
    readsAtKeyWaits.push_back(machine.dos.calls(FileOperation::read));
  });
  const auto before = driveA();
  const auto chooseForm2 = [&] {
    keys().pressChar('a');
    chooseNumber("2");
    keys().pressChar('j');
  };
  // An undisturbed run comes first. It yields the final state of the drive that the disturbed runs
  // must reach, and the number of reads made before the deletion proper.
  machine.dos.resetCounts();
  chooseForm2();
  deleteForm(state());
  const auto deleted = driveA();
  ASSERT_FALSE(deleted.contains("beisp2.TXT"));
  // The reads up to the "j" belong to the dialogs; the deletion's come after.
  const int dialogReads = readsAtKeyWaits.back();

  // Each round lets "after" reads pass and makes the next one fail, so the first round hits the
  // deletion's first read and each later round the one behind it.
  for (int after = dialogReads;; ++after) {
    SCOPED_TRACE("read " + std::to_string(after));
    // The drive is put back to its four forms, since the round before has deleted form 2.
    for (const auto& [name, bytes] : deleted) machine.removeFile(machine.dir('A') / name);
    for (const auto& [name, bytes] : before) writeOnA(name, bytes);
    program::resetFormState(state(), state());
    machine.dos.resetCounts();
    chooseForm2();
    machine.dos.injectFault(FileOperation::read, platform::DosError::driveNotReady, 1, after);
    keys().pressChar(' ');  // the key the message waits for
    deleteForm(state());
    // The extra key is used up only by an error message. If it is left over, the fault lay beyond
    // the last read and the loop has covered them all.
    if (keys().keysLeft() > 0) break;  // every read went through
    const auto left = driveA();
    for (const char* gone : {"beisp2.TXT", "beisp2.DAT", "beisp2.PCH"}) EXPECT_FALSE(left.contains(gone)) << gone;
    EXPECT_TRUE(left == deleted);
  }
  // Without a single read in the deletion itself the loop would end in its first round and have
  // tested nothing.
  EXPECT_GT(machine.dos.calls(FileOperation::read), dialogReads);
}

TEST_F(DeleteFormTest, OnlyJConfirmsTheDeletion) {
  const auto before = driveA();
  // Enter and ESC must refuse as well as n and any other letter; the capital J further down
  // confirms just as the small one does.
  for (const std::uint8_t key : {std::uint8_t{'n'}, std::uint8_t{'x'}, kEsc, kEnter}) {
    SCOPED_TRACE(key);
    keys().pressChar('5').pressChar('a');
    chooseNumber("3");
    keys().pressChar(key);
    EXPECT_TRUE(program::runStartMenu(state()));
    EXPECT_EQ(keys().keysLeft(), 0u);
    EXPECT_EQ(driveA(), before);
  }
  keys().pressChar('5').pressChar('a');
  chooseNumber("3");
  keys().pressChar('J');
  EXPECT_TRUE(program::runStartMenu(state()));
  EXPECT_FALSE(existsOnA("rechn3.TXT"));
  // The head and three remaining entries, 25 bytes each.
  EXPECT_EQ(fileOnA("FormNam.dat").size(), 4u * 25);
}

TEST_F(DeleteFormTest, AFormWhoseFilesAreMissingLosesItsEntryAllTheSame) {
  machine.removeFile(machine.dir('A') / "rechn3.TXT");
  machine.removeFile(machine.dir('A') / "rechn3.DAT");
  keys().pressChar('a');
  chooseNumber("3");
  keys().pressChar('j');
  deleteForm(state());
  EXPECT_EQ(fileOnA("FormNam.dat").substr(10, 3), "3  ");
  // The entry of form 4 has moved into the third place, at 25 + 2 * 25 = 75.
  EXPECT_EQ(fileOnA("FormNam.dat").substr(75, 25), "Beispiel        beisp4   ");
  EXPECT_EQ(machine.text(25, 25, 31), "Formular Nr. 3  wird gelöscht !");  // no failure was shown
  // They are the directory, two files each for rechn1 and beisp4, and three for beisp2, which has
  // records: 1 + 2 + 2 + 3 = 8.
  EXPECT_EQ(driveA().size(), 8u);                                          // the directory and the other forms' files
}

}  // namespace
}  // namespace form_dialogs

/*
 * Runs endOfFormMenu on a simulated machine and checks the screens, files and state it leaves
 * behind. The fixture writes a small form to drive C, starts the work files and fills in both
 * pages. A test queues its keys before the call, because the menu reads them and returns within
 * that one call. Afterwards it looks at the screens recorded at key waits and pauses, at the
 * record file and header file, and at the current page and record. Files hold CP437 while the test
 * texts are UTF-8, so texts are converted where the two meet.
 */
#include "filling/end_of_form_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/text.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/records.h"
#include "support/screen_picture.h"
#include "support/test_machine.h"
#include "support/write_faults.h"

namespace filling {
namespace {

using frame::cp;
using frame::DialogResult;
using frame::padded;
using testing_support::TestMachine;

namespace key = platform::keycode;

// Two pages of three rows, one field on each; the last page is in memory,
// as when the fill-in has passed its last row.
struct MenuTest : ::testing::Test {
  // Must stay declared before state, which is bound to an object of this machine while the fixture
  // is constructed.
  TestMachine machine;
  frame::ProgramState& state = *machine.state;

  // The order matters: the designs are written before the record length is computed from the
  // files, and the length is set before the header block is built from state.header. The entries
  // go into the work files once these are started, and page 2 is loaded last, so that memory holds
  // what was entered.
  void SetUp() override {
    // The colour checks below rely on these values: 11 is the header colour, 14 the frame colour
    // and 7 the form-text colour.
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    state.dataDrive = 'C';
    state.formBaseName = "rechn4";
    state.header.pageCount = 2;
    state.header.rowsPerPage = 3;
    state.header.columnsPerRow = 40;
    state.header.feedMode = frame::FeedMode::tractor;  // no sheet prompts while printing
    writeDesign({"Kunde »..........«", "", "Ort »......«"});
    state.header.recordLength = storage::computeRecordLength(state.files, state);
    machine.writeFile(machine.dir('C') / "rechn4.DAT", storage::buildHeaderBlock(state.header));
    EXPECT_TRUE(storage::startWorkFiles(state, state));
    enter(1, "Kunde »Müller    «");
    enter(2, "Ort »Bonn  «");
    state.currentPage = 2;
    EXPECT_TRUE(storage::loadEntryPage(state.files, state));
    EXPECT_TRUE(storage::loadTemplatePage(state.files, state));
  }
  // Page p takes the element (p - 1) * 2, so page 1 uses index 0 and page 2 index 2; the list
  // needs at least three elements. The index is not checked.
  void writeDesign(const std::vector<std::string>& firstRows) {
    for (int page = 1; page <= 2; ++page) {
      frame::Page design;
      design.setRow(1, cp(firstRows[static_cast<std::size_t>(page - 1) * 2]));
      EXPECT_TRUE(storage::writePage(state.files, storage::pageGridOf(state.header), storage::layoutFileName(state),
                                     page, design));
    }
  }
  // Reads the page first and replaces row 1, so the other rows of the page survive the write. The
  // change goes to the entry file and not to state.entryPage; a test that wants it in memory has
  // to load the page again.
  void enter(int page, std::string_view firstRow) {
    frame::Page entries;
    EXPECT_TRUE(storage::readPage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, page, entries));
    entries.setRow(1, cp(firstRow));
    EXPECT_TRUE(storage::writePage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, page, entries));
  }
  // Reads from the file, not from memory. The 18 columns are the width of the row of page 1; the
  // row of page 2 has 12 characters and therefore comes back with six blanks behind it.
  std::string entryRow(int page) {
    frame::Page entries;
    EXPECT_TRUE(storage::readPage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, page, entries));
    return platform::fromCp437(std::string(entries.row(1, 18)));
  }
  std::string recordFile() const { return machine.readFile(machine.dir('C') / "rechn4.PCH"); }
  // Waits count from 0, and screen n is the one shown when the menu asked for key n. An n past the
  // last wait throws instead of reading a wrong screen.
  const platform::Screen& screenAtKey(std::size_t n) const { return machine.console.screensAtKeyWaits().at(n); }
  // Gives the first key wait from index from onwards whose row shows the text, or nothing. Passing
  // an earlier hit as from finds a screen that came after it.
  std::optional<std::size_t> keyWaitShowing(int row, std::string_view text, std::size_t from = 0) const {
    return testing_support::firstShowing(machine.console.screensAtKeyWaits(), row, text, from);
  }
  static std::string rowOf(const platform::Screen& screen, int row) { return screen.rowText(row); }
};

TEST_F(MenuTest, WithoutRecordTheMenuHasNoOverwriteChoiceAndOneDoesNothing) {
  machine.console.type("1").pressChar(key::enter);
  const DialogResult result = endOfFormMenu(state, state, state.editor);
  // One wait for "1" and one for Enter: the "1" neither opened a question nor left the menu, and
  // the loop below expects the same screen both times.
  ASSERT_EQ(machine.console.screensAtKeyWaits().size(), 2u);
  for (std::size_t wait : {0u, 1u}) {
    const auto& screen = screenAtKey(wait);
    EXPECT_EQ(rowOf(screen, 23), "SPACE:Einträge löschen + neuer Durchlauf    ENTER:Einträge ändern    ESC:Abbruch");
    EXPECT_EQ(rowOf(screen, 24), std::string(55, ' ') + "2:neuen Datensatz anlegen");
    EXPECT_EQ(rowOf(screen, 25), std::string(20, ' ') + "P:Formular ausdrucken" + std::string(39, ' '));
    // Labels in header colour, their texts in frame colour.
    EXPECT_EQ(screen.at(23, 1).foreground, 11);
    // "SPACE:" fills columns 1 to 6, so its text starts at column 7; in the same way "2:" stands
    // at 56 and its text at 58.
    EXPECT_EQ(screen.at(23, 7).foreground, 14);
    EXPECT_EQ(screen.at(23, 45).foreground, 11);
    EXPECT_EQ(screen.at(24, 56).foreground, 11);
    EXPECT_EQ(screen.at(24, 58).foreground, 14);
  }
  EXPECT_FALSE(machine.fileExists(machine.dir('C') / "rechn4.PCH"));
  // Enter: page 1 of the entries for the next pass, the key bar back.
  EXPECT_EQ(result, DialogResult::done);
  EXPECT_EQ(state.currentPage, 1);
  EXPECT_EQ(platform::fromCp437(std::string(state.entryPage.row(1, 18))), "Kunde »Müller    «");
  EXPECT_EQ(machine.text(4, 4, 18), "Kunde »Müller    «");  // page 1 drawn in the view
  EXPECT_EQ(machine.row(23).substr(0, 8), "F1=HILFE");
  EXPECT_EQ(machine.row(2).substr(0, 10), "Seite:  1 ");
  EXPECT_EQ(machine.row(25), std::string(80, ' '));
}

TEST_F(MenuTest, CurrentRecordIsOfferedAndOverwrittenWithTheChangedEntries) {
  ASSERT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, cp("Kunde A")));
  ASSERT_TRUE(storage::loadRecord(state, state, frame::RecordNameEntry{0, padded("Kunde A", 16)}));
  // Entered after the load, so that the work file differs from the stored record when "1" is
  // pressed.
  enter(1, "Kunde »Schulze   «");
  machine.console.type("1").pressChar(key::escape);
  const DialogResult result = endOfFormMenu(state, state, state.editor);
  const auto& menu = screenAtKey(0);
  // A search backwards from position 0 can only match at the start, so this checks how the row
  // begins.
  EXPECT_EQ(rowOf(menu, 24).rfind("1:Datensatz(Kunde A         )überschreiben  ", 0), 0u);
  // "1:" takes columns 1 and 2, "Datensatz" 3 to 11, the bracket 12, the name padded to 16
  // characters 13 to 28 and the closing bracket 29, which puts "überschreiben" at column 30.
  EXPECT_EQ(menu.at(24, 3).foreground, 14);
  EXPECT_EQ(menu.at(24, 12).foreground, 7);   // "(" and the name in form-text colour
  EXPECT_EQ(menu.at(24, 30).foreground, 14);  // "überschreiben" in frame colour
  EXPECT_EQ(recordFile().find("Müller"), std::string::npos);
  EXPECT_NE(recordFile().find(cp("Schulze")), std::string::npos);
  // Confirmed for about a second once it is on the disk.
  ASSERT_FALSE(machine.console.screensAtPauses().empty());
  const auto& confirmed = machine.console.screensAtPauses().back();
  EXPECT_EQ(platform::fromCp437(padded(confirmed.bytes(25, 1, 80), 80)),
            platform::fromCp437(padded(cp("Datensatz überschrieben !"), 80)));
  const auto& events = machine.console.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "seconds 1"), events.end());
  // The record stays current: the menu after "1" offers it again.
  EXPECT_EQ(rowOf(screenAtKey(1), 24).substr(0, 11), "1:Datensatz");
  EXPECT_EQ(storage::currentRecordName(state), padded("Kunde A", 16));
  EXPECT_EQ(result, DialogResult::cancelled);
}

// Another user deleted the loaded record and saved a record of the same
// name into its place: "1" keeps theirs and saves these entries beside it.
TEST_F(MenuTest, AnOverwriteOfARecordReplacedMeanwhileSavesANewRecordAndSaysSo) {
  ASSERT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, cp("Kunde A")));
  ASSERT_TRUE(storage::loadRecord(state, state, frame::RecordNameEntry{0, padded("Kunde A", 16)}));
  std::string theirs = recordFile();
  // Both names are 6 bytes long in CP437, so the file keeps its size and the record its layout;
  // only the content differs from what was loaded.
  theirs.replace(theirs.find(cp("Müller")), 6, "Fremde");
  machine.writeFile(machine.dir('C') / "rechn4.PCH", theirs);
  enter(1, "Kunde »Schulze   «");
  machine.console.type("1").pressChar(key::escape);

  endOfFormMenu(state, state, state.editor);

  ASSERT_FALSE(machine.console.screensAtPauses().empty());
  const auto& told = machine.console.screensAtPauses().back();
  EXPECT_EQ(platform::fromCp437(padded(told.bytes(25, 1, 80), 80)),
            platform::fromCp437(padded(cp("Datensatz als neuer Datensatz gespeichert !"), 80)));
  // The old bytes must still open the file unchanged, and the next check searches behind them, so
  // it can only find the entries in what was appended.
  EXPECT_EQ(recordFile().substr(0, theirs.size()), theirs) << "their record stays";
  EXPECT_NE(recordFile().find(cp("Schulze"), theirs.size()), std::string::npos) << "these entries beside it";
  EXPECT_EQ(storage::currentRecordName(state), "");
}

// The last screen shown for a while (a pause) with its row 25 as UTF-8.
std::string pausedRow25(const platform::HeadlessConsole& console) {
  if (console.screensAtPauses().empty()) return "";
  const std::string row = console.screensAtPauses().back().rowText(25);
  // For a blank row the search gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST_F(MenuTest, ARecordThatCouldNotBeSavedSaysNichtGespeichertAndTheFilesStay) {
  // All passes share one machine, so each adds another record "Alt" before the fault. That is why
  // both files are read anew for comparison in each pass.
  for (const auto& fault : testing_support::kWriteFaults) {
    SCOPED_TRACE(fault.name);
    ASSERT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, cp("Alt")));
    const std::string header = machine.readFile(machine.dir('C') / "rechn4.DAT");
    const std::string records = recordFile();
    machine.console.type("2").type("Meier").pressChar(key::enter);
    // Set up after saveRecord and the two reads, so that the preparation succeeds and the failure
    // falls into the menu call.
    testing_support::failNextWrite(machine.dos, machine.console, fault);  // the values
    machine.console.pressChar(key::escape);
    endOfFormMenu(state, state, state.editor);
    // The Escape was used up by the menu itself: this message is shown for a while and waits for
    // no key, unlike the warning after a failed overwrite.
    EXPECT_EQ(machine.console.keysLeft(), 0u);
    EXPECT_EQ(pausedRow25(machine.console), "Datensatz NICHT gespeichert !");
    const auto& shown = machine.console.screensAtPauses().back();
    EXPECT_EQ(shown.at(25, 1).foreground, 14);  // in frame colour, as the confirmation
    const auto& events = machine.console.events();
    EXPECT_NE(std::find(events.begin(), events.end(), "seconds 1"), events.end());
    // The header file also holds the list of record names, so an unchanged file means the name
    // "Meier" was not left there without its record.
    EXPECT_EQ(machine.readFile(machine.dir('C') / "rechn4.DAT"), header);
    EXPECT_EQ(recordFile(), records);
  }
}

// A layout grown past the record length: the values that do not fit are
// dropped, and the confirmation says so instead of claiming the record.
TEST_F(MenuTest, ARecordWithDroppedValuesIsSavedAsIncomplete) {
  state.header.recordLength = 21 + 12;  // room for the first value only
  machine.console.type("2").type("Meier").pressChar(key::enter).pressChar(key::escape);
  endOfFormMenu(state, state, state.editor);
  EXPECT_EQ(pausedRow25(machine.console), "Datensatz unvollständig gespeichert !");
  EXPECT_NE(recordFile().find(cp("Müller")), std::string::npos);
  EXPECT_EQ(recordFile().find("Bonn"), std::string::npos);
  // The file holds this one record, and its size is exactly the shortened length, 21 + 12 = 33.
  EXPECT_EQ(recordFile().size(), 33u);
}

TEST_F(MenuTest, AnOverwriteThatFailedIsToldOnRow25AndTheRecordStaysAsItWas) {
  for (const auto& fault : testing_support::kWriteFaults) {
    SCOPED_TRACE(fault.name);
    ASSERT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, cp("Kunde A")));
    ASSERT_TRUE(storage::loadRecord(state, state, frame::RecordNameEntry{0, padded("Kunde A", 16)}));
    const std::string records = recordFile();
    enter(1, "Kunde »Schulze   «");
    machine.console.type("1");
    testing_support::failNextWrite(machine.dos, machine.console, fault);
    machine.console.pressChar(' ').pressChar(key::escape);  // the key the warning waits for, then leave
    endOfFormMenu(state, state, state.editor);
    EXPECT_EQ(machine.console.keysLeft(), 0u);
    const auto& waits = machine.console.screensAtKeyWaits();
    // The last wait is the menu reading Escape, so the one before it is the warning waiting for
    // the blank.
    const std::string warning = waits.at(waits.size() - 2).rowText(25);
    EXPECT_EQ(warning.substr(0, warning.find_last_not_of(' ') + 1),
              "Daten konnten nicht gespeichert werden !  Taste drücken !");
    EXPECT_EQ(recordFile(), records);
    // Looks through all pauses so far, those of earlier passes included: none may have confirmed
    // an overwrite.
    for (const auto& screen : machine.console.screensAtPauses())
      EXPECT_EQ(platform::fromCp437(screen.bytes(25, 1, 25)).find("überschrieben"), std::string::npos);
  }
}

TEST_F(MenuTest, SavingANewRecordAsksItsNameAndLeavesNoCurrentRecord) {
  ASSERT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, cp("Alt")));
  ASSERT_TRUE(storage::loadRecord(state, state, frame::RecordNameEntry{0, padded("Alt", 16)}));
  machine.console.type("2").type("Meier").pressChar(key::enter).pressChar(key::escape);
  endOfFormMenu(state, state, state.editor);
  const auto asked = keyWaitShowing(23, "Unter welchem Namen");
  ASSERT_TRUE(asked);
  const auto& asking = screenAtKey(*asked);
  EXPECT_EQ(rowOf(asking, 23), "Unter welchem Namen sollen diese Einträge gesichert werden ? " + std::string(19, ' '));
  EXPECT_EQ(rowOf(asking, 24), "(max. 16 Zeichen auch Umlaute möglich, keine Laufwerks- oder Pfadangaben machen)");
  EXPECT_EQ(asking.at(23, 1).foreground, 11);
  EXPECT_EQ(asking.at(24, 1).foreground, 14);
  // Starts at the question, because the menu shown before it has "SPACE:" in row 23 as well and
  // would be found first.
  const auto menuAgain = keyWaitShowing(23, "SPACE:", *asked);
  ASSERT_TRUE(menuAgain);
  const auto& afterName = screenAtKey(*menuAgain);
  // Columns 1 to 55 held the choice to overwrite "Alt"; they are blank because the menu has no
  // current record after saving a new one.
  EXPECT_EQ(rowOf(afterName, 24).substr(0, 55), std::string(55, ' '));
  EXPECT_EQ(storage::currentRecordName(state), "");
  const std::string index = machine.readFile(machine.dir('C') / "rechn4.DAT").substr(storage::kHeaderBytes);
  // Behind the header bytes stand the names in the order they were saved, each padded to 16 bytes
  // and ended by CR LF.
  EXPECT_EQ(index, padded("Alt", 16) + "\r\n" + padded("Meier", 16) + "\r\n");
  const auto& events = machine.console.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "seconds 1"), events.end());
}

TEST_F(MenuTest, EscInTheNewRecordsNameWritesNothingAndKeepsTheCurrentRecord) {
  ASSERT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, cp("Alt")));
  ASSERT_TRUE(storage::loadRecord(state, state, frame::RecordNameEntry{0, padded("Alt", 16)}));
  const std::string header = machine.readFile(machine.dir('C') / "rechn4.DAT");
  const std::string records = recordFile();
  // The first Escape leaves the name and the second the menu. If the first one ended both, a key
  // would be left over and the check of keysLeft would fail.
  machine.console.type("2").type("Neu").pressChar(key::escape).pressChar(key::escape);

  endOfFormMenu(state, state, state.editor);

  EXPECT_EQ(machine.console.keysLeft(), 0u);
  EXPECT_EQ(machine.readFile(machine.dir('C') / "rechn4.DAT"), header);
  EXPECT_EQ(recordFile(), records);
  const auto asked = keyWaitShowing(23, "Unter welchem Namen");
  ASSERT_TRUE(asked);
  const auto menuAgain = keyWaitShowing(23, "SPACE:", *asked);
  ASSERT_TRUE(menuAgain);
  EXPECT_EQ(rowOf(screenAtKey(*menuAgain), 24).substr(0, 11), "1:Datensatz") << "back in the menu, overwriting offered";
  EXPECT_EQ(storage::currentRecordName(state), padded("Alt", 16));
}

TEST_F(MenuTest, ANameBeginningWithAQuestionMarkIsRefusedAndEditedAgain) {
  machine.console.type("2").type("?Neu").pressChar(key::enter);
  // The second edit starts with the refused name and the cursor on its first character, so Del
  // removes the "?" and Enter accepts "Neu".
  machine.console.pressScan(platform::scancode::del).pressChar(key::enter).pressChar(key::escape);

  endOfFormMenu(state, state, state.editor);

  EXPECT_EQ(machine.console.keysLeft(), 0u);
  const auto refusal = keyWaitShowing(25, "Name darf nicht");
  ASSERT_TRUE(refusal);
  const auto& refused = screenAtKey(*refusal);  // the first key of the second edit
  EXPECT_EQ(rowOf(refused, 25), padded("Name darf nicht mit ? beginnen !", 80));
  // The input field takes columns 63 to 78 of row 23, behind the question, which ends at column
  // 60.
  EXPECT_EQ(platform::fromCp437(refused.bytes(23, 63, 16)), padded("?Neu", 16)) << "the typed name to edit";
  const auto& events = machine.console.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "beep"), events.end());
  const std::string index = machine.readFile(machine.dir('C') / "rechn4.DAT").substr(storage::kHeaderBytes);
  // One name in the list shows that the refused "?Neu" was never written.
  EXPECT_EQ(index, padded("Neu", 16) + "\r\n");
}

TEST_F(MenuTest, PrintingReturnsToTheMenuAndCanBeRepeatedWithCapitalP) {
  machine.console.type("p").type("P").pressChar(key::enter);
  endOfFormMenu(state, state, state.editor);
  const std::string printed = machine.printed();
  const auto first = printed.find(cp("Müller"));
  // Must stop the test on a miss: npos + 1 is 0, so the second search would start at the beginning
  // again.
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(printed.find(cp("Müller"), first + 1), std::string::npos);
  // One wait each for "p", "P" and Enter, so printing itself asked for no key.
  EXPECT_EQ(machine.console.screensAtKeyWaits().size(), 3u);
  EXPECT_EQ(entryRow(1), "Kunde »Müller    «");
  EXPECT_EQ(entryRow(2), "Ort »Bonn  «      ");
}

TEST_F(MenuTest, SpaceBlanksEveryPageAndTheHandedOnValuesButKeepsTheRecord) {
  ASSERT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, cp("Alt")));
  ASSERT_TRUE(storage::loadRecord(state, state, frame::RecordNameEntry{0, padded("Alt", 16)}));
  // Index 32 belongs to the letter a, as transfer values are indexed by character code minus 65
  // and 97 - 65 = 32.
  state.fieldValues.repeatValues[0] = "null";
  state.fieldValues.transferValues[32] = "3";
  machine.console.type(" ");
  const DialogResult result = endOfFormMenu(state, state, state.editor);
  // The row matches the design again, dots included: blanking a page restores its templates
  // instead of writing spaces.
  EXPECT_EQ(entryRow(1), "Kunde »..........«");
  EXPECT_EQ(entryRow(2), "Ort »......«      ");
  EXPECT_EQ(state.fieldValues.repeatValues[0], "");
  EXPECT_EQ(state.fieldValues.transferValues[32], "");
  EXPECT_EQ(state.currentPage, 1);
  EXPECT_EQ(platform::fromCp437(std::string(state.entryPage.row(1, 18))), "Kunde »..........«");
  EXPECT_EQ(machine.text(2, 8, 2), " 1");
  // The record stays current after the entries are blanked, so the next pass can still overwrite
  // it.
  EXPECT_EQ(storage::currentRecordName(state), padded("Alt", 16));
  EXPECT_EQ(result, DialogResult::done);
}

TEST_F(MenuTest, EscLeavesAtOnceCancelledWithTheKeyBar) {
  machine.console.pressChar(key::escape);
  const DialogResult result = endOfFormMenu(state, state, state.editor);
  EXPECT_EQ(result, DialogResult::cancelled);
  // Unlike Enter, which goes back to page 1 and returns done, Escape leaves the page as it was and
  // returns cancelled.
  EXPECT_EQ(state.currentPage, 2);
  EXPECT_EQ(machine.row(23).substr(0, 8), "F1=HILFE");
  EXPECT_EQ(machine.row(25), std::string(80, ' '));
  EXPECT_EQ(entryRow(2), "Ort »Bonn  «      ");
}

TEST_F(MenuTest, ExtendedKeysLeaveLikeEnter) {
  // Sent as a scan code rather than a character. F1 opens no help in this menu, though the key bar
  // names it for that; it ends the menu with done and page 1, and the entries stay.
  machine.console.pressScan(platform::scancode::f1);
  const DialogResult result = endOfFormMenu(state, state, state.editor);
  EXPECT_EQ(result, DialogResult::done);
  EXPECT_EQ(state.currentPage, 1);
  EXPECT_EQ(entryRow(1), "Kunde »Müller    «");
}

}  // namespace
}  // namespace filling

/*
 * Checks how a form's records are saved, searched, loaded, overwritten and deleted, byte for byte
 * against the files on a simulated drive C. A form keeps two files in step: an index of 18-byte
 * names behind the header block, and a record file of fixed-length places, where entry number i
 * owns place i. The tests build a form, type values into the entry file and call the storage
 * functions, or drive the dialog with keys queued beforehand. They then compare files, state and
 * screens. Injected faults and hand-made side files show what remains after a step fails halfway.
 */
#include "storage/records.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "form_dialogs/record_dialog.h"
#include "frame/text.h"
#include "storage/field_scan.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "support/screen_picture.h"
#include "support/test_machine.h"
#include "support/write_faults.h"

namespace storage {
namespace {

using form_dialogs::deleteAndShowRecord;
using form_dialogs::findAndShowRecord;
using form_dialogs::recordDialog;
using frame::cp;
using frame::padded;
using platform::DosError;
using platform::FileOperation;
using testing_support::firstShowing;
using testing_support::TestMachine;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
const std::string kCrLf = "\r\n";

// Fields of widths 12 and 6 on page 1: record length 42.
const std::vector<std::vector<std::string>> kTwoFields = {{"Kunde »..........«  »....«"}};
// Widths 12, 6 and 8 over two pages: record length 51.
const std::vector<std::vector<std::string>> kTwoPages = {{"Kunde »..........«  »....«"}, {"", " Ort »......«"}};

// A form on drive C with its files, and helpers to type entries and read
// what the program wrote.
struct RecordForm {
  TestMachine machine;
  // Refers into machine, so machine has to be declared first: members are initialised in the order
  // of their declaration.
  frame::ProgramState& state = *machine.state;

  RecordForm() {
    // Six different values, so a colour check cannot pass by mistaking one role of the scheme for
    // another.
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    state.dataDrive = 'C';
    state.formBaseName = "rechn4";
  }

  // Layout file, header file (block only, no records yet) and work files of
  // a form with the given rows (UTF-8) per page.
  void makeForm(const std::vector<std::vector<std::string>>& pages) {
    // The order of steps matters here. The record length is computed after the layout pages are
    // written, and the header block is built after that so that it contains the length. A second
    // call on the same form replaces the header file and so empties the index, but leaves the
    // record file alone. Tests of a changed layout rely on this and set the old record length back
    // in the state afterwards.
    state.header.pageCount = static_cast<int>(pages.size());
    state.header.rowsPerPage = 3;
    state.header.columnsPerRow = 40;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      frame::Page page;
      for (std::size_t r = 0; r < pages[p].size(); ++r) page.setRow(static_cast<int>(r) + 1, cp(pages[p][r]));
      // Page numbers and row numbers start at 1, while the vectors start at 0. A failed ASSERT
      // leaves makeForm but not the calling test, which carries on with a half-made form.
      ASSERT_TRUE(writePage(state.files, storage::pageGridOf(state.header), layoutFileName(state),
                            static_cast<int>(p) + 1, page));
    }
    state.header.recordLength = computeRecordLength(state.files, state);
    machine.writeFile(file("rechn4.DAT"), buildHeaderBlock(state.header));
    EXPECT_TRUE(startWorkFiles(state, state));
  }

  // Types values into the fields of blank entries in Feld.tmp, in field
  // order, from the left.
  void enter(const std::vector<std::string>& values) {
    // Starts from blank entries, so nothing typed or loaded earlier remains. An empty string in
    // values uses up its field and leaves the dots there: {"", "", "x"} fills just the third
    // field.
    EXPECT_TRUE(clearEntries(state.files, state));
    std::size_t next = 0;
    for (int number = 1; number <= state.header.pageCount; ++number) {
      frame::Page page;
      EXPECT_TRUE(readPage(state.files, storage::pageGridOf(state.header), kEntryFile, number, page));
      FieldList fields;
      scanPageFields(page, pageGridOf(state.header), number, fields);
      for (const auto& field : fields) {
        // Leaves the inner loop only. Later pages are still read and written back, with their
        // blank fields unchanged.
        if (next == values.size()) break;
        const std::string value = cp(values[next++]);
        // The width counts both markers, so a field of width 8 takes 6 characters and "Frankfurt"
        // becomes "Frankf". The left marker stands at startColumn, which puts the first character
        // one column further right. The value is already in CP437, so one byte fills one cell.
        for (std::size_t i = 0; i < value.size() && i + 2 < std::size_t(field.width); ++i)
          page.at(field.row, field.startColumn + 1 + int(i)) = value[i];
      }
      ASSERT_TRUE(writePage(state.files, storage::pageGridOf(state.header), kEntryFile, number, page));
    }
  }
  // The field contents of Feld.tmp.
  std::vector<std::string> entries() {
    std::vector<std::string> contents;
    // Reads the entry file rather than the page held in the state. Characters typed into
    // state.entryPage show up here only once they have been written to the file. value() throws if
    // the scan fails, which fails the test.
    const FieldList fields = scanFields(state.files, state.header, kEntryFile).value();
    for (const auto& field : fields)
      contents.push_back(platform::fromCp437(field.content));
    return contents;
  }
  bool save(const std::string& name) { return saveRecord(state, state, SaveMode::newRecord, cp(name)).saved; }
  void saveAll(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      // Fills the first field with the record's own name, so the places in the record file can be
      // told apart.
      enter({name});
      ASSERT_TRUE(save(name));
    }
  }

  std::filesystem::path file(const char* name) const { return machine.dir('C') / name; }
  std::string headerFile() const { return machine.readFile(file("rechn4.DAT")); }
  std::string recordFile() const { return machine.readFile(file("rechn4.PCH")); }
  // Yields an empty string when the file ends with the header block, that is, when no record has
  // been saved yet. A file shorter than the block makes substr throw.
  std::string index() const { return headerFile().substr(kHeaderBytes); }
  // Cuts out place i, counted from 0: with a record length of 42, place 2 is bytes 84 to 125. The
  // length comes from the state, so a test that changes it also changes what this returns. An
  // offset past the end of the file throws and fails the test.
  std::string place(int i) const {
    const auto length = static_cast<std::size_t>(state.header.recordLength);
    return recordFile().substr(std::size_t(i) * length, length);
  }
  // Converts before padding, because an umlaut is two bytes in UTF-8 but one in CP437. "Özdemir"
  // is 7 bytes after conversion and gets 9 blanks; with the line end, an entry is 18 bytes.
  static std::string indexEntry(const std::string& name) { return padded(cp(name), 16) + kCrLf; }
  static frame::RecordNameEntry entry(int i, const std::string& name) { return {i, padded(cp(name), 16)}; }
};

// Each TEST_F gets a newly constructed fixture, and with it a machine and drive of its own, so
// tests share no files or state.
struct Records : ::testing::Test, RecordForm {};

TEST_F(Records, TheFirstRecordOfTwoFieldsIsItsTextThenBlanksToTheRecordLength) {
  makeForm(kTwoFields);
  // A record starts with 21 bytes: line end 2, name 16, colon 1, line end 2. A value takes its
  // field's width in bytes, since its line end replaces the two markers. That gives 21 + 12 + 6 =
  // 39, and the length leaves 3 bytes more.
  ASSERT_EQ(state.header.recordLength, 42);
  const std::string block = headerFile();
  enter({"Meier GmbH", "4711"});

  ASSERT_TRUE(save("Meier"));

  // 518 is the header block of 500 bytes plus one index entry of 18. The block itself must not
  // change when a record is added.
  EXPECT_EQ(headerFile().size(), 518u);
  EXPECT_EQ(headerFile().substr(0, kHeaderBytes), block);
  EXPECT_EQ(index(), indexEntry("Meier"));
  const std::string text = kCrLf + padded("Meier", 16) + ":" + kCrLf + "Meier GmbH" + kCrLf + "4711" + kCrLf;
  ASSERT_EQ(text.size(), 39u);
  EXPECT_EQ(recordFile(), text + "   ");
  EXPECT_EQ(currentRecordName(state), "") << "a new record is not the current one";
}

TEST_F(Records, RecordsFollowOneAnotherAndValuesComeFromEveryPageInFieldOrder) {
  makeForm(kTwoPages);
  // 21 + 12 + 6 + 8 = 47 bytes of text, with 4 blanks behind them.
  ASSERT_EQ(state.header.recordLength, 51);
  enter({"Erster", "1", "Bonn"});
  ASSERT_TRUE(save("eins"));
  enter({"Zweiter", "2", "Köln"});
  ASSERT_TRUE(save("zwei"));

  EXPECT_EQ(index(), indexEntry("eins") + indexEntry("zwei"));
  ASSERT_EQ(recordFile().size(), 102u);
  // Unfilled cells are saved as the dots of the form, so "Köln" in a field of 6 is stored as
  // "Köln..". The value from page 2 follows those of page 1 directly, with nothing to mark the
  // page.
  EXPECT_EQ(place(1), padded(kCrLf + padded("zwei", 16) + ":" + kCrLf + "Zweiter..." + kCrLf + "2..." + kCrLf +
                                 cp("Köln..") + kCrLf,
                             51));
  // Offset 21 is where the first value begins, right behind the name line.
  EXPECT_EQ(place(0).substr(21, 8), "Erster..");
}

TEST_F(Records, SearchFindsNamesBeginningWithTheTextInAnyCaseAndStepsOnInIndexOrder) {
  makeForm(kTwoFields);
  // Chosen to separate near misses. "Schmeier" contains "mei" but does not begin with it,
  // "MEISTER" differs in case, and "Özdemir" needs case folding beyond ASCII. Deleting entry 1
  // then leaves a gap that the search has to step over.
  saveAll({"Meier", "Huber", "MEISTER", "Özdemir", "Schmeier", "Wagner"});
  EXPECT_TRUE(deleteRecord(state, state, entry(1, "Huber")));

  struct Case {
    const char* text;
    std::vector<int> found;  // the entries of a search and its continuations
  } cases[] = {
      {"mei", {0, 2}},
      {"mei  ", {0, 2}},  // trailing blanks of the field do not count
      // Deleted entries are never found, whatever the text.
      {"", {0, 2, 3, 4, 5}},
      {" ", {0, 2, 3, 4, 5}},
      {"?", {}},
      {"?u", {}},
      {"öZ", {3}},
      {"meier", {0}},
      {"meierhof", {}},
      {"hu", {}},
      {"w", {5}},
  };
  for (const auto& c : cases) {
    std::vector<int> found;
    // The first call starts a new search; later ones continue behind the entry last found, which
    // is kept in state.records.found. The failing call that ends the loop also clears that entry.
    for (auto hit = findAndShowRecord(state, state, cp(c.text), false); hit;
         hit = findAndShowRecord(state, state, cp(c.text), true)) {
      found.push_back(hit->index);
      // Six entries exist, so more hits would mean that the search repeats itself. Without this
      // check such a loop would not end.
      ASSERT_LE(found.size(), 6u);
    }
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_FALSE(state.records.found) << c.text;
    EXPECT_EQ(machine.text(23, 63, 17), "Suche erfolglos !") << c.text;
  }
}

TEST_F(Records, AFoundEntryIsShownOnRow23WithItsFullName) {
  makeForm(kTwoFields);
  saveAll({"Meier", "MEISTER"});
  // Fills the row beforehand, so the comparison below proves that the whole row is rewritten and
  // not just the columns of the message.
  state.screen.writeAt(23, 1, std::string(80, 'x'));

  const auto hit = findAndShowRecord(state, state, "mei", true);  // continued without a found entry: from the start

  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, entry(0, "Meier"));
  EXPECT_EQ(state.records.found, hit);
  // 39 blanks, 23 characters of label in columns 40 to 62, then the name from column 63. The name
  // field is 16 wide and ends at column 78, which is why the colours are checked there and at 79.
  EXPECT_EQ(machine.row(23), padded("", 39) + "gefundener Datensatz : " + padded("Meier", 18));
  const auto& screen = machine.console.screen();
  EXPECT_EQ(screen.at(23, 40).foreground, state.colours.headerText);
  EXPECT_EQ(screen.at(23, 40).background, state.colours.background);
  for (const int column : {63, 78}) {
    EXPECT_EQ(screen.at(23, column).foreground, state.colours.background) << column;
    EXPECT_EQ(screen.at(23, column).background, state.colours.formText) << column;
  }
  EXPECT_EQ(screen.at(23, 79).background, state.colours.background);

  ASSERT_TRUE(findAndShowRecord(state, state, "mei", true));
  EXPECT_EQ(machine.text(23, 63, 16), padded("MEISTER", 16));
}

TEST_F(Records, LoadingPutsEachValueIntoItsFieldFromTheLeft) {
  makeForm(kTwoPages);
  enter({"Erster", "1", "Bonn"});
  ASSERT_TRUE(save("eins"));
  enter({"", "", "Frankfurt"});  // typed over, longer than its field

  ASSERT_TRUE(loadRecord(state, state, entry(0, "eins")));

  // The third field held "Frankf" before loading. "Bonn.." shows that the saved dots overwrite the
  // rest of it, so no "kf" is left behind.
  EXPECT_EQ(entries(), (std::vector<std::string>{"Erster....", "1...", "Bonn.."}));
  EXPECT_EQ(currentRecordName(state), padded("eins", 16));
}

TEST_F(Records, ALoadThatCouldNotWriteEveryPageMakesNoCurrentRecord) {
  makeForm(kTwoPages);
  enter({"Erster", "1", "Bonn"});
  ASSERT_TRUE(save("eins"));
  // The fault is set after enter and save, whose own writes would otherwise use up the count. One
  // write passes and the next one fails.
  machine.dos.injectFault(FileOperation::write, DosError::other, 1, /*after=*/1);  // page 2

  EXPECT_FALSE(loadRecord(state, state, entry(0, "eins")));

  EXPECT_EQ(currentRecordName(state), "") << "overwriting must not be offered for half-loaded entries";
}

TEST_F(Records, ARecordOfALongerLayoutLoadsCutAndEveryLaterFieldGetsItsOwnValue) {
  makeForm(kTwoPages);
  enter({"Meier GmbH", "4711", "Bonn"});
  ASSERT_TRUE(save("Meier"));
  // The first field is shortened to 6 characters; the record length stays.
  const long recordLength = state.header.recordLength;
  makeForm({{"Kunde »......«  »....«"}, {"", " Ort »......«"}});
  state.header.recordLength = recordLength;

  ASSERT_TRUE(loadRecord(state, state, entry(0, "Meier")));

  // Values are told apart by their line ends, not by the present field widths. "Meier GmbH" is cut
  // to "Meier " for the 6 cells, and "4711" still begins behind the line end. Counting by widths
  // would have put "GmbH" into the second field.
  EXPECT_EQ(entries(), (std::vector<std::string>{"Meier ", "4711", "Bonn.."}));
}

TEST_F(Records, FieldsBeyondTheRecordsValuesKeepTheirContent) {
  makeForm(kTwoFields);
  enter({"Meier GmbH", "4711"});
  ASSERT_TRUE(save("Meier"));
  // A third field was added to the layout after the record was made.
  makeForm({{"Kunde »..........«  »....«", "Neu »......«"}});
  // The record of 39 bytes plus 3 blanks was made with this length. Those 3 blanks follow the last
  // line end and could be mistaken for a value of the added field.
  state.header.recordLength = 42;
  enter({"", "", "schon"});

  ASSERT_TRUE(loadRecord(state, state, entry(0, "Meier")));

  EXPECT_EQ(entries(), (std::vector<std::string>{"Meier GmbH", "4711", "schon."}))
      << "the blanks after the last value are no value";
}

TEST_F(Records, LoadingFromAMissingRecordFileChangesNoFieldAndCreatesNoFile) {
  makeForm(kTwoFields);
  enter({"Huber", "12"});
  const auto before = entries();

  // A missing record file counts as success with nothing to load, not as an error. The index is
  // empty here as well, so entry 3 exists in neither file.
  EXPECT_TRUE(loadRecord(state, state, entry(3, "Huber")));

  EXPECT_EQ(entries(), before);
  EXPECT_FALSE(machine.fileExists(file("rechn4.PCH"))) << "a drive may be read-only";
}

TEST(RecordDeletion, AMarkThatCouldNotBeWrittenSaysNichtGeloeschtAndTheIndexStays) {
  for (const auto& fault : testing_support::kWriteFaults) {
    SCOPED_TRACE(fault.name);
    struct : RecordForm {
    } form;
    form.makeForm(kTwoFields);
    form.saveAll({"Meier", "Huber"});
    const std::string header = form.headerFile();
    // Set after the records are saved, so that the fault meets the write of the deletion mark.
    // Each fault gets a form of its own, and nothing left by one can affect the next.
    testing_support::failNextWrite(form.machine.dos, form.machine.console, fault);
    EXPECT_FALSE(deleteAndShowRecord(form.state, form.state, form.entry(1, "Huber")));
    EXPECT_EQ(form.machine.console.keysLeft(), 0u);
    // It ends where "Datensatz gelöscht !" ends; the name stays in its field.
    EXPECT_EQ(form.machine.text(23, 35, 26), "Datensatz NICHT gelöscht !");
    EXPECT_EQ(form.machine.console.screen().at(23, 35).foreground, form.state.colours.headerText);
    EXPECT_EQ(form.machine.text(23, 63, 16), padded("Huber", 16));
    EXPECT_EQ(form.headerFile(), header);
  }
}

TEST_F(Records, ADeletedEntryIsReusedWithItsPlaceByTheNextNewRecord) {
  makeForm(kTwoFields);
  saveAll({"Meier", "Huber", "Schulz"});
  const std::string recordsBefore = recordFile();
  state.records.current = entry(1, "Huber");

  deleteAndShowRecord(state, state, entry(1, "Huber"));

  // Deleting overwrites the first character of the name and leaves the entry in the index. The
  // entries behind it keep their numbers and therefore their places.
  EXPECT_EQ(index(), indexEntry("Meier") + indexEntry("?uber") + indexEntry("Schulz"));
  EXPECT_EQ(recordFile(), recordsBefore) << "the values stay until the entry is reused";
  EXPECT_EQ(currentRecordName(state), "");
  EXPECT_EQ(machine.text(23, 41, 20), "Datensatz gelöscht !");
  EXPECT_EQ(machine.console.screen().at(23, 41).foreground, state.colours.headerText);
  EXPECT_EQ(machine.console.screen().at(23, 63).background, state.colours.formText);

  enter({"Wagner"});
  ASSERT_TRUE(save("Wagner"));

  EXPECT_EQ(index(), indexEntry("Meier") + indexEntry("Wagner") + indexEntry("Schulz"));
  EXPECT_EQ(recordFile().size(), recordsBefore.size());
  // Places 0 and 2 are bytes 0 to 41 and 84 to 125. They must be untouched, because the new record
  // goes into the freed place 1 instead of the end of the file.
  EXPECT_EQ(place(0), recordsBefore.substr(0, 42));
  EXPECT_EQ(place(2), recordsBefore.substr(84, 42));
  // 31 bytes cover the 21 of the name line and the 10 of the first value, where the dots behind
  // "Wagner" show that nothing of "Huber" remains.
  EXPECT_EQ(place(1).substr(0, 31), kCrLf + padded("Wagner", 16) + ":" + kCrLf + "Wagner....");
}

TEST_F(Records, ANameBeginningWithAQuestionMarkCountsAsDeleted) {
  makeForm(kTwoFields);
  saveAll({"Meier", "?geheim"});

  enter({"Neu"});
  ASSERT_TRUE(save("Neu"));

  EXPECT_EQ(index(), indexEntry("Meier") + indexEntry("Neu"));
  // Two places of 42 bytes: the third save took over entry 1 instead of adding an entry.
  EXPECT_EQ(recordFile().size(), 84u);
}

TEST_F(Records, OverwritingRewritesOnlyTheCurrentRecordsPlaceAndKeepsItCurrent) {
  makeForm(kTwoFields);
  saveAll({"Meier", "Huber", "Schulz"});
  const std::string recordsBefore = recordFile();
  const std::string indexBefore = index();
  EXPECT_FALSE(saveRecord(state, state, SaveMode::overwrite)) << "no current record";
  EXPECT_EQ(recordFile(), recordsBefore);

  // Loading is what makes a record current, and overwriting needs a current record. The enter that
  // follows replaces the loaded values but leaves the current record as it is, so the save still
  // goes to place 1.
  ASSERT_TRUE(loadRecord(state, state, entry(1, "Huber")));
  enter({"Huber & Co", "99"});
  ASSERT_TRUE(saveRecord(state, state, SaveMode::overwrite));

  EXPECT_EQ(index(), indexBefore);
  EXPECT_EQ(recordFile().substr(0, 42), recordsBefore.substr(0, 42));
  EXPECT_EQ(recordFile().substr(84), recordsBefore.substr(84));
  EXPECT_EQ(place(1), padded(kCrLf + padded("Huber", 16) + ":" + kCrLf + "Huber & Co" + kCrLf + "99.." + kCrLf, 42));
  EXPECT_EQ(currentRecordName(state), padded("Huber", 16));
}

TEST_F(Records, ARecordThatOutgrewItsPlaceKeepsOffTheNextOne) {
  makeForm(kTwoFields);
  saveAll({"Meier", "Huber"});
  const std::string second = place(1);
  // The layout grew far beyond the room of the record length.
  makeForm({{"Kunde »..........«  »....«", "»....................................«"}});
  state.header.recordLength = 42;
  // Makes entry 0 the current one for the overwrite below. The length was set back first, so that
  // place 0 is read with the size it was written with.
  ASSERT_TRUE(loadRecord(state, state, entry(0, "Meier")));
  enter({"Meier neu", "1", "lang"});

  ASSERT_TRUE(saveRecord(state, state, SaveMode::overwrite));

  // The first two values bring the text to 21 + 12 + 6 = 39 bytes. The third field does not fit
  // into the remaining 3, so it is left out whole and blanks follow; a part of it would run into
  // place 1 or be read back as a cut value.
  EXPECT_EQ(place(0), padded(kCrLf + padded("Meier", 16) + ":" + kCrLf + "Meier neu." + kCrLf + "1..." + kCrLf, 42))
      << "only whole values that fit";
  EXPECT_EQ(place(1), second);
  EXPECT_EQ(recordFile().size(), 84u);
}

TEST_F(Records, ARecordBehindTheEndOfAShortRecordFileLeavesBlanksNotAHole) {
  makeForm(kTwoFields);
  saveAll({"Meier", "Huber"});
  // The index still lists two entries, so the next record becomes entry 2 and its place starts at
  // byte 84 of a file that does not exist.
  machine.removeFile(file("rechn4.PCH"));

  enter({"Schulz"});
  ASSERT_TRUE(save("Schulz"));

  // Three places of 42 bytes. The two in front of the new record are written as blanks, because
  // entries 0 and 1 still point to them.
  ASSERT_EQ(recordFile().size(), 126u);
  EXPECT_EQ(recordFile().substr(0, 84), std::string(84, ' '));
  EXPECT_EQ(place(2).substr(2, 6), "Schulz");
}

TEST_F(Records, AnInterruptedSaveLeavesTheIndexAndEveryOtherRecordAsTheyWere) {
  struct Case {
    const char* what;
    int writesBefore;  // the record's place is write 0, its index entry write 1
    bool deleteFirst;
  } cases[] = {
      {"record place skipped, new entry", 0, false},
      {"index entry skipped, new entry", 1, false},
      {"record place skipped, reused entry", 0, true},
      {"index entry skipped, reused entry", 1, true},
  };
  for (const auto& c : cases) {
    RecordForm fresh;
    fresh.makeForm(kTwoFields);
    fresh.saveAll({"Meier", "Huber"});
    if (c.deleteFirst) {
      EXPECT_TRUE(deleteRecord(fresh.state, fresh.state, fresh.entry(1, "Huber")));
    }
    const std::string indexBefore = fresh.index();
    const std::string firstRecord = fresh.place(0);
    fresh.enter({"Schulz", "7"});
    // The place is written before the index entry, so a name appears in the index only after its
    // values are in the file. If the second write fails, the place has been written but no entry
    // names it, and the next save writes it again.
    fresh.machine.dos.injectFault(FileOperation::write, DosError::other, 1, c.writesBefore);

    EXPECT_FALSE(fresh.save("Schulz")) << c.what;

    EXPECT_EQ(fresh.index(), indexBefore) << c.what;
    EXPECT_EQ(fresh.place(0), firstRecord) << c.what;
    EXPECT_FALSE(findRecord(fresh.state, fresh.state, "Schulz", false)) << c.what;

    // The next save puts the record where it would have gone.
    ASSERT_TRUE(fresh.save("Schulz")) << c.what;
    const int where = c.deleteFirst ? 1 : 2;
    // An index entry is 18 bytes. A reused entry is number 1 and a new one number 2, and both are
    // the last in the index, so the rest of the string must be exactly that entry.
    EXPECT_EQ(fresh.index().substr(18 * std::size_t(where)), indexEntry("Schulz")) << c.what;
    EXPECT_EQ(fresh.place(where).substr(21, 8), "Schulz..") << c.what;
    EXPECT_EQ(fresh.place(0), firstRecord) << c.what;
    EXPECT_EQ(fresh.recordFile().size(), c.deleteFirst ? 84u : 126u) << c.what;
  }
}

TEST_F(Records, TooLittleFreeSpaceWarnsAndTheRecordIsSavedAnyway) {
  struct Case {
    std::uint64_t free;
    bool querySkipped;  // the space is unknown then, which is no reason to warn
  } cases[] = {{41, false}, {42, false}, {0, true}};
  // A record here is 42 bytes long: 41 free bytes warn and 42 do not, so the 18 bytes of the index
  // entry are not counted. With the query failing, the limit of 0 must not matter.
  for (const auto [free, querySkipped] : cases) {
    RecordForm fresh;
    fresh.makeForm(kTwoFields);
    fresh.machine.dos.limitFreeSpace(free);
    if (querySkipped) fresh.machine.dos.injectFault(FileOperation::freeSpace, DosError::other);
    const bool warned = free < 42 && !querySkipped;
    // The key answers the warning and is queued only where one is expected. A missing warning
    // leaves it over and is caught by the keysLeft check.
    if (warned) fresh.machine.console.pressChar('x');

    ASSERT_TRUE(form_dialogs::saveRecordWithSpaceWarning(fresh.state, fresh.state, SaveMode::newRecord, "Meier"))
        << free;

    EXPECT_EQ(fresh.machine.console.keysLeft(), 0u) << free;
    int beeps = 0;
    for (const auto& event : fresh.machine.console.events()) beeps += event == "beep";
    EXPECT_EQ(beeps, warned ? 3 : 0) << free;
    if (warned) {
      const auto& atKey = fresh.machine.console.screensAtKeyWaits().back();
      EXPECT_EQ(platform::fromCp437(atKey.bytes(25, 1, 72)),
                "Diskettenspeicherplatz zu gering ! Fehler beseitigen und Taste drücken !");
      EXPECT_EQ(atKey.at(25, 80).foreground, 26);
      EXPECT_EQ(atKey.at(25, 80).background, 0);
    }
    EXPECT_EQ(fresh.recordFile().size(), 42u) << free;
  }
}

// The F4 dialog, driven by keys.
struct RecordDialog : ::testing::Test, RecordForm {
  // Binding to machine is possible here because the RecordForm base is constructed before this
  // member.
  platform::HeadlessConsole& keys = machine.console;
  RecordDialog() {
    makeForm(kTwoPages);
    enter({"Meier GmbH", "1", "Bonn"});
    // Throws because the fatal gtest assertions cannot be used in a constructor. GoogleTest
    // reports the exception as a failure of the test.
    if (!saveRecord(state, state, SaveMode::newRecord, "Meier")) throw std::runtime_error("not saved");
    enter({"Huber KG", "2", "Ulm"});
    if (!saveRecord(state, state, SaveMode::newRecord, "Huber")) throw std::runtime_error("not saved");
    enter({"Meister", "3", "Köln"});
    if (!saveRecord(state, state, SaveMode::newRecord, "MEISTER")) throw std::runtime_error("not saved");
    // Leaves blank entries, so that values found in the fields afterwards must come from a load.
    // The records are then 0 Meier, 1 Huber and 2 MEISTER.
    EXPECT_TRUE(clearEntries(state.files, state));
  }
  // Keys are queued before the dialog runs and taken one at a time. A name of 3 letters takes 4
  // key waits with its Enter, so the screen after the search is at index 4.
  void typeName(const std::string& name) { keys.type(name).pressChar(kEnter); }
  const platform::Screen& atWait(std::size_t i) const { return keys.screensAtKeyWaits().at(i); }
  static std::string rowOf(const platform::Screen& screen, int row) { return screen.rowText(row); }
  // A whole screen row of UTF-8 text, blank-padded.
  static std::string screenRow(const std::string& text) { return platform::fromCp437(padded(cp(text), 80)); }
  bool rowsBlank(int first, int last) const {
    for (int row = first; row <= last; ++row)
      if (machine.row(row) != std::string(80, ' ')) return false;
    return true;
  }
};

TEST_F(RecordDialog, AsksForTheNameOnRows23And24) {
  keys.pressChar(kEsc).pressChar(kEsc);
  recordDialog(state, state, state);

  const auto& asking = atWait(0);
  EXPECT_EQ(platform::fromCp437(asking.bytes(23, 1, 49)), "Bitte Namen des Eintrages (Datensatz) eingeben : ");
  EXPECT_EQ(asking.at(23, 1).foreground, state.colours.headerText);
  EXPECT_EQ(rowOf(asking, 24), "(max. 16 Zeichen auch Umlaute möglich, keine Laufwerks- oder Pfadangaben machen)");
  EXPECT_EQ(asking.at(24, 1).foreground, state.colours.frameColour);
  EXPECT_EQ(asking.at(23, 63).background, state.colours.formText) << "the name field";
  EXPECT_EQ(asking.at(23, 78).background, state.colours.formText);
  EXPECT_EQ(asking.at(23, 79).background, state.colours.background);
}

TEST_F(RecordDialog, SearchingOnStepsThroughTheMatchesUntilTheSearchFails) {
  state.records.current = entry(1, "Huber");
  typeName("mei");
  // The keys step from Meier to MEISTER, try a letter that is no choice, search on in capitals
  // past the last match, and answer the closing message.
  keys.pressChar('s').pressChar('x').pressChar('S').pressChar('x');

  EXPECT_FALSE(recordDialog(state, state, state));

  EXPECT_EQ(keys.keysLeft(), 0u);
  const auto found = firstShowing(keys.screensAtKeyWaits(), 25, "Bitte ESC, ENTER");
  ASSERT_TRUE(found);
  const auto& first = atWait(*found);
  EXPECT_EQ(platform::fromCp437(first.bytes(23, 40, 39)), "gefundener Datensatz : " + padded("Meier", 16));
  EXPECT_EQ(rowOf(first, 24),
            screenRow("ESC:Abbruch     ENTER:Datensatz laden     s:weitersuchen     l:Datensatz löschen"));
  // Pairs of columns: where a key's name begins and where its label begins behind the colon. "ESC"
  // is at 1 and "Abbruch" at 5, "ENTER" at 17 and its label at 23.
  const std::pair<int, int> colours[] = {{1, state.colours.headerText},  {5, state.colours.frameColour},
                                         {17, state.colours.headerText}, {23, state.colours.frameColour},
                                         {43, state.colours.headerText}, {45, state.colours.frameColour},
                                         {62, state.colours.headerText}, {64, state.colours.frameColour}};
  for (const auto& [column, colour] : colours) EXPECT_EQ(first.at(24, column).foreground, colour) << column;
  EXPECT_EQ(rowOf(first, 25), screenRow("Bitte ESC, ENTER, s oder l drücken !"));

  EXPECT_EQ(platform::fromCp437(atWait(*found + 1).bytes(23, 63, 16)), padded("MEISTER", 16)) << "s";
  EXPECT_EQ(platform::fromCp437(atWait(*found + 2).bytes(23, 63, 16)), padded("MEISTER", 16)) << "x is no choice";
  // Starts looking at the found screen, so the result is the message that follows the failed
  // search.
  const auto told = firstShowing(keys.screensAtKeyWaits(), 25, "Bitte drücken Sie eine Taste", *found);
  ASSERT_TRUE(told);
  const auto& failed = atWait(*told);
  EXPECT_EQ(rowOf(failed, 23), padded("", 62) + padded("Suche erfolglos !", 18));
  EXPECT_EQ(rowOf(failed, 24), std::string(80, ' '));
  EXPECT_EQ(rowOf(failed, 25), screenRow("Bitte drücken Sie eine Taste !"));
  EXPECT_TRUE(rowsBlank(23, 25));
}

TEST_F(RecordDialog, EnterLoadsTheFoundRecordAndShowsPageOne) {
  state.currentPage = 2;
  EXPECT_TRUE(loadEntryPage(state.files, state));
  typeName("hu");
  // F1 is no choice at this point and must be passed over without ending the dialog or moving the
  // search on.
  keys.pressScan(platform::scancode::f1).pressChar(kEnter);

  EXPECT_TRUE(recordDialog(state, state, state));

  EXPECT_EQ(keys.keysLeft(), 0u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Huber KG..", "2...", "Ulm..."}));
  EXPECT_EQ(currentRecordName(state), padded("Huber", 16));
  EXPECT_EQ(state.currentPage, 1);
  frame::Page page1;
  EXPECT_TRUE(readPage(state.files, storage::pageGridOf(state.header), kEntryFile, 1, page1));
  // The page in memory has to be replaced along with the file. The state began on page 2, and a
  // page kept from before would no longer match page 1.
  EXPECT_EQ(static_cast<const frame::Page&>(state.entryPage), page1);
  EXPECT_TRUE(rowsBlank(23, 25));
}

TEST_F(RecordDialog, LoadingKeepsWhatWasTypedOnThePageWhereTheRecordHasNoValue) {
  // The record "kurz" was made when the form had one field.
  std::string records = recordFile();
  records += padded(kCrLf + padded("kurz", 16) + ":" + kCrLf + "Kurz" + kCrLf, 51);
  machine.writeFile(file("rechn4.PCH"), records);
  // The new name is the fourth in the index, and its values were appended as the fourth place of
  // 51 bytes, so both carry the number 3.
  machine.writeFile(file("rechn4.DAT"), headerFile() + indexEntry("kurz"));
  // On page 2 the user has typed into the field; the entry page holds it.
  state.currentPage = 2;
  EXPECT_TRUE(loadEntryPage(state.files, state));
  // Row 2, column 7 is the first cell of the field whose left marker is in column 6. The change is
  // in memory only, so the dialog has to write the page to the file before it loads, or the X
  // would be lost.
  state.entryPage.at(2, 7) = 'X';
  typeName("kurz");
  keys.pressChar(kEnter);

  ASSERT_TRUE(recordDialog(state, state, state));

  EXPECT_EQ(entries(), (std::vector<std::string>{"Kurz......", "....", "X....."}));
}

// Found, then deleted by another user before Enter: nothing is loaded and
// the user is told why.
TEST_F(RecordDialog, EnterOnARecordDeletedMeanwhileSaysSo) {
  ASSERT_TRUE(loadEntryPage(state.files, state));
  const auto before = entries();
  typeName("hu");
  bool deleted = false;
  // Runs when the dialog waits for a key, before the queued key is handed over. This places the
  // deletion between the found screen and the Enter that follows. The flag limits it to one time.
  keys.onKeyWait([&] {
    // At the found record's choices.
    if (deleted || machine.row(25).rfind("Bitte ESC, ENTER, s oder l drücken !", 0) != 0) return;
    deleted = true;
    std::string header = headerFile();
    // Skips the block and entry 0, which leads to the first character of the name in entry 1.
    header[kHeaderBytes + kIndexEntryBytes] = kDeletedMark;  // Huber, by another user
    machine.writeFile(file("rechn4.DAT"), header);
  });
  keys.pressChar(kEnter).pressChar('x');

  EXPECT_FALSE(recordDialog(state, state, state));

  EXPECT_EQ(keys.keysLeft(), 0u);
  EXPECT_EQ(entries(), before) << "nothing loaded";
  EXPECT_EQ(currentRecordName(state), "");
  ASSERT_TRUE(deleted);
  const auto& told = keys.screensAtKeyWaits().back();
  EXPECT_NE(platform::fromCp437(told.bytes(23, 1, 80)).find("Datensatz wurde inzwischen gelöscht !"), std::string::npos)
      << rowOf(told, 23);
  EXPECT_EQ(rowOf(told, 25), screenRow("Bitte drücken Sie eine Taste !"));
}

TEST_F(RecordDialog, LDeletesTheFoundEntry) {
  state.records.current = entry(0, "Meier");
  typeName("MEI");
  keys.pressChar('s').pressChar('L').pressChar('x');

  EXPECT_FALSE(recordDialog(state, state, state));

  EXPECT_EQ(keys.keysLeft(), 0u);
  EXPECT_EQ(index(), indexEntry("Meier") + indexEntry("Huber") + indexEntry("?EISTER"));
  // The current record was Meier, while the deleted entry is MEISTER. Deleting therefore clears
  // the current record even when it is a different one.
  EXPECT_EQ(currentRecordName(state), "");
  const auto told = firstShowing(keys.screensAtKeyWaits(), 25, "Bitte drücken Sie eine Taste");
  ASSERT_TRUE(told);
  const auto& deleted = atWait(*told);
  EXPECT_EQ(platform::fromCp437(deleted.bytes(23, 41, 20)), "Datensatz gelöscht !");
  EXPECT_EQ(rowOf(deleted, 24), std::string(80, ' '));
  EXPECT_EQ(rowOf(deleted, 25), screenRow("Bitte drücken Sie eine Taste !"));
  EXPECT_TRUE(rowsBlank(23, 25));
}

TEST_F(RecordDialog, EscInTheNameEndsTheDialogWithoutASearch) {
  keys.type("mei").pressChar(kEsc);

  EXPECT_FALSE(recordDialog(state, state, state));

  EXPECT_EQ(keys.keysLeft(), 0u);
  // Three letters and Esc make four waits; a search would have added at least one more.
  EXPECT_EQ(keys.screensAtKeyWaits().size(), 4u) << "no key is asked for after the name";
  EXPECT_FALSE(state.records.found);
  EXPECT_EQ(entries(), (std::vector<std::string>{"..........", "....", "......"})) << "nothing loaded";
  EXPECT_TRUE(rowsBlank(23, 25));
}

TEST_F(RecordDialog, EveryWayOutThatNeitherLoadsNorDeletesKeepsTheCurrentRecord) {
  struct Case {
    const char* what;
    std::vector<platform::Key> keys;
  } cases[] = {
      {"ESC in the name", {platform::Key::character(kEsc)}},
      {"ESC at a found entry",
       {platform::Key::character('h'), platform::Key::character(kEnter), platform::Key::character(kEsc)}},
      {"failed search",
       {platform::Key::character('x'), platform::Key::character(kEnter), platform::Key::character(' ')}},
      {"searching on past the last match",
       {platform::Key::character('h'), platform::Key::character(kEnter), platform::Key::character('s'),
        platform::Key::character(' ')}},
  };
  const std::string headerBefore = headerFile();
  const std::string recordsBefore = recordFile();
  for (const auto& c : cases) {
    // Set again for each case, because the cases share one form and one dialog state.
    state.records.current = entry(1, "Huber");
    for (const auto& key : c.keys) keys.press(key);

    EXPECT_FALSE(recordDialog(state, state, state)) << c.what;

    EXPECT_EQ(keys.keysLeft(), 0u) << c.what;
    EXPECT_EQ(currentRecordName(state), padded("Huber", 16)) << c.what;
    EXPECT_EQ(headerFile(), headerBefore) << c.what;
    EXPECT_EQ(recordFile(), recordsBefore) << c.what;
    EXPECT_TRUE(rowsBlank(23, 25)) << c.what;
  }
}

TEST_F(RecordDialog, NothingFoundAsksForAKeyAndEnds) {
  typeName("Schulz");
  keys.pressChar(kEnter);

  EXPECT_FALSE(recordDialog(state, state, state));

  EXPECT_EQ(keys.keysLeft(), 0u);
  const auto& failed = keys.screensAtKeyWaits().back();
  EXPECT_EQ(platform::fromCp437(failed.bytes(23, 63, 17)), "Suche erfolglos !");
  EXPECT_EQ(rowOf(failed, 25), screenRow("Bitte drücken Sie eine Taste !"));
  EXPECT_FALSE(state.records.found);
}

// What an import stopped by a power cut leaves beside a form, and what
// opening the form makes of it. The import writes rechn4.PC$ and rechn4.DA$,
// then renames the record file in, then the header file.
TEST(RecordSwitch, OpeningFinishesAStoppedImportOrDropsOneThatNeverBegan) {
  struct Case {
    const char* name;
    bool recordFileIn;  // the record file already renamed in
    bool headerSide, recordSide;
    const char* otherFile;  // a file of another writer that must stay as it is
    bool finished;          // the new header file is in afterwards
  };
  const Case cases[] = {
      {"stopped before any side file", false, false, false, nullptr, false},
      {"stopped after the record side file", false, false, true, nullptr, false},
      {"stopped after both side files", false, true, true, nullptr, false},
      {"stopped after the record file's rename", true, true, false, nullptr, true},
      {"a whole-file temporary beside it", false, false, false, "rechn4.$$$", false},
      {"a side file of another form", false, false, false, "rechn5.DA$", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordForm form;
    form.makeForm(kTwoFields);
    form.saveAll({"Alt"});
    const std::string oldHeader = form.headerFile(), oldRecords = form.recordFile();
    const std::string newHeader = oldHeader + RecordForm::indexEntry("Neu");
    // The new record file is the old one plus a place without values, so old and new contents can
    // be told apart.
    const std::string newRecords = oldRecords + recordPlace(form.state.header.recordLength, padded("Neu", 16), {});
    if (c.recordFileIn) form.machine.writeFile(form.file("rechn4.PCH"), newRecords);
    if (c.recordSide) form.machine.writeFile(form.file("rechn4.PC$"), newRecords);
    if (c.headerSide) form.machine.writeFile(form.file("rechn4.DA$"), newHeader);
    if (c.otherFile) form.machine.writeFile(form.file(c.otherFile), newHeader);

    EXPECT_TRUE(finishRecordSwitch(form.state, form.state));
    EXPECT_EQ(form.headerFile(), c.finished ? newHeader : oldHeader);
    EXPECT_EQ(form.recordFile(), c.recordFileIn ? newRecords : oldRecords);
    // No side file is left in either outcome: the header's is renamed in or deleted, the record's
    // is deleted or was already gone.
    EXPECT_FALSE(form.machine.fileExists(form.file("rechn4.DA$")));
    EXPECT_FALSE(form.machine.fileExists(form.file("rechn4.PC$")));
    if (c.otherFile) {
      EXPECT_EQ(form.machine.readFile(form.file(c.otherFile)), newHeader);
    }
  }
}

TEST(RecordSwitch, ARenameThatFailsLeavesTheSideFileForTheNextOpen) {
  RecordForm form;
  form.makeForm(kTwoFields);
  form.saveAll({"Alt"});
  const std::string oldHeader = form.headerFile();
  // A header side file alone is the state after the record file's rename, so opening has exactly
  // one rename left to do.
  form.machine.writeFile(form.file("rechn4.DA$"), oldHeader + RecordForm::indexEntry("Neu"));
  form.machine.dos.injectFault(FileOperation::rename, DosError::other);
  EXPECT_FALSE(finishRecordSwitch(form.state, form.state));
  EXPECT_EQ(form.headerFile(), oldHeader);
  EXPECT_TRUE(form.machine.fileExists(form.file("rechn4.DA$")));

  // The fault is used up, so the same call now completes the switch. This works because the failed
  // attempt kept the side file, the only copy of the new index.
  EXPECT_TRUE(finishRecordSwitch(form.state, form.state));
  EXPECT_EQ(form.headerFile(), oldHeader + RecordForm::indexEntry("Neu"));
}

}  // namespace
}  // namespace storage

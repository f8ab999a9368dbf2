/*
 * Checks the fixed 500-byte block in which a form's header is stored, then the operations that
 * keep a form's files and its directory entry in step. The block tests build a header, compare
 * bytes at fixed offsets and parse the block back, so an offset that moves breaks them even if
 * writing and reading still agree. The file tests run on a simulated machine with drive A and
 * share its program state: name, base name and list number are set there first, and the storage
 * functions take them from it. Renaming comes before writing the header, because the header goes
 * to the file named by the new base name.
 */
#include "storage/form_header.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/text.h"
#include "storage/form_directory.h"
#include "support/header_option_names.h"
#include "support/test_machine.h"

namespace storage {
namespace {

using frame::cp;
using frame::padded;
using testing_support::TestMachine;

// Every field away from its default.
frame::FormHeader everyFieldSet() {
  frame::FormHeader h;
  h.formName = cp("Überweisung 4711");
  h.pageCount = 3;
  h.formKind = frame::FormKind::ownDesign;
  h.paperHeightMm = 297;
  h.paperWidthMm = 148;
  h.feedMode = frame::FeedMode::tractor;
  h.initPrinter = frame::YesNo::no;
  h.paperEndSensorOff = frame::YesNo::yes;
  h.formFeedAfter = frame::YesNo::yes;
  h.printQuality = frame::PrintQuality::nearLetter;
  h.pitch = frame::Pitch::elite;
  h.lineSpacing72 = 9;
  // Written twice in the block, at offsets 27 and 48; parsing takes the value from 48.
  h.reverseFeedLines = 4;
  h.rowsPerPage = 66;
  h.columnsPerRow = 67;
  h.startLineFeeds = 2;
  h.spareDigit = 5;
  h.printStartCode1 = "27";
  h.printStartCode2 = "120";
  h.printStartCode3 = "7";
  h.sheetFeederCode = "1";
  for (int key = 0; key < frame::kMacroKeys; ++key) {
    h.macroLabel[key] = padded(cp("Täste F") + std::to_string(5 + key), 11);
    // Each key gets its own letter and number, so two swapped keys cannot compare equal. Key 0
    // gives "Text 5" and forty times a, 46 characters; key 5 gives "Text 10" and forty times f, 47
    // characters. Both are padded to 50 here because parsing returns texts at full width, and the
    // round trip compares whole headers.
    h.macroText[key] = padded("Text " + std::to_string(5 + key) + std::string(40, char('a' + key)), 50);
  }
  h.recordLength = 1234;
  return h;
}

// The expected block is put together by hand from literals, so an error made alike in building and
// parsing still shows. The name has exactly 16 characters once cp has turned its umlaut into one
// byte; a two-byte umlaut would push each later offset up by one.
TEST(FormHeaderBlock, GoldenBlockOfAHeaderWithEveryFieldSet) {
  const frame::FormHeader header = everyFieldSet();
  std::string expected = cp("Überweisung 4711");  // 0
  expected += "27";                               // 16 print start code 1
  expected += "120";                              // 18 print start code 2
  expected += "7";                                // 21 print start code 3
  expected += "  ";                               // 22
  expected += "3";                                // 24 page count
  expected += " ";                                // 25
  expected += "T";                                // 26 feed mode
  expected += "4";                                // 27 reverse feed, first copy
  expected += "N";                                // 28 print quality
  expected += "297";                              // 29 paper height
  expected += "148";                              // 32 paper width
  expected += "2";                                // 35 start line feeds
  expected += "5";                                // 36 spare digit
  expected += "E";                                // 37 pitch
  expected += "2";                                // 38 form kind
  expected += "66";                               // 39 rows per page
  expected += "67";                               // 41 columns per row
  expected += "9 ";                               // 43 line spacing, left-aligned
  expected += "NJJ";                              // 45 init printer, paper-end sensor, form feed after
  expected += "4";                                // 48 reverse feed, the copy that is read
  expected += "1";                                // 49 sheet feeder code
  // The size checks on the expected text guard the test's own arithmetic: 50 bytes of short
  // fields, six macro texts of 50 up to 350, then six labels of 11 up to 416.
  ASSERT_EQ(expected.size(), 50u);
  for (const auto& text : header.macroText) expected += text;
  ASSERT_EQ(expected.size(), 350u);
  for (const auto& label : header.macroLabel) expected += label;
  ASSERT_EQ(expected.size(), 416u);
  // Blank filler from 416 to 489, which puts the record length in the last nine bytes before the
  // line end: 489 + 9 + 2 = 500.
  expected += std::string(73, ' ');
  expected += "1234     ";  // 489 record length
  expected += "\r\n";       // 498

  const std::string block = buildHeaderBlock(header);
  ASSERT_EQ(block.size(), 500u);
  EXPECT_EQ(block, expected);
  EXPECT_EQ(parseHeaderBlock(block), header);
}

// Texts longer than their field are cut, not allowed to shift what follows: the name ends after 16
// characters and the label after 11, with the next label still blank at 361.
TEST(FormHeaderBlock, DefaultsAndOverlongTexts) {
  frame::FormHeader header;
  header.formName = "Ein Name, der zu lang ist";
  header.macroLabel[0] = std::string(20, 'L');
  const std::string block = buildHeaderBlock(header);
  ASSERT_EQ(block.size(), 500u);
  EXPECT_EQ(block.substr(0, 16), "Ein Name, der zu");
  // The first eight blanks are the three empty print start codes (2 + 3 + 1) and two filler bytes.
  // After them come 1 page, feed E, reverse feed 0, quality D, 305 by 210 mm, two zeros, pitch P,
  // kind 1, 99 rows, 77 columns, spacing 12, the choices JNN, reverse feed 0 again and an empty
  // sheet feeder code.
  EXPECT_EQ(block.substr(16, 34), std::string(8, ' ') + "1 E0D30521000P1997712JNN0 ");
  EXPECT_EQ(block.substr(350, 11), std::string(11, 'L'));
  EXPECT_EQ(block.substr(361, 11), std::string(11, ' '));
  EXPECT_EQ(block.substr(489, 11), "22       \r\n");
}

TEST(FormHeaderBlock, NumbersAreReadByTheirLeadingDigits) {
  // The damaged fields are replaced by texts of the same length, so the offsets of the others stay
  // valid.
  std::string block = buildHeaderBlock(frame::FormHeader{});
  block.replace(29, 3, " 8x");  // paper height: blank skipped, stops at x
  block.replace(39, 2, "  ");   // rows per page: empty gives 0
  block.replace(43, 2, "x1");   // line spacing: no leading digit
  block.replace(27, 1, "7");    // the first copy of the reverse feed is not read
  block.replace(48, 1, "3");
  block.replace(489, 9, "   41 9  ");  // record length: blanks skipped, the ninth character never read
  const auto header = parseHeaderBlock(block);
  EXPECT_EQ(header.paperHeightMm, 8);
  EXPECT_EQ(header.rowsPerPage, 0);
  EXPECT_EQ(header.lineSpacing72, 0);
  EXPECT_EQ(header.reverseFeedLines, 3);
  EXPECT_EQ(header.recordLength, 41);

  block.replace(489, 9, "12345678X");
  EXPECT_EQ(parseHeaderBlock(block).recordLength, 12345678);
  // The X above would end the number anyway; a digit in ninth place is what proves that reading
  // stops after eight characters.
  block.replace(489, 9, "123456789");
  EXPECT_EQ(parseHeaderBlock(block).recordLength, 12345678);
}

TEST(FormHeaderBlock, AShortOlderBlockReadsItsAbsentFieldsAsBlanksAndZero) {
  const std::string full = buildHeaderBlock(everyFieldSet());
  // Cutting at 416 keeps the last label whole, as it occupies 405 to 415, and drops the record
  // length at 489.
  const auto header = parseHeaderBlock(full.substr(0, 416));
  EXPECT_EQ(header.macroLabel[5], everyFieldSet().macroLabel[5]);
  EXPECT_EQ(header.recordLength, 0);
  // Thirty bytes end at offset 29, inside the paper height. Quality at 28 is still read, while
  // pitch at 37 becomes an unknown blank, not the default pitch.
  const auto shorter = parseHeaderBlock(full.substr(0, 30));
  EXPECT_EQ(shorter.printQuality, frame::PrintQuality::nearLetter);
  EXPECT_EQ(shorter.paperHeightMm, 2);  // "2" of "297" is all there is
  EXPECT_EQ(shorter.pitch, frame::HeaderOption<frame::Pitch>::unknown(' '));
  EXPECT_EQ(shorter.rowsPerPage, 0);
  EXPECT_EQ(shorter.macroText[0], std::string(50, ' '));
}

// A choice byte as a file may hold it: a known letter names its value;
// anything else (lower case, a letter of another choice, blank, control or
// CP437 characters) names none, and the block is written back as it was.
TEST(FormHeaderBlock, ChoiceCharactersAreReadAsTheirValuesAndWrittenBackAsStored) {
  using frame::FeedMode, frame::PrintQuality, frame::Pitch, frame::YesNo, frame::FormKind, frame::HeaderOption,
      frame::FormHeader;
  const struct {
    const char* what;
    std::size_t offset;
    char stored;
    // A predicate instead of an expected value, because the choices have different option types
    // and could not share one column of the table.
    std::function<bool(const FormHeader&)> reads;
  } cases[] = {
      {"feed E", 26, 'E', [](const FormHeader& h) { return h.feedMode == FeedMode::singleSheets; }},
      {"feed T", 26, 'T', [](const FormHeader& h) { return h.feedMode == FeedMode::tractor; }},
      {"feed t", 26, 't', [](const FormHeader& h) { return h.feedMode == HeaderOption<FeedMode>::unknown('t'); }},
      {"quality D", 28, 'D', [](const FormHeader& h) { return h.printQuality == PrintQuality::draft; }},
      {"quality N", 28, 'N', [](const FormHeader& h) { return h.printQuality == PrintQuality::nearLetter; }},
      {"quality E", 28, 'E',
       [](const FormHeader& h) { return h.printQuality == HeaderOption<PrintQuality>::unknown('E'); }},
      {"pitch P", 37, 'P', [](const FormHeader& h) { return h.pitch == Pitch::pica; }},
      {"pitch E", 37, 'E', [](const FormHeader& h) { return h.pitch == Pitch::elite; }},
      {"pitch blank", 37, ' ', [](const FormHeader& h) { return h.pitch == HeaderOption<Pitch>::unknown(' '); }},
      {"init J", 45, 'J', [](const FormHeader& h) { return h.initPrinter == YesNo::yes; }},
      {"init N", 45, 'N', [](const FormHeader& h) { return h.initPrinter == YesNo::no; }},
      {"init NUL", 45, '\0', [](const FormHeader& h) { return h.initPrinter == HeaderOption<YesNo>::unknown('\0'); }},
      {"sensor J", 46, 'J', [](const FormHeader& h) { return h.paperEndSensorOff == YesNo::yes; }},
      {"sensor j", 46, 'j',
       [](const FormHeader& h) { return h.paperEndSensorOff == HeaderOption<YesNo>::unknown('j'); }},
      {"form feed N", 47, 'N', [](const FormHeader& h) { return h.formFeedAfter == YesNo::no; }},
      {"kind 1", 38, '1', [](const FormHeader& h) { return h.formKind == FormKind::prePrinted; }},
      {"kind 2", 38, '2', [](const FormHeader& h) { return h.formKind == FormKind::ownDesign; }},
      {"kind 7", 38, '7', [](const FormHeader& h) { return h.formKind == HeaderOption<FormKind>::unknown('7'); }},
      {"form feed CP437", 47, '\x8e',
       [](const FormHeader& h) { return h.formFeedAfter == HeaderOption<YesNo>::unknown('\x8e'); }},
  };
  for (const auto& c : cases) {
    // Starting from a default block each time leaves one changed byte per case, so the comparison
    // of the whole block also catches a change that spills into a neighbouring field.
    std::string block = buildHeaderBlock(frame::FormHeader{});
    block[c.offset] = c.stored;
    const auto header = parseHeaderBlock(block);
    EXPECT_TRUE(c.reads(header)) << c.what;
    // Holds for unknown characters because the option keeps the stored character itself; replacing
    // it by a default would alter the file on the next save.
    EXPECT_EQ(buildHeaderBlock(header), block) << c.what;
  }
  // The kind is a number of one digit: anything else reads as 0 and is
  // written as "0".
  for (const char notADigit : {'x', ' '}) {
    std::string block = buildHeaderBlock(frame::FormHeader{});
    block[38] = notADigit;
    const auto header = parseHeaderBlock(block);
    EXPECT_EQ(header.formKind, HeaderOption<FormKind>::unknown('0')) << notADigit;
    EXPECT_EQ(buildHeaderBlock(header)[38], '0') << notADigit;
  }
}

// Runs the storage functions against a simulated drive A. GoogleTest creates a new fixture for
// each test, so no files or state carry over from one test to the next.
class FormHeaderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    state().dataDrive = 'A';
    state().header.formName = padded("Rechnung 1990", 16);
  }
  frame::ProgramState& state() { return *machine.state; }
  std::string fileOnA(const std::string& name) const { return machine.readFile(machine.dir('A') / name); }
  bool existsOnA(const std::string& name) const { return machine.fileExists(machine.dir('A') / name); }
  // A layout of the given rows (one page per group) on a grid of 3 x 20.
  void writeLayout(const std::string& baseName, const std::vector<std::string>& rows) {
    state().header.rowsPerPage = 3;
    state().header.columnsPerRow = 20;
    // Rounds up to whole pages: 1 row gives (1 + 2) / 3 = 1 page, 4 rows give 6 / 3 = 2.
    state().header.pageCount = static_cast<int>((rows.size() + 2) / 3);
    std::string bytes;
    // Converted before padding, so that each » and « counts as one column; padding the UTF-8 text
    // would leave the row too short after conversion.
    for (const auto& row : rows) bytes += padded(cp(row), 20);
    // Fills the last page with blanks, as rows follow each other without line ends and a page is 3
    // x 20 = 60 bytes. Four rows make 80 bytes, which grow to 120.
    bytes.resize(static_cast<std::size_t>(state().header.pageCount) * 60, ' ');
    machine.writeFile(machine.dir('A') / (baseName + ".TXT"), bytes);
  }
  TestMachine machine;
};

// The length is the sum of the field widths plus a tenth of it plus 22, rounded. A width includes
// both marks, so »1234567890« counts 12. A closing mark without an opening one makes no field,
// which leaves just the 22.
TEST_F(FormHeaderFiles, RecordLengthFromTheFieldWidthsOfAllPages) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
    long expected;
  } cases[] = {
      // 18 + 1.8 + 22 = 41.8
      {"widths 12 and 6 on one row", {"»1234567890« »#1ab«"}, 42},
      // 15 + 1.5 + 22 = 38.5: the half goes up
      {"widths 9 and 6 on two pages", {"»1234567«", "", "", "  »abcd«"}, 39},
      {"no fields", {"Nur Text « ohne Feld", "", ""}, 22},
  };
  for (const auto& c : cases) {
    writeLayout("rechn1", c.rows);
    state().formBaseName = "rechn1";
    EXPECT_EQ(computeRecordLength(state().files, state()), c.expected) << c.what;
  }
}

// Asking for the length must not create the layout file as a side effect of opening it.
TEST_F(FormHeaderFiles, WithoutALayoutFileTheRecordLengthIs22AndNoFileAppears) {
  state().formBaseName = "rechn1";
  EXPECT_EQ(computeRecordLength(state().files, state()), 22);
  EXPECT_FALSE(existsOnA("rechn1.TXT"));
}

TEST_F(FormHeaderFiles, WriteGivesEntryBaseNameRecordLengthAndLeavesTheRecordIndex) {
  const NewForm form = addForm(state(), state().dataDrive, state().header.formName);
  ASSERT_EQ(form.formNumber, 1);
  writeLayout("rechn1", {"»1234567890« »#1ab«"});
  const std::string index = "Kunde Meier     0    \r\nKunde Schulze   1    \r\n";
  // The question marks stand for an old header block, so the test can tell that the first 500
  // bytes were replaced and the index behind them was neither cut nor moved.
  machine.writeFile(machine.dir('A') / "rechn1.DAT", std::string(500, '?') + index);

  EXPECT_TRUE(writeFormHeader(state(), state(), form.listNumber, form.formNumber, /*hasRecords=*/false));
  EXPECT_EQ(state().formBaseName, "rechn1");
  EXPECT_EQ(state().header.recordLength, 42);
  const std::string file = fileOnA("rechn1.DAT");
  ASSERT_EQ(file.size(), 500 + index.size());
  EXPECT_EQ(file.substr(0, 500), buildHeaderBlock(state().header));
  EXPECT_EQ(file.substr(500), index);

  // With records the stored length stays, whatever the layout says now.
  state().header.recordLength = 60;
  // This field is 3 wide, so a new calculation would give 3 + 0.3 + 22 = 25.3, thus 25. Finding 60
  // in the file shows that the stored length was kept.
  writeLayout("rechn1", {"»1«"});
  EXPECT_TRUE(writeFormHeader(state(), state(), form.listNumber, form.formNumber, /*hasRecords=*/true));
  EXPECT_EQ(fileOnA("rechn1.DAT").substr(489, 9), "60       ");
  EXPECT_EQ(fileOnA("rechn1.DAT").substr(500), index);
  const auto entry = readEntry(state(), state().dataDrive, form.listNumber);
  EXPECT_EQ(entry.name, padded("Rechnung 1990", 16));
  EXPECT_EQ(entry.baseName, "rechn1");
}

TEST_F(FormHeaderFiles, ReadReturnsTheLengthAndTakesTheNameFromTheDirectory) {
  const NewForm form = addForm(state(), state().dataDrive, padded("Im Verzeichnis", 16));
  state().formBaseName = form.baseName;
  state().listNumber = form.listNumber;
  // The name inside this block differs from the one in the directory, which shows which of the two
  // wins.
  frame::FormHeader stored = everyFieldSet();
  std::string block = buildHeaderBlock(stored);
  block.replace(27, 1, "8");  // only the second copy counts
  machine.writeFile(machine.dir('A') / (form.baseName + ".DAT"), block + "record index");

  // The result is the length of the whole file, not of the header: 500 bytes of block and 12 of
  // "record index".
  EXPECT_EQ(readFormHeader(state(), state()), 512u);
  stored.formName = padded("Im Verzeichnis", 16);
  EXPECT_EQ(state().header, stored);

  // The state still holds 1234 from the read before; a short file must reset it to 0 and not leave
  // the old value standing.
  machine.writeFile(machine.dir('A') / (form.baseName + ".DAT"), block.substr(0, 416));
  EXPECT_EQ(readFormHeader(state(), state()), 416u);
  EXPECT_EQ(state().header.recordLength, 0);
  EXPECT_EQ(state().header.formName, padded("Im Verzeichnis", 16));
}

// A form changed by an older version or damaged: its odd choices survive a
// load and a save of the header beside its records.
TEST_F(FormHeaderFiles, UnknownChoicesAreSavedBackAsTheyWereLoaded) {
  const NewForm form = addForm(state(), state().dataDrive, padded("Rechnung 1990", 16));
  state().formBaseName = form.baseName;
  state().listNumber = form.listNumber;
  std::string block = buildHeaderBlock(everyFieldSet());
  // Loading takes the name from the directory and saving writes that name, so the block must
  // already contain it for the files to compare equal.
  block.replace(0, 16, padded("Rechnung 1990", 16));
  // The 4 in the middle is the first reverse feed copy. It has to match the copy at 48, since
  // saving writes both from one value.
  block.replace(26, 3, "e4d");
  block.replace(37, 1, "?");
  block.replace(45, 3, " j\x01");
  const std::string file = block + "Kunde Meier     0    \r\n";
  machine.writeFile(machine.dir('A') / (form.baseName + ".DAT"), file);

  ASSERT_EQ(readFormHeader(state(), state()), file.size());
  EXPECT_FALSE(state().header.pitch.known());
  // With hasRecords set the stored length 1234 stays; there is no layout file here, so a new
  // calculation would give 22 and change the block.
  EXPECT_TRUE(writeFormHeader(state(), state(), form.listNumber, form.formNumber, /*hasRecords=*/true));
  EXPECT_EQ(fileOnA(form.baseName + ".DAT"), file);
}

// The new base name is the code of the new name followed by the old form number: "Angebot" turns
// rechn4 into angeb4. The header's name must be set before the call, while the old base name is
// passed in.
TEST_F(FormHeaderFiles, RenameGivesEveryFileTheNewCodeAndKeepsTheNumber) {
  for (int form = 1; form <= 4; ++form)
    addForm(state(), state().dataDrive, padded(form == 4 ? "Rechnung" : "Andere", 16));
  for (const char* extension : {".TXT", ".DAT", ".PCH", ".ERE"})
    machine.writeFile(machine.dir('A') / (std::string("rechn4") + extension), std::string("content") + extension);
  state().header.formName = padded("Angebot", 16);
  EXPECT_TRUE(renameFormFiles(state(), state(), "rechn4"));
  for (const char* extension : {".TXT", ".DAT", ".PCH", ".ERE"}) {
    EXPECT_FALSE(existsOnA(std::string("rechn4") + extension)) << extension;
    EXPECT_EQ(fileOnA(std::string("angeb4") + extension), std::string("content") + extension);
  }
  EXPECT_EQ(state().formBaseName, "angeb4");
  EXPECT_TRUE(writeFormHeader(state(), state(), 4, 4, /*hasRecords=*/true));
  const auto entry = readEntry(state(), state().dataDrive, 4);
  EXPECT_EQ(entry.name, padded("Angebot", 16));
  EXPECT_EQ(entry.formNumber, 4);
  EXPECT_EQ(entry.baseName, "angeb4");
  // The entry was changed in place; a rename that added an entry would make this 5.
  EXPECT_EQ(readDirectoryHead(state(), state().dataDrive).count, 4);
}

// The digits of the code must not be taken for part of the number: reading all trailing digits of
// bon244 would give angeb244 instead of angeb4.
TEST_F(FormHeaderFiles, RenameKeepsTheNumberWhenTheOldCodeEndsInDigits) {
  // "Bon24" has the code "bon24"; as form 4 its files are bon244.*.
  for (const char* extension : {".TXT", ".DAT"})
    machine.writeFile(machine.dir('A') / (std::string("bon244") + extension), extension);
  state().header.formName = padded("Angebot", 16);
  EXPECT_TRUE(renameFormFiles(state(), state(), "bon244"));
  EXPECT_EQ(state().formBaseName, "angeb4");
  EXPECT_EQ(fileOnA("angeb4.TXT"), ".TXT");
  EXPECT_EQ(fileOnA("angeb4.DAT"), ".DAT");
  EXPECT_FALSE(existsOnA("bon244.TXT"));
}

// A form need not have all four files. A missing one is passed over and still counts as success,
// even on a drive where none of them exists.
TEST_F(FormHeaderFiles, RenameWithMissingFilesLeavesNothingToRename) {
  machine.writeFile(machine.dir('A') / "rechn4.TXT", "layout");
  machine.writeFile(machine.dir('A') / "rechn4.DAT", "header");
  state().header.formName = padded("Angebot", 16);
  EXPECT_TRUE(renameFormFiles(state(), state(), "rechn4"));
  EXPECT_EQ(fileOnA("angeb4.TXT"), "layout");
  EXPECT_EQ(fileOnA("angeb4.DAT"), "header");
  EXPECT_FALSE(existsOnA("angeb4.PCH"));
  EXPECT_FALSE(existsOnA("rechn4.PCH"));

  TestMachine empty;
  empty.state->dataDrive = 'A';
  empty.state->header.formName = padded("Angebot", 16);
  EXPECT_TRUE(renameFormFiles(*empty.state, *empty.state, "rechn4"));
  EXPECT_TRUE(empty.entries(empty.dir('A')).empty());
}

TEST_F(FormHeaderFiles, AFailedRenameTakesTheRenamedFilesBackAndKeepsTheBaseName) {
  for (const char* extension : {".TXT", ".DAT", ".PCH", ".ERE"})
    machine.writeFile(machine.dir('A') / (std::string("rechn4") + extension), extension);
  state().formBaseName = "rechn4";
  state().header.formName = padded("Angebot", 16);
  // The number of renames that succeed before the failing one. With 2, two files already have the
  // new name when the third fails, and both must be renamed back. Each round relies on the one
  // before having restored the files and the base name, since nothing is set up again in between.
  for (int renamesThatWork : {0, 1, 2, 3}) {
    machine.dos.injectFault(platform::FileOperation::rename, platform::DosError::other, 1, renamesThatWork);
    EXPECT_FALSE(renameFormFiles(state(), state(), "rechn4")) << renamesThatWork;
    EXPECT_EQ(state().formBaseName, "rechn4");
    for (const char* extension : {".TXT", ".DAT", ".PCH", ".ERE"}) {
      // Each file contains its own extension, so files restored under the wrong extension would
      // show.
      EXPECT_EQ(fileOnA(std::string("rechn4") + extension), extension) << renamesThatWork;
      EXPECT_FALSE(existsOnA(std::string("angeb4") + extension)) << renamesThatWork;
    }
  }
}

// The listed base name decides where the files belong, and each extension is settled by itself:
// the angeb4 files move to rechn4, while the .PCH file already there stays. The number must match
// as a whole, otherwise rechn14 would be taken for form 4 because it ends in 4.
TEST_F(FormHeaderFiles, FilesLeftUnderAnotherCodeWithTheSameNumberAreCompletedToTheListedName) {
  // A change to "Angebot" stopped after renaming the layout and header file.
  machine.writeFile(machine.dir('A') / "angeb4.TXT", "layout");
  machine.writeFile(machine.dir('A') / "angeb4.DAT", "header");
  machine.writeFile(machine.dir('A') / "rechn4.PCH", "records");
  machine.writeFile(machine.dir('A') / "angeb4.ERE", "profile");
  machine.writeFile(machine.dir('A') / "rechn14.TXT", "form 14");  // another number
  DirectoryEntry entry;
  entry.baseName = "rechn4";
  completeFormFiles(state(), state().dataDrive, entry);
  EXPECT_EQ(fileOnA("rechn4.TXT"), "layout");
  EXPECT_EQ(fileOnA("rechn4.DAT"), "header");
  EXPECT_EQ(fileOnA("rechn4.PCH"), "records");
  EXPECT_EQ(fileOnA("rechn4.ERE"), "profile");
  EXPECT_FALSE(existsOnA("angeb4.TXT") || existsOnA("angeb4.DAT") || existsOnA("angeb4.ERE"));
  EXPECT_EQ(fileOnA("rechn14.TXT"), "form 14");
}

// The codes are compared without regard to case. The listing must show the one file with its
// capitals unchanged, so a rename to lower case would fail the test too.
TEST_F(FormHeaderFiles, ANameWithTheSameCodeRenamesNothing) {
  machine.writeFile(machine.dir('A') / "RECHN4.TXT", "layout");  // as the installer copies them
  state().header.formName = padded("RECHNEN", 16);
  EXPECT_TRUE(renameFormFiles(state(), state(), "RECHN4"));
  EXPECT_EQ(machine.entries(machine.dir('A')), std::vector<std::string>{"RECHN4.TXT"});
}

}  // namespace
}  // namespace storage

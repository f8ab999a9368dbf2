/*
 * Checks how FORM.CON is read and written at fixed offsets: a printer profile in bytes 0 to 199,
 * then two colour records of 10 bytes at 200 and 210, chosen by the display kind. Most tests put a
 * prepared file in place, call a load or save function on the state and compare the bytes or
 * fields with values written out by hand. Pattern files reveal writes outside the intended range,
 * and files cut short show which values are kept from the state. The last test covers codeValue,
 * which turns a stored field into the byte sent to the printer.
 */
#include "frame/configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_machine.h"
#include "support/write_faults.h"

namespace {

using testing_support::TestMachine;

// A FORM.CON longer than the configuration, every byte telling its offset.
std::string patternFile(std::size_t length = 230) {
  std::string bytes(length, ' ');
  // The letters A to W repeat every 23 bytes, so data shifted by one 10-byte record no longer
  // matches: byte 200 is 200 % 23 = 16, a "Q", and byte 210 is 210 % 23 = 3, a "D".
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('A' + i % 23);
  return bytes;
}

std::string configurationPath(const TestMachine& m) { return (m.dir() / "FORM.CON").string(); }

// Bytes outside [first, last] are unchanged, the length too.
void expectOnlyRangeChanged(const std::string& before, const std::string& after, std::size_t first, std::size_t last) {
  // The loop indexes both strings by the length of before, so unequal lengths must end the helper
  // here.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i < first || i > last) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
}

// Ends in 0 on purpose: a colour of 0 must be stored as a zero byte and not end the record early.
frame::ColourScheme someColours() { return {1, 14, 15, 7, 3, 0}; }

class ColourRecords : public ::testing::TestWithParam<int> {};

TEST_P(ColourRecords, SavingWritesOnlyTheRecordOfTheDisplayKind) {
  TestMachine m(GetParam());
  auto& state = *m.state;
  state.displayKind = GetParam();
  const auto before = patternFile();
  m.writeFile(configurationPath(m), before);
  state.colours = someColours();
  EXPECT_TRUE(frame::saveColourScheme(state));

  const auto after = m.readFile(configurationPath(m));
  // Kind 2 has its record at 200; the other kinds tested, 3 and 0, share the one at 210.
  const std::size_t first = GetParam() == 2 ? 200 : 210;
  expectOnlyRangeChanged(before, after, first, first + 9);
  // Six colour bytes and four blanks. The length of 10 is given because the literal contains a
  // zero byte, at which a plain conversion would stop.
  EXPECT_EQ(after.substr(first, 10), std::string("\x01\x0E\x0F\x07\x03\x00    ", 10));
}

TEST_P(ColourRecords, LoadingReadsTheRecordOfTheDisplayKind) {
  TestMachine m(GetParam());
  auto& state = *m.state;
  state.displayKind = GetParam();
  // 220 bytes end exactly with the second record, so reading it must not depend on anything behind
  // it.
  auto file = patternFile(220);
  file.replace(200, 10, std::string("\x01\x02\x03\x04\x05\x06    ", 10));
  file.replace(210, 10, std::string("\x0F\x0E\x0D\x0C\x0B\x0A    ", 10));
  m.writeFile(configurationPath(m), file);
  frame::loadColourScheme(state);
  const frame::ColourScheme expected =
      GetParam() == 2 ? frame::ColourScheme{1, 2, 3, 4, 5, 6} : frame::ColourScheme{15, 14, 13, 12, 11, 10};
  EXPECT_EQ(state.colours, expected);
}

// 0 stands for a display kind without a record of its own and must behave like 3.
INSTANTIATE_TEST_SUITE_P(DisplayKinds, ColourRecords, ::testing::Values(2, 3, 0));

TEST(ColourRecords, SavingConfirmsOnRow25AndWaitsTwoSeconds) {
  TestMachine m;
  auto& state = *m.state;
  state.colours = someColours();
  // Fills the row first, so the blanks expected after the message prove that it was cleared and
  // not merely empty before.
  state.screen.writeAt(25, 1, std::string(80, 'x'));
  state.screen.setColours(7, 4);
  EXPECT_TRUE(frame::saveColourScheme(state));
  EXPECT_EQ(m.row(25), "Farbinstellungen wurden gesichert !" + std::string(45, ' '));
  EXPECT_EQ(state.screen.at(25, 80).background, 4);  // blanked in the colours selected before
  // Comparing the whole list shows that a successful save causes no other console event, such as a
  // beep.
  EXPECT_EQ(m.console.events(), std::vector<std::string>{"seconds 2"});
}

TEST(ColourRecords, AFailedSaveSaysNichtGesichertInTheSamePlaceAndLeavesTheFile) {
  for (const auto& fault : testing_support::kWriteFaults) {
    SCOPED_TRACE(fault.name);
    TestMachine m;
    auto& state = *m.state;
    const auto before = patternFile();
    m.writeFile(configurationPath(m), before);
    state.colours = someColours();
    state.screen.setColours(7, 4);
    testing_support::failNextWrite(m.dos, m.console, fault);
    EXPECT_FALSE(frame::saveColourScheme(state));
    EXPECT_EQ(m.console.keysLeft(), 0u);
    EXPECT_EQ(m.row(25), "Farbinstellungen NICHT gesichert !" + std::string(46, ' '));
    EXPECT_EQ(state.screen.at(25, 1).foreground, 7);
    EXPECT_EQ(state.screen.at(25, 1).background, 4);
    // Just the last event is compared, as the failed write may have caused others before it.
    EXPECT_EQ(m.console.events().back(), "seconds 2");
    EXPECT_EQ(m.readFile(configurationPath(m)), before);
  }
}

TEST(ColourRecords, ShortFileKeepsTheColoursItCannotHold) {
  TestMachine m;
  auto& state = *m.state;
  state.displayKind = 2;
  // The record at 200 has room for five of its six colours, so the sixth has to keep the 9 set in
  // the state. Colours are taken over one by one, unlike the control sequences of the profile.
  auto file = patternFile(205);
  file.replace(200, 5, "\x01\x02\x03\x04\x05");
  m.writeFile(configurationPath(m), file);
  state.colours = {9, 9, 9, 9, 9, 9};
  frame::loadColourScheme(state);
  EXPECT_EQ(state.colours, (frame::ColourScheme{1, 2, 3, 4, 5, 9}));

  state.displayKind = 3;  // the other record lies wholly beyond the end
  frame::loadColourScheme(state);
  EXPECT_EQ(state.colours, (frame::ColourScheme{1, 2, 3, 4, 5, 9}));
  // Loading must not lengthen the file to hold the missing records.
  EXPECT_EQ(m.readFile(configurationPath(m)).size(), 205u);
}

// A profile record written by hand, field by field.
std::string handMadeRecord() {
  // Bytes not replaced below stay blank, including byte 0 and byte 199; a sequence left blank
  // loads as blank fields.
  std::string record(200, ' ');
  record.replace(1, 5, "2780 ");          // pica
  record.replace(26, 11, "2767 0  12 ");  // pageLength
  record.replace(37, 5, "12   ");         // formFeed
  record.replace(55, 6, "274501");        // underlineOn
  // Widths 2, 3 and 3: the fields are "27", "255" and "  1", with the last one right-aligned to
  // test leading blanks.
  record.replace(128, 8, "27255  1");     // nlqOn
  record.replace(196, 3, "024");
  return record;
}

TEST(PrinterProfileRecord, LoadingSplitsTheRecordIntoFieldsOfTheirWidth) {
  TestMachine m;
  auto& state = *m.state;
  // The colour record follows directly at offset 200, so both loaders read the same file and
  // neither may take bytes of the other.
  m.writeFile(configurationPath(m), handMadeRecord() + std::string("\x01\x02\x03\x04\x05\x06    ", 10));
  frame::loadColourScheme(state);
  frame::loadPrinterProfile(state);
  const auto& p = state.printerProfile;
  EXPECT_EQ(p.printerType, "024");
  EXPECT_EQ(p.pica.fields, (std::vector<std::string>{"27", "80 "}));
  // Widths 2, 3, 3 and 3 split "2767 0  12 " without separators. Padding stays in the fields, so
  // callers have to go through codeValue to get a number.
  EXPECT_EQ(p.pageLength.fields, (std::vector<std::string>{"27", "67 ", "0  ", "12 "}));
  EXPECT_EQ(p.formFeed.fields, (std::vector<std::string>{"12", "   "}));
  EXPECT_EQ(p.underlineOn.fields, (std::vector<std::string>{"27", "45", "01"}));
  EXPECT_EQ(p.boldOn.fields, (std::vector<std::string>{"  ", "  "}));
  EXPECT_EQ(p.superscriptOff.fields, (std::vector<std::string>{"  ", "   ", "   "}));
  EXPECT_EQ(state.colours, (frame::ColourScheme{1, 2, 3, 4, 5, 6}));
  // the bytes the fields send
  EXPECT_EQ(frame::codeValue(p.nlqOn.fields[1]), 255);
  EXPECT_EQ(frame::codeValue(p.nlqOn.fields[2]), 1);
  EXPECT_EQ(frame::codeValue(p.boldOn.fields[0]), 0);
}

TEST(PrinterProfileRecord, ShortFileKeepsTheSequencesItDoesNotHoldCompletely) {
  TestMachine m;
  auto& state = *m.state;
  state.printerProfile.formFeed.fields = {"99", "99 "};
  state.printerProfile.printerType = "TRD";
  // pageLength occupies bytes 26 to 36 and fits. formFeed needs bytes 37 to 41 but the file ends
  // after 39, so the sequence is kept whole from the state instead of being half replaced.
  m.writeFile(configurationPath(m), handMadeRecord().substr(0, 40));  // pageLength complete, formFeed cut
  frame::loadPrinterProfile(state);
  EXPECT_EQ(state.printerProfile.pageLength.fields, (std::vector<std::string>{"27", "67 ", "0  ", "12 "}));
  EXPECT_EQ(state.printerProfile.formFeed.fields, (std::vector<std::string>{"99", "99 "}));
  EXPECT_EQ(state.printerProfile.printerType, "TRD");
}

TEST(PrinterProfileRecord, WriterPlacesEveryFieldAndTouchesOnlyTheFirst200Bytes) {
  TestMachine m;
  auto& state = *m.state;
  const auto before = patternFile();
  m.writeFile(configurationPath(m), before);
  auto& p = state.printerProfile;
  p.printerType = "009";
  p.pica.fields = {"27", "80"};
  p.pageLength.fields = {"27", "67", "0", "12"};
  // The field without a value is written as blanks, so no old bytes of the pattern show through.
  p.formFeed.fields = {"12"};            // fewer values than fields
  p.nlqOn.fields = {"27", "2551", "1"};  // too long for its field
  ASSERT_TRUE(frame::writePrinterProfile(state));

  const auto after = m.readFile(configurationPath(m));
  expectOnlyRangeChanged(before, after, 0, 199);
  std::string expected(200, ' ');
  expected.replace(1, 5, "2780 ");
  expected.replace(26, 11, "2767 0  12 ");
  expected.replace(37, 5, "12   ");
  // "2551" is cut to its width of 3, and the next field follows as "1  ". Without the cut, every
  // later field would move by one byte.
  expected.replace(128, 8, "272551  ");
  expected.replace(196, 3, "009");
  EXPECT_EQ(after.substr(0, 200), expected.substr(0, 200));

  // read back, every field holds its stored width
  frame::loadPrinterProfile(state);
  EXPECT_EQ(p.formFeed.fields, (std::vector<std::string>{"12", "   "}));
  EXPECT_EQ(p.nlqOn.fields, (std::vector<std::string>{"27", "255", "1  "}));
}

TEST(PrinterProfileRecord, WriterCreatesAMissingFile) {
  TestMachine m;
  m.state->printerProfile.printerType = "TRD";
  ASSERT_TRUE(frame::writePrinterProfile(*m.state));
  const auto written = m.readFile(configurationPath(m));
  ASSERT_EQ(written.size(), 200u);
  // The type takes bytes 196 to 198, and byte 199 remains blank.
  EXPECT_EQ(written.substr(196), "TRD ");
  EXPECT_EQ(written.substr(0, 196), std::string(196, ' '));
}

TEST(CodeValue, IsTheByteAFieldSends) {
  // Leading blanks are skipped and reading stops at the first other character, so "1 2" and "1.5"
  // give 1 and "-5" gives 0. Larger numbers keep their low byte: 300 - 256 = 44 and 999 - 3 * 256
  // = 231.
  const struct {
    const char* field;
    int value;
  } cases[] = {
      {"255", 255}, {"  ", 0}, {"", 0},    {"12 ", 12}, {" 7 ", 7},   {"01", 1}, {"1.5", 1},
      {"1 2", 1},   {"..", 0}, {"256", 0}, {"300", 44}, {"999", 231}, {"-5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(frame::codeValue(c.field), c.value) << '"' << c.field << '"';
}

}  // namespace

/*
 * Drives the printer adaptation dialog with keys queued in advance, then checks the resulting
 * profile, the bytes of FORM.CON, the codes sent to the printer and the screens shown on the way.
 * Machine counts the keys it queues, and since each key answers one key wait, that count is also
 * the index of the screen on which the next key will be read. Tests therefore note the count
 * before a key and look that screen up after run(). Choices 1 and 2 lead through two input
 * screens, choice 3 through the first one only.
 */
#include "printing/printer_adaptation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frame/configuration.h"
#include "printing/control_codes.h"
#include "printing/profile_fixture.h"
#include "support/test_machine.h"
#include "support/write_faults.h"

namespace {

using frame::PrinterProfile;
using printing_test::bytes;
using Sequence = frame::ControlSequence PrinterProfile::*;

// The pointer to member lets one table both drive the typing and fill the expected profile.
struct Typed {
  Sequence sequence;
  const char* codes;  // "27,69": one code per field, Enter alone for the rest
};

// Both screens in the order of their inputs, with the values of an
// Epson-compatible printer.
const std::vector<Typed> kScreen1 = {
    {&PrinterProfile::boldOn, "27,69"},          {&PrinterProfile::boldOff, "27,70"},
    {&PrinterProfile::underlineOn, "27,45,01"},  {&PrinterProfile::underlineOff, "27,45,00"},
    {&PrinterProfile::formFeed, "12"},           {&PrinterProfile::printerReset, "27,64"},
    {&PrinterProfile::reverseLineFeed, "27,12"}, {&PrinterProfile::userCode1, "27,33,4"},
    {&PrinterProfile::userCode2, "27,71"},       {&PrinterProfile::userCode3, "1,2,3"},
};
// For lineSpacingN and leftMargin just the fixed codes are typed; the dialog shows the number that
// follows them as a plain "n", not as a field.
const std::vector<Typed> kScreen2 = {
    {&PrinterProfile::pica, "27,80"},
    {&PrinterProfile::elite, "27,77"},
    {&PrinterProfile::italicOn, "27,52"},
    {&PrinterProfile::italicOff, "27,53"},
    {&PrinterProfile::nlqOn, "27,120,1"},
    {&PrinterProfile::draftOn, "27,120,0"},
    {&PrinterProfile::condensedOn, "15"},
    {&PrinterProfile::condensedOff, "18"},
    {&PrinterProfile::superscriptOn, "27,83,00"},
    {&PrinterProfile::superscriptOff, "27,84"},
    {&PrinterProfile::lineSpacing8, "27,48"},
    {&PrinterProfile::lineSpacing6, "27,50"},
    {&PrinterProfile::lineSpacingN, "27,51"},
    {&PrinterProfile::pageLength, "27,67,0,12"},
    {&PrinterProfile::leftMargin, "27,108"},
    {&PrinterProfile::paperEndOn, "27,57"},
    {&PrinterProfile::paperEndOff, "27,56"},
};

// Codes stay text, so "01" keeps its zero and can be compared with the field as typed. An empty
// text gives no codes, and nothing is added after a trailing comma.
std::vector<std::string> codesOf(const std::string& text) {
  std::vector<std::string> codes;
  std::stringstream in(text);
  for (std::string code; std::getline(in, code, ',');) codes.push_back(code);
  return codes;
}

// Finds the entry by comparing pointers to members. The result refers into the layout's entry, so
// profileLayout() has to return a table that outlives this call.
const std::vector<int>& widthsOf(Sequence sequence) {
  for (const auto& entry : frame::profileLayout())
    if (entry.sequence == sequence) return entry.widths;
  // A sequence missing from the layout stops the test here instead of passing as one without
  // fields.
  throw std::logic_error("no such sequence");
}

// Starts with a FORM.CON of known content on disk but a profile without fields in memory, so
// values in the profile after a run come from the keys.
struct Machine : testing_support::TestMachine {
  Machine() {
    state->colours = {1, 14, 15, 7, 3, 0};
    writeFile(conPath(), pattern());
  }
  // 230 bytes are 30 more than the profile record, which leaves a tail to prove that saving does
  // not touch it. The letters run from A to W and repeat every 23 bytes, so a tail shifted by a
  // few places would not match.
  static std::string pattern() {
    std::string bytes(230, ' ');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + i % 23);
    return bytes;
  }
  testing_support::fs::path conPath() const { return dir() / "FORM.CON"; }

  // Types the codes into the fields of each sequence, Enter after each
  // field, and remembers at which key wait each sequence's input began.
  void typeScreen(const std::vector<Typed>& screen) {
    for (const auto& typed : screen) {
      // Noted before the sequence's first key is counted. After the choice of the printer kind at
      // wait 0, boldOn begins at wait 1; "27" and "69" with their Enters are six keys, so boldOff
      // begins at wait 7.
      firstWaits.emplace_back(typed.sequence, keys);
      const auto codes = codesOf(typed.codes);
      // Goes by the number of fields, not of codes: formFeed has two fields but one code, and the
      // second field still needs its Enter or the keys after it would land one field too early.
      for (std::size_t i = 0; i < widthsOf(typed.sequence).size(); ++i) {
        const std::string text = (i < codes.size() ? codes[i] : "") + "\r";
        console.type(text);
        keys += text.size();
      }
    }
  }
  // Each character counts as one key. Keys pressed directly on the console must be added to the
  // count by hand, or later screen lookups are off.
  void key(const std::string& text) {
    console.type(text);
    keys += text.size();
  }
  const platform::Screen& screenAt(std::size_t wait) const { return console.screensAtKeyWaits().at(wait); }
  std::string textAt(std::size_t wait, int row, int column, int length) const {
    return platform::fromCp437(screenAt(wait).bytes(row, column, length));
  }
  // Queue the keys before calling this. Keys left over mean that the dialog ended earlier than the
  // test assumed. The editor belongs to the state and outlives the dialog, so numeric input has to
  // be off again on return.
  void run() {
    printing::adaptPrinter(*state, state->editor);
    EXPECT_EQ(console.keysLeft(), 0u);
    EXPECT_FALSE(state->editor.numericInput);
  }

  // Gives the first time a sequence was typed through typeScreen; for a second pass over a screen,
  // note the key count instead.
  std::size_t firstWait(Sequence sequence) const {
    for (const auto& [typed, wait] : firstWaits)
      if (typed == sequence) return wait;
    throw std::logic_error("sequence not typed");
  }

  std::vector<std::pair<Sequence, std::size_t>> firstWaits;
  // Number of keys queued so far, and so the index of the wait at which the next one is read.
  std::size_t keys = 0;
};

// The profile as the typed codes make it from one without fields, every
// edited field at its width.
PrinterProfile expectedProfile(const std::string& type, bool withScreen2) {
  // Starts without fields, as the tests do that use it. For a daisy wheel the sequences of screen
  // 2 must stay that way, which is why they are skipped and not filled with blanks.
  PrinterProfile profile;
  profile.printerType = type;
  for (const auto* screen : {&kScreen1, &kScreen2}) {
    if (screen == &kScreen2 && !withScreen2) continue;
    for (const auto& typed : *screen)
      profile.*typed.sequence = printing_test::sequence(widthsOf(typed.sequence), typed.codes);
  }
  return profile;
}

// Compares the text of the fields, not their values, so a different padding or a lost leading zero
// fails too. The label names the sequence that differs.
void expectSameProfile(const PrinterProfile& actual, const PrinterProfile& expected) {
  EXPECT_EQ(actual.printerType, expected.printerType);
  for (const auto& entry : frame::profileLayout())
    EXPECT_EQ((actual.*entry.sequence).fields, (expected.*entry.sequence).fields) << entry.label;
}

// The key pressed on the first screen, the type it stores, and the label that shows the unit of
// the line spacing for that type.
struct KindCase {
  const char* choice;
  const char* type;
  const char* spacingLabel;
};

class DotMatrixKinds : public ::testing::TestWithParam<KindCase> {};

// From a FORM.CON-less start: every field gets its width, both screens are
// edited, and saving writes exactly the profile record over bytes 0-199.
TEST_P(DotMatrixKinds, BothScreensEditedAndSavedOverTheFirst200Bytes) {
  Machine m;
  m.key(GetParam().choice);
  m.typeScreen(kScreen1);
  // Taken before the "j" is queued, so it points to the screen that asks the question, not to the
  // one after the answer.
  const std::size_t check1 = m.keys;
  m.key("j");
  m.typeScreen(kScreen2);
  const std::size_t check2 = m.keys;
  m.key("j");
  const std::size_t saveQuestion = m.keys;
  m.key("j");
  m.run();

  const auto expected = expectedProfile(GetParam().type, true);
  expectSameProfile(m.state->printerProfile, expected);
  const std::string file = m.readFile(m.conPath());
  ASSERT_EQ(file.size(), 230u);
  EXPECT_EQ(file.substr(0, 200), frame::profileRecord(expected));
  // The 30 bytes after the record must survive the save.
  EXPECT_EQ(file.substr(200), Machine::pattern().substr(200));
  EXPECT_EQ(file.substr(37, 5), "12   ");  // formFeed: the second field stays blank
  // The fields are stored at their width without the commas of the screen: boldOn fills bytes 47
  // to 50.
  EXPECT_EQ(file.substr(47, 4), "2769");
  EXPECT_EQ(file.substr(196, 3), GetParam().type);

  EXPECT_EQ(m.textAt(m.firstWait(&PrinterProfile::lineSpacingN), 16, 1, 20), GetParam().spacingLabel);
  EXPECT_EQ(m.textAt(check1, 25, 1, 57), "ESC=Abbruch                  Alle Angaben richtig ?   j/n");
  EXPECT_EQ(m.textAt(check2, 25, 1, 57), "ESC=Abbruch               Alle Angaben richtig ?  j/n    ");
  EXPECT_EQ(m.textAt(saveQuestion, 25, 1, 60), "ESC=Abbruch            Druckereinstellungen sichern ?   j/n ");
  const auto& events = m.console.events();
  ASSERT_FALSE(events.empty());
  // The last event is a pause of two seconds, in which the message about the save can be read.
  // After it the screen is left blank.
  EXPECT_EQ(events.back(), "seconds 2");
  EXPECT_EQ(m.console.snapshot().find_first_not_of(" \n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(PrinterAdaptation, DotMatrixKinds,
                         ::testing::Values(KindCase{"1", "009", "Zeilenanstand n/216\""},
                                           KindCase{"2", "024", "Zeilenanstand n/180\""}));

TEST(PrinterAdaptation, PrinterKindScreenIgnoresOtherKeys) {
  Machine m;
  m.key("0x4");
  // ESC does not leave this screen either; it is passed over like the other keys. Both presses
  // bypass key(), hence the correction of the count.
  m.console.pressChar(27).pressScan(platform::scancode::f1);
  m.keys += 2;
  m.key("3");
  m.typeScreen(kScreen1);
  m.key("j");
  m.key("n");
  m.run();

  EXPECT_EQ(m.state->printerProfile.printerType, "TRD");
  EXPECT_EQ(m.textAt(0, 1, 21, 33), " D R U C K E R A N P A S S U N G ");
  EXPECT_EQ(m.textAt(0, 12, 10, 18), "1. 9 Nadel Drucker");
  EXPECT_EQ(m.textAt(0, 13, 10, 19), "2. 24 Nadel Drucker");
  EXPECT_EQ(m.textAt(0, 14, 10, 24), "3. Typenraddrucker (TRD)");
  EXPECT_EQ(m.textAt(0, 25, 1, 62), " Welche Druckerart betreiben Sie ?           Bitte wählen 1-3 ");
  EXPECT_EQ(m.screenAt(0).at(12, 10).foreground, 1);  // inverse number
  EXPECT_EQ(m.screenAt(0).at(12, 13).foreground, 7);  // normal text
}

// A daisy wheel goes from the check of screen 1 straight to the save
// question; only a lower-case "j" saves. Not saving leaves FORM.CON alone,
// but printing uses the new profile until the program ends.
TEST(PrinterAdaptation, DaisyWheelSkipsScreenTwoAndUnsavedValuesStayInUse) {
  for (const char* answer : {"n", "J", "\x1b"}) {
    Machine m;
    m.key("3");
    m.typeScreen(kScreen1);
    m.key("x");  // any key but "n" and ESC accepts
    const std::size_t saveQuestion = m.keys;
    m.key(answer);
    m.run();

    EXPECT_EQ(m.textAt(saveQuestion, 25, 1, 60), "ESC=Abbruch            Druckereinstellungen sichern ?   j/n ");
    // The save question is the last key wait: after an answer other than "j" the dialog returns
    // without asking again.
    EXPECT_EQ(m.console.screensAtKeyWaits().size(), saveQuestion + 1) << answer;
    EXPECT_EQ(m.readFile(m.conPath()), Machine::pattern()) << answer;
    expectSameProfile(m.state->printerProfile, expectedProfile("TRD", false));

    // Sent through the normal printing path to show that the unsaved profile is the one in use: 12
    // and a zero for the blank second field, then 1, 2, 3.
    printing::sendSequence(*m.state, &PrinterProfile::formFeed);
    printing::sendSequence(*m.state, &PrinterProfile::userCode3);
    EXPECT_EQ(m.printed(), bytes({12, 0, 1, 2, 3}));
  }
}

TEST(PrinterAdaptation, AFailedSaveSaysNichtGesichertWhereTheConfirmationStands) {
  for (const auto& fault : testing_support::kWriteFaults) {
    SCOPED_TRACE(fault.name);
    Machine m;
    m.key("3");
    m.typeScreen(kScreen1);
    // "x" accepts the screen and "j" asks for the save that is made to fail.
    m.key("xj");
    testing_support::failNextWrite(m.dos, m.console, fault);
    m.run();
    const auto& pauses = m.console.screensAtPauses();
    ASSERT_FALSE(pauses.empty());
    const std::string shown = pauses.back().rowText(25);
    // Cuts the padding of the row. On a row of blanks the search finds nothing, and adding 1 to
    // that result wraps to 0, so an empty text is compared and the test fails cleanly.
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), "Druckeranpassung NICHT gesichert !");
    EXPECT_EQ(pauses.back().at(25, 80).foreground, 1);  // the inverse bar of the confirmation
    EXPECT_EQ(pauses.back().at(25, 80).background, 7);
    EXPECT_EQ(m.console.events().back(), "seconds 2");
    // A failed save must leave the old file complete, with no part of the new record in it.
    EXPECT_EQ(m.readFile(m.conPath()), Machine::pattern());
  }
}

TEST(PrinterAdaptation, ScreenOneLayout) {
  Machine m;
  m.key("1");
  m.typeScreen(kScreen1);
  // ESC at the check leaves at once; the screens looked at below were captured while the keys were
  // read.
  m.key("\x1b");
  m.run();

  const auto boldOn = m.firstWait(&PrinterProfile::boldOn);
  EXPECT_EQ(m.textAt(boldOn, 2, 1, 80),
            "Passende Steuerzeichen  (Dezimalangaben) bitte im Druckerhandbuch nachschlagen !");
  EXPECT_EQ(m.textAt(boldOn, 3, 1, 76), "TRD = Typenraddrucker (angegebenen Werte entsprechen TRIUMPH ADLER TRD 7020)");
  EXPECT_EQ(m.textAt(boldOn, 5, 1, 39), "Nur DEZIMALEINGABEN !    Druckertyp ==>");
  EXPECT_EQ(m.screenAt(boldOn).at(5, 1).foreground, 15);
  EXPECT_EQ(m.screenAt(boldOn).at(5, 44).foreground, 14);
  EXPECT_EQ(m.textAt(boldOn, 5, 44, 30), "EPSON:       IBM:         TRD:");
  EXPECT_EQ(m.textAt(boldOn, 25, 1, 80),
            " Bitte gewünschte Werte eingeben oder vorgegebene Werte mit ENTER übernehemen ! ");
  // The fields stand at columns 26 and 29 and are blank because nothing has been typed yet. The
  // reference values start at columns 44, 57 and 70, under their headings in row 5.
  EXPECT_EQ(m.textAt(boldOn, 7, 1, 80), std::string(7, ' ') + "Fettschrift EIN :   ,  " + std::string(13, ' ') +
                                            "27,69        27,69        27,87" + std::string(6, ' '));
  EXPECT_EQ(m.screenAt(boldOn).row(), 7);
  EXPECT_EQ(m.screenAt(boldOn).column(), 26);

  // Three fields of underlining: 26-27, 29-30, 32-33, commas between.
  const auto underlineOn = m.firstWait(&PrinterProfile::underlineOn);
  EXPECT_EQ(m.screenAt(underlineOn + 6).column(), 32);
  // Eight keys in, both digits of the last field are typed and its Enter is still awaited.
  EXPECT_EQ(m.textAt(underlineOn + 8, 10, 5, 29), "unterstreichen EIN : 27,45,01");

  const auto reverse = m.firstWait(&PrinterProfile::reverseLineFeed);
  // Row 25 changes with the sequence being edited: here a hint replaces the general prompt, and
  // the user codes show the key that will send them.
  EXPECT_EQ(m.textAt(reverse, 25, 1, 62), "Nur wenige Drucker verfügen über diesen Befehl zB. STAR LC 10 ");
  EXPECT_EQ(m.textAt(reverse, 17, 4, 22), "Zeilenrücktransport : ");

  const auto user2 = m.firstWait(&PrinterProfile::userCode2);
  EXPECT_EQ(m.textAt(user2, 25, 1, 80),
            "Sie erreichen dieses Steuerzeichen später mit ALT 2 │ Bildschirmdarstellung = ♣ ");
  EXPECT_EQ(m.textAt(user2, 20, 1, 80),
            "════════════════════════INDIVIDUELLE DRUCKERSTEUERZEICHEN═══════════════════════");
  EXPECT_EQ(m.textAt(user2, 21, 5, 31), "Individ. Zeichen 1 : 27,33 ,4  ");
  EXPECT_EQ(m.textAt(user2, 21, 44, 36), "Sie können hiermit nicht vorgesehene");
  EXPECT_EQ(m.textAt(user2, 22, 5, 21), "Individ. Zeichen 2 : ");
  EXPECT_EQ(m.textAt(user2, 22, 44, 36), "Steuerzeichen individuell festlegen.");
  // The third field of a user code starts at column 33.
  EXPECT_EQ(m.screenAt(user2 + 6).column(), 33);
}

TEST(PrinterAdaptation, ScreenTwoLayout) {
  Machine m;
  m.key("2");
  m.typeScreen(kScreen1);
  m.key("j");
  m.typeScreen(kScreen2);
  m.key("\x1b");
  m.run();

  const auto pica = m.firstWait(&PrinterProfile::pica);
  EXPECT_EQ(m.textAt(pica, 1, 1, 60), "Nur DEZIMALEINGABEN !    Druckertyp ==>    EPSON:       IBM:");
  // The third column of reference values is gone, since a daisy wheel never gets to this screen.
  EXPECT_EQ(m.textAt(pica, 1, 61, 20), std::string(20, ' '));
  EXPECT_EQ(m.textAt(pica, 3, 19, 7), "PICA : ");
  EXPECT_EQ(m.textAt(pica, 3, 44, 20), "27,80        18     ");
  const auto margin = m.firstWait(&PrinterProfile::leftMargin);
  EXPECT_EQ(m.textAt(margin, 20, 12, 24), "linker Rand :   ,   ,n  ");
  EXPECT_EQ(m.textAt(margin, 20, 44, 20), "27,108,n     27,88,n");
  EXPECT_EQ(m.textAt(margin, 18, 4, 37), "Seitenlänge in Zoll : 27,67 ,0  ,12  ");
  // Typed earlier on this screen: "51" is padded to its width of three, and the ",n" after it is
  // fixed text.
  EXPECT_EQ(m.textAt(margin, 16, 29, 5), "51 ,n");
  // Later rows are written when their turn comes.
  EXPECT_EQ(m.textAt(margin, 22, 1, 80), std::string(80, ' '));
  EXPECT_EQ(m.textAt(m.firstWait(&PrinterProfile::paperEndOff), 23, 3, 28), "Papierendefühler AUS :   ,  ");
}

// "n" at the check of screen 1 edits it again from the first field, showing
// what was typed; ESC at the check leaves without writing anything.
TEST(PrinterAdaptation, AnsweringNoEditsScreenOneAgainAndEscLeavesUnsaved) {
  Machine m;
  m.key("1");
  m.typeScreen(kScreen1);
  m.key("N");
  // The screen is typed a second time by single keys, so firstWait would point to the first pass.
  const std::size_t again = m.keys;
  // The text is split because a hex escape takes in all hex digits that follow it; written
  // together, the 13 would become part of the escape.
  m.key(
      "\x19"
      "13\r");  // Ctrl+Y empties the field before typing
  // Screen 1 has 25 fields. Enter keeps the value shown, so the other 24 come through unchanged.
  for (int field = 1; field < 25; ++field) m.key("\r");
  m.key("\x1b");
  m.run();

  EXPECT_EQ(m.screenAt(again).row(), 7);
  EXPECT_EQ(m.screenAt(again).column(), 26);
  EXPECT_EQ(m.textAt(again, 7, 26, 5), "27,69");
  EXPECT_EQ(m.textAt(again, 13, 26, 6), "12,   ");
  EXPECT_EQ(m.textAt(again, 25, 1, 80),
            " Bitte gewünschte Werte eingeben oder vorgegebene Werte mit ENTER übernehemen ! ");
  // ESC at the check does not undo the edit: the profile in memory has the new value while the
  // file below is untouched.
  EXPECT_EQ(m.state->printerProfile.boldOn.fields, (std::vector<std::string>{"13", "69"}));
  EXPECT_EQ(m.readFile(m.conPath()), Machine::pattern());
  EXPECT_EQ(m.console.snapshot().find_first_not_of(" \n"), std::string::npos);
}

// ESC inside a field blanks that field at its width and the dialog goes on;
// letters are not taken.
TEST(PrinterAdaptation, EscInAFieldBlanksItAndOnlyNumbersAreTaken) {
  Machine m;
  m.state->printerProfile = printing_test::epsonProfile("009");
  m.key("1");
  // ESC also ends the field, so the next key already belongs to the second one.
  m.key("\x1b");   // boldOn, first field
  m.key("\r");     // boldOn, second field kept
  // Typing overwrites from the first position: "27" becomes "97", with a and b dropped.
  m.key("a9b\r");  // boldOff, first field: "9" over "2"
  m.key("\r");
  for (int field = 5; field <= 25; ++field) m.key("\r");
  m.key("j");
  // Screen 2 has 40 fields, each kept with Enter.
  for (int field = 1; field <= 40; ++field) m.key("\r");
  m.key("j");
  m.key("j");
  m.run();

  const auto& profile = m.state->printerProfile;
  EXPECT_EQ(profile.boldOn.fields, (std::vector<std::string>{"  ", "69"}));
  EXPECT_EQ(profile.boldOff.fields, (std::vector<std::string>{"97", "70"}));
  // Bytes 47 to 54 are boldOn followed by boldOff; the blanked field is stored as two blanks.
  EXPECT_EQ(m.readFile(m.conPath()).substr(47, 8), "  699770");
  m.paper.clear();
  printing::sendSequence(*m.state, &PrinterProfile::boldOn);
  // The blanked field still takes its place in the sequence, as a zero byte.
  EXPECT_EQ(m.printed(), bytes({0, 69}));
}

// Codes are typed as the reference values are written: digits, "," to the
// next field. A point beeps and is not taken; a value above 255, which no
// byte holds, is refused with a beep and edited again.
TEST(PrinterAdaptation, CodesAreTypedAsShownAndEachIsOneByte) {
  // A comma or Enter ends a field, and both refuse a value above 255, as the rows with 256 and 999
  // show. A refused field stays open with its text, so these rows empty it with Ctrl+Y before
  // typing again.
  const struct {
    const char* typed;  // into the first user code (fields of 2, 3, 3)
    std::vector<std::string> fields;
    std::vector<int> sent;
    int beeps;
  } cases[] = {
      {"27,33,4\r", {"27", "33 ", "4  "}, {27, 33, 4}, 0},
      {"27,255,0\r", {"27", "255", "0  "}, {27, 255, 0}, 0},
      {"27\r33\r4\r", {"27", "33 ", "4  "}, {27, 33, 4}, 0},
      {"1.5,,\r", {"15", "   ", "   "}, {15, 0, 0}, 1},
      {"27,256\r\x19" "25\r9\r", {"27", "25 ", "9  "}, {27, 25, 9}, 1},
      {"27,999,\x19" "1\r\r", {"27", "1  ", "   "}, {27, 1, 0}, 1},
      {"2 7,a1,\r", {"27", "1  ", "   "}, {27, 1, 0}, 0},  // blanks and letters are not taken
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Machine m;
    m.key("3");  // daisy wheel: screen 1 only
    // These sequences have 16 fields together; with another number of Enters the typed codes would
    // land in the wrong sequence.
    for (int field = 1; field <= 16; ++field) m.key("\r");  // the seven sequences before
    m.key(c.typed);
    for (int field = 1; field <= 6; ++field) m.key("\r");  // user codes 2 and 3
    m.key("j");
    m.key("j");
    m.run();
    const auto& profile = m.state->printerProfile;
    EXPECT_EQ(profile.userCode1.fields, c.fields);
    std::vector<int> sent;
    // Turns each field into the number it stands for; a blank field counts as 0.
    for (const auto& field : profile.userCode1.fields) sent.push_back(frame::codeValue(field));
    EXPECT_EQ(sent, c.sent);
    const auto& events = m.console.events();
    // Tells the two kinds of rejected input apart: a point or too large a value beeps once, while
    // letters and blanks are dropped silently.
    EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), c.beeps);
  }
}

}  // namespace

/*
 * Checks the form directory FormNam.dat, a head of 25 bytes followed by one unit of 25 bytes per
 * form, byte for byte after adding, removing and rewriting entries. The list number is a form's
 * place in the file and shifts when an earlier entry goes; the form number is stored in the unit
 * and stays. Further tests cover the list and the number prompt on the screen, damaged files, the
 * limits of 96 forms and number 999, and disk faults at the steps of a removal. The injected
 * faults and the scripted keys work together: a device error waits for a key, and a script that
 * has run out throws.
 */
#include "storage/form_directory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "form_dialogs/form_choice.h"
#include "frame/text.h"
#include "support/test_machine.h"

namespace storage {
namespace {

using form_dialogs::chooseForm;
using form_dialogs::FormPrompt;
using form_dialogs::listForms;
using frame::cp;
using platform::DosError;
using platform::FileOperation;
using testing_support::TestMachine;
namespace fs = std::filesystem;

// Head and entry units spelled out as they lie on disk.
std::string head(std::string_view counter, std::string_view count) {
  // 3 + 7 + 3 + 12 = 25 bytes: the counter from offset 0, the count from offset 10, blanks
  // elsewhere. The counter is the last form number given out and does not fall on a removal; the
  // count is the number of units that follow.
  return frame::padded(counter, 3) + std::string(7, ' ') + frame::padded(count, 3) + std::string(12, ' ');
}
std::string unit(std::string_view utf8Name, std::string_view code, std::string_view number) {
  // 16 + 5 + 3 + 1 = 25 bytes, as long as the head. The tests rely on this when they cut a
  // directory with substr at multiples of 25.
  return frame::padded(cp(utf8Name), 16) + std::string(code) + frame::padded(number, 3) + " ";
}

struct Directory : ::testing::Test {
  TestMachine machine;
  frame::ProgramState& state = *machine.state;
  Directory() {
    // The colours differ from each other, so a cell drawn in the wrong one shows up in the screen
    // tests.
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    state.dataDrive = 'A';
  }
  std::string onDisk() const { return machine.readFile(machine.dir('A') / "FormNam.dat"); }
  void store(std::string_view bytes) { machine.writeFile(machine.dir('A') / "FormNam.dat", bytes); }
  void addForms(std::initializer_list<const char*> utf8Names) {
    // A failing ASSERT_TRUE leaves only this helper; the calling test runs on with fewer forms.
    for (const char* name : utf8Names) ASSERT_TRUE(addForm(state, state.dataDrive, cp(name)).added()) << name;
  }
};

// The code has exactly five characters. Letters become small, umlauts lose their dots, ß becomes a
// single s, digits stay, anything else turns into x, and x fills up short names: "A 4" gives a, x,
// 4 and then two more x.
TEST(FileCode, FollowsTheCaseAndLetterRules) {
  const std::pair<const char*, const char*> cases[] = {
      {"Rechnung 1990", "rechn"}, {"Ölöfen", "olofe"},   {"A 4", "ax4xx"},
      {"#+- .!", "xxxxx"},        {"Maß", "masxx"},      {"ÄÖÜäöü", "aouao"},
      {"Éclair", "xclai"},        {"ÑÅÇñåç", "xxxxx"},   {"", "xxxxx"},
      {"BEISPIEL 2", "beisp"},    {"12345678", "12345"}, {"ab", "abxxx"},
  };
  for (auto [name, code] : cases) EXPECT_EQ(fileCodeFromName(cp(name)), code) << name;
}

TEST(FileCode, CapitalsWithAccentsAreLoweredLikeTheirSmallLetters) {
  // É Ñ Å Ç become é ñ å ç, which the code then leaves as "x", like é ñ å ç typed directly.
  EXPECT_EQ(frame::lowerCase(cp("É")[0]), cp("é")[0]);
  EXPECT_EQ(frame::lowerCase(cp("Ñ")[0]), cp("ñ")[0]);
  EXPECT_EQ(frame::lowerCase(cp("Å")[0]), cp("å")[0]);
  EXPECT_EQ(frame::lowerCase(cp("Ç")[0]), cp("ç")[0]);
  EXPECT_EQ(fileCodeFromName(cp("ÉÑÅÇé")), fileCodeFromName(cp("éñåçé")));
}

TEST_F(Directory, AddingFormsToAMissingFileWritesTheHeadWithItsBlanksAndOneUnitEach) {
  const NewForm first = addForm(state, state.dataDrive, cp("Rechnung 1990"));
  EXPECT_EQ(first.formNumber, 1);
  EXPECT_EQ(first.listNumber, 1);
  EXPECT_EQ(first.baseName, "rechn1");
  addForms({"Beispiel", "Ölöfen"});

  EXPECT_EQ(onDisk(), head("3", "3") + unit("Rechnung 1990", "rechn", "1") + unit("Beispiel", "beisp", "2") +
                          unit("Ölöfen", "olofe", "3"));
  EXPECT_EQ(machine.entries(machine.dir('A')), std::vector<std::string>{"FormNam.dat"});
  // The 3 is the list number. It equals the form number here only because nothing has been removed
  // yet.
  const DirectoryEntry entry = readEntry(state, state.dataDrive, 3);
  EXPECT_EQ(entry.name, frame::padded(cp("Ölöfen"), 16));
  EXPECT_EQ(entry.fileCode, "olofe");
  EXPECT_EQ(entry.formNumber, 3);
  // The base name is the code with the number appended, without the blanks that pad the number on
  // disk.
  EXPECT_EQ(entry.baseName, "olofe3");
}

TEST_F(Directory, RemovingEntryThreeOfFiveMovesTheLaterOnesUpAndTheCounterIsNeverReused) {
  addForms({"Eins", "Zwei", "Drei", "Vier", "Fünf"});
  EXPECT_TRUE(removeEntry(state, state.dataDrive, 3));

  const std::string afterRemoval = head("5", "4") + unit("Eins", "einsx", "1") + unit("Zwei", "zweix", "2") +
                                   unit("Vier", "vierx", "4") + unit("Fünf", "funfx", "5");
  EXPECT_EQ(onDisk(), afterRemoval);
  // "Vier" has moved up to place 3 but keeps form number 4, and so its base name. Files named
  // after that base name still belong to it.
  EXPECT_EQ(readEntry(state, state.dataDrive, 3).baseName, "vierx4");
  EXPECT_EQ(readEntry(state, state.dataDrive, 4).baseName, "funfx5");
  EXPECT_EQ(machine.entries(machine.dir('A')), std::vector<std::string>{"FormNam.dat"}) << "no temporary file is left";

  // The new form number comes from the counter, 5 + 1 = 6, the list number from the count, 4 + 1 =
  // 5.
  const NewForm next = addForm(state, state.dataDrive, cp("Sechs"));
  EXPECT_EQ(next.formNumber, 6);
  EXPECT_EQ(next.listNumber, 5);
  EXPECT_EQ(next.baseName, "sechs6");
  // substr(25) drops the old head and keeps the four units, which an add must leave as they are.
  EXPECT_EQ(onDisk(), head("6", "5") + afterRemoval.substr(25) + unit("Sechs", "sechs", "6"));
}

TEST_F(Directory, AnAddWhoseWriteOrSwapFailsLeavesTheOldDirectory) {
  addForms({"Eins", "Zwei"});
  const std::string two = onDisk();
  // DosError::other is given up without waiting for a key, so addForm returns and reports the
  // failure.
  for (const auto operation : {FileOperation::write, FileOperation::rename}) {
    machine.dos.injectFault(operation, DosError::other, 1, 0);
    EXPECT_FALSE(addForm(state, state.dataDrive, cp("Drei")).added());
    EXPECT_EQ(onDisk(), two);
  }
  // A disk error waits for a key instead. The script is empty, so the wait throws, which stands
  // for the program ending in the middle of the swap.
  machine.dos.injectFault(FileOperation::rename, DosError::diskError, 1, 0);  // and nobody presses a key
  EXPECT_THROW(addForm(state, state.dataDrive, cp("Drei")), platform::ScriptExhausted);
  EXPECT_EQ(onDisk(), two);

  // The failed attempts have used up no number: the counter on disk still says 2, so this form
  // gets 3.
  const NewForm third = addForm(state, state.dataDrive, cp("Vier"));
  EXPECT_EQ(third.formNumber, 3);
  EXPECT_EQ(onDisk(), head("3", "3") + two.substr(25) + unit("Vier", "vierx", "3"));
}

TEST_F(Directory, RemovingTheOnlyOrTheLastEntryAndNumbersOutsideTheListChangeWhatTheyShould) {
  addForms({"Eins", "Zwei"});
  const std::string both = onDisk();
  // List numbers run from 1 to the count, here 2, so these lie just below, just above and in the
  // negative range.
  for (int outside : {0, 3, -1}) {
    EXPECT_FALSE(removeEntry(state, state.dataDrive, outside));
    EXPECT_EQ(onDisk(), both) << outside;
  }
  EXPECT_TRUE(removeEntry(state, state.dataDrive, 2));
  EXPECT_EQ(onDisk(), head("2", "1") + unit("Eins", "einsx", "1"));
  EXPECT_TRUE(removeEntry(state, state.dataDrive, 1));
  // The last removal leaves a head without units. The counter stays at 2, so the next form would
  // not get an old number again.
  EXPECT_EQ(onDisk(), head("2", "0"));
}

TEST_F(Directory, RewritingAnEntryTakesTheNewNameAndKeepsNumberCountAndCounter) {
  addForms({"Rechnung", "Brief", "Mahnung"});
  // The code is derived afresh from the new name while the form number stays, so the base name
  // changes from brief2 to angeb2.
  EXPECT_TRUE(rewriteEntry(state, state.dataDrive, 2, cp("Angebot"), 2));
  EXPECT_EQ(onDisk(), head("3", "3") + unit("Rechnung", "rechn", "1") + unit("Angebot", "angeb", "2") +
                          unit("Mahnung", "mahnu", "3"));
}

TEST_F(Directory, TheListOfNinetySixFormsFillsRowsOneToTwentyFourExactly) {
  // One form more than the 24 rows of four can show. The directory is stored directly, since
  // addForm stops at 96.
  std::string bytes = head("97", "97");
  for (int number = 1; number <= 97; ++number)
    bytes += unit("Form " + std::to_string(number), "formx", std::to_string(number));
  store(bytes);
  // Left over from an earlier screen; listing the forms must wipe row 25 too.
  machine.state->screen.writeAt(25, 1, "old text");

  EXPECT_EQ(listForms(state, state.dataDrive), 97);

  EXPECT_EQ(machine.row(1), "  1:Form 1            2:Form 2            3:Form 3            4:Form 4          ");
  EXPECT_EQ(machine.row(24), " 93:Form 93          94:Form 94          95:Form 95          96:Form 96         ");
  for (int row = 1; row <= 24; ++row)
    for (int item = 0; item < 4; ++item) {
      // The list runs along the rows: row 24, item 3 gives 23 * 4 + 3 + 1 = 96, in the cell that
      // starts at column 61.
      const int number = (row - 1) * 4 + item + 1;
      const int column = item * 20 + 1;
      const std::string digits = std::to_string(number);
      EXPECT_EQ(machine.text(row, column, 20),
                std::string(3 - digits.size(), ' ') + digits + ":" + frame::padded("Form " + digits, 16));
      // A cell is 20 wide: three digits and the colon in the frame colour, then 16 characters of
      // name in the form text colour.
      EXPECT_EQ(state.screen.at(row, column).foreground, state.colours.frameColour);
      EXPECT_EQ(state.screen.at(row, column + 3).foreground, state.colours.frameColour);
      EXPECT_EQ(state.screen.at(row, column + 4).foreground, state.colours.formText);
      EXPECT_EQ(state.screen.at(row, column + 19).foreground, state.colours.formText);
      EXPECT_EQ(state.screen.at(row, column).background, state.colours.background);
    }
  EXPECT_EQ(machine.row(25), std::string(80, ' ')) << "the 97th form is not shown and row 25 stays free";
}

TEST_F(Directory, AnEmptyOrMissingDirectoryListsNothingAndEveryNumberCancels) {
  // Without forms even 1 lies outside the list, so the prompt ends without a choice instead of
  // asking again.
  for (const char* typed : {"1", "0", "99", "  "}) {
    machine.console.type(typed).pressChar(13);
    const FormPrompt prompt =
        chooseForm(state, state.dataDrive, state, "Nr. des zu ladenden Formulares eingeben ==>", 56);
    EXPECT_FALSE(prompt.chosen) << typed;
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(machine.row(row), std::string(80, ' ')) << row;
  }
  EXPECT_FALSE(machine.fileExists(machine.dir('A') / "FormNam.dat")) << "choosing creates no file";
}

TEST_F(Directory, TheNumberPromptChoosesAListedFormAndCancelsOtherwise) {
  addForms({"Eins", "Zwei", "Drei"});
  // typed is the two-character field as it stands at the end, blanks included; chosen is the
  // expected list number, with 0 for a cancelled prompt.
  struct Case {
    std::vector<platform::Key> keys;
    int chosen;
    std::string typed;
  };
  using platform::Key;
  const Case cases[] = {
      {{Key::character('2'), Key::character(13)}, 2, "2 "},
      {{Key::character(' '), Key::character('3'), Key::character(13)}, 3, " 3"},
      {{Key::character('0'), Key::character('3'), Key::character(13)}, 3, "03"},
      {{Key::character('4'), Key::character(13)}, 0, "4 "},
      {{Key::character('0'), Key::character(13)}, 0, "0 "},
      {{Key::character(13)}, 0, "  "},
      {{Key::character('2'), Key::character(27)}, 0, " "},  // ESC: the field becomes a blank
  };
  for (const auto& c : cases) {
    for (const auto& key : c.keys) machine.console.press(key);
    const FormPrompt prompt =
        chooseForm(state, state.dataDrive, state, "Nr. des zu löschenden Formulares eingeben ==>", 58);
    // The prompt returns no entry when cancelled. It is mapped to 0, which is no list number.
    EXPECT_EQ(prompt.chosen ? prompt.chosen->listNumber : 0, c.chosen) << c.typed;
    EXPECT_EQ(prompt.typed, c.typed);
  }
  // The prompt as the user saw it at the first key wait.
  const auto& shown = machine.console.screensAtKeyWaits().at(0);
  const std::string row25 = shown.rowText(25);
  EXPECT_EQ(row25, "ESC=Abbruch Nr. des zu löschenden Formulares eingeben ==>" + std::string(23, ' '));
  // ESC=Abbruch takes columns 1 to 11 and the prompt text 13 to 57, which puts the input field at
  // 58 and 59. That is why 58 is passed above; the shorter text for loading needs 56. Both parts
  // and the field are drawn with the two colours swapped.
  for (int column : {1, 11, 13, 57, 58, 59}) {
    EXPECT_EQ(shown.at(25, column).foreground, state.colours.background) << column;
    EXPECT_EQ(shown.at(25, column).background, state.colours.formText) << column;
  }
  EXPECT_EQ(shown.at(25, 12).background, state.colours.background) << "the gap stays in normal colours";
  EXPECT_EQ(shown.at(25, 60).background, state.colours.background) << "the field is two characters wide";
  EXPECT_EQ(shown.rowText(1).substr(0, 40), "  1:Eins              2:Zwei            ");
}

TEST_F(Directory, AFileWrittenInCapitalsByAnotherToolIsFoundAndKeepsItsName) {
  // The name differs from the program's own spelling only in case. Adding and removing both
  // replace the directory, and the result must take over the name found on the disk instead of
  // creating a second file.
  machine.writeFile(machine.dir('A') / "FORMNAM.DAT",
                    head("2", "2") + unit("Rechnung", "rechn", "1") + unit("Beispiel", "beisp", "2"));
  EXPECT_EQ(listForms(state, state.dataDrive), 2);
  EXPECT_EQ(readEntry(state, state.dataDrive, 2).baseName, "beisp2");
  addForms({"Brief"});
  EXPECT_TRUE(removeEntry(state, state.dataDrive, 1));
  EXPECT_EQ(machine.entries(machine.dir('A')), std::vector<std::string>{"FORMNAM.DAT"});
  EXPECT_EQ(machine.readFile(machine.dir('A') / "FORMNAM.DAT"),
            head("3", "2") + unit("Beispiel", "beisp", "2") + unit("Brief", "brief", "3"));
}

TEST_F(Directory, DamagedDirectoriesListWhatTheyHoldAndGoOn) {
  const std::string two = unit("Eins", "einsx", "1") + unit("Zwei", "zweix", "2");
  struct Case {
    const char* what;
    std::string bytes;
    int listed;
  };
  // The count is only an upper limit: what is listed is the number of units really there. With a
  // count of 9 and two units, two are listed; a third unit cut to 20 bytes is dropped. A last unit
  // lacking just its closing blank, 49 bytes instead of 50, still counts. A count that is no
  // positive number lists nothing.
  const Case cases[] = {
      {"garbage count", head("2", "x7") + two, 0},
      {"negative count", head("2", "-2") + two, 0},
      {"short head", "2  ", 0},
      {"head only", head("2", "2"), 0},
      {"count larger than the file", head("2", "9") + two, 2},
      {"last unit cut short", head("3", "3") + two + unit("Drei", "dreix", "3").substr(0, 20), 2},
      {"last unit without its blank", head("2", "2") + two.substr(0, 49), 2},
      {"binary noise", std::string("\0\xff\x80\n\r", 5) + std::string(200, '\xaf'), 0},
  };
  for (const auto& c : cases) {
    store(c.bytes);
    EXPECT_EQ(listForms(state, state.dataDrive), c.listed) << c.what;
    // Whatever is counted as listed must also be readable as an entry with a base name.
    for (int number = 1; number <= c.listed; ++number)
      EXPECT_FALSE(readEntry(state, state.dataDrive, number).baseName.empty()) << c.what;
  }
}

TEST_F(Directory, AddingToADamagedDirectoryNeitherLeavesHolesNorReusesListedNumbers) {
  // The head is wrong twice over: counter 0 although number 7 is in use, and count 9 although two
  // units follow. Trusting it would give number 1 again and list number 10. The new form gets 7 +
  // 1 = 8 and place 3, and the head is put right on writing.
  store(head("0", "9") + unit("Eins", "einsx", "1") + unit("Zwei", "zweix", "7"));
  const NewForm added = addForm(state, state.dataDrive, cp("Drei"));
  EXPECT_EQ(added.formNumber, 8);
  EXPECT_EQ(added.listNumber, 3);
  EXPECT_EQ(onDisk(),
            head("8", "3") + unit("Eins", "einsx", "1") + unit("Zwei", "zweix", "7") + unit("Drei", "dreix", "8"));
}

TEST_F(Directory, AnEntryCannotNameAFileOutsideTheDrive) {
  // Code and number together read "../../x". The base name ends before the first character that
  // may not stand in it, so nothing is left.
  store(head("1", "1") + frame::padded("Boese", 16) + "../../x" + " ");
  EXPECT_EQ(readEntry(state, state.dataDrive, 1).baseName, "");
  // Here "ab/cd1" is cut at the slash, and the number behind it goes too.
  store(head("1", "1") + frame::padded("Boese", 16) + "ab/cd1 " + "  ");
  EXPECT_EQ(readEntry(state, state.dataDrive, 1).baseName, "ab");
}

TEST_F(Directory, AFullDirectoryTakesNoFurtherForm) {
  // The count of 96 is what refuses the form; the counter is still far from 999. 96 is also what
  // the screen list can hold.
  std::string bytes = head("96", "96");
  for (int number = 1; number <= 96; ++number) bytes += unit("Form", "formx", std::to_string(number));
  store(bytes);
  EXPECT_FALSE(addForm(state, state.dataDrive, cp("Noch eins")).added());
  EXPECT_EQ(onDisk(), bytes);
}

// Past 999 the lowest number comes back that neither a listed form nor a
// file on the drive (five-character code, the number, any extension)
// bears; the counter stays at 999.
TEST_F(Directory, AtTheCounter999TheLowestFreeNumberIsTaken) {
  const std::string listed = unit("Eins", "einsx", "1") + unit("Zwei", "zweix", "2") + unit("Letzte", "letzt", "999");
  store(head("999", "3") + listed);
  // Numbers 1 and 2 are listed. abcde3 and RECHN4 bear 3 and 4, whatever their extension or case,
  // and angeb6 bears 6 without any extension. ab5 and abcdef5 do not count, since their codes have
  // two and six characters, so 5 is the lowest free number.
  for (const char* file : {"abcde3.TXT", "RECHN4.pch", "angeb6", "ab5.TXT", "abcdef5.DAT"})
    machine.writeFile(machine.dir('A') / file, "");

  const NewForm added = addForm(state, state.dataDrive, cp("Neu"));

  EXPECT_EQ(added.formNumber, 5);
  EXPECT_EQ(added.listNumber, 4);
  EXPECT_EQ(added.baseName, "neuxx5");
  EXPECT_EQ(onDisk(), head("999", "4") + listed + unit("Neu", "neuxx", "5"));
}

TEST_F(Directory, WhenEveryNumberIsBorneNoFormIsAdded) {
  const std::string bytes = head("999", "1") + unit("Letzte", "letzt", "999");
  store(bytes);
  // These files bear 1 to 998 and the listed form bears 999, which leaves nothing to give out.
  for (int number = 1; number < 999; ++number)
    machine.writeFile(machine.dir('A') / ("formx" + std::to_string(number) + ".TXT"), "");
  EXPECT_FALSE(addForm(state, state.dataDrive, cp("Noch eins")).added()) << "form numbers have three digits";
  EXPECT_EQ(onDisk(), bytes);
}

// A failure at any step of removing an entry: the step is skipped (ignore
// class), retried after a key (device class), or the program stops there
// (device class and nobody presses a key). The directory on disk is always
// the old or the new one, complete.
enum class Reaction { skipped, retried, stopped };

struct Fault {
  FileOperation operation;
  int after;  // calls of the operation that still work
  // Whether a FormNam.$$$ from an interrupted earlier run lies on the drive before the removal
  // starts.
  bool staleTemporary;
};

class RemoveEntryFaults : public ::testing::TestWithParam<std::tuple<Fault, Reaction>> {};

TEST_P(RemoveEntryFaults, LeaveEitherTheOldOrTheNewDirectory) {
  const auto [fault, reaction] = GetParam();
  TestMachine machine;
  auto& state = *machine.state;
  state.dataDrive = 'B';
  for (const char* name : {"Eins", "Zwei", "Drei", "Vier", "Fünf"})
    ASSERT_TRUE(addForm(state, state.dataDrive, cp(name)).added());
  const fs::path file = machine.dir('B') / "FormNam.dat";
  const std::string before = machine.readFile(file);
  // Entry 2 occupies bytes 50 to 74: the piece from 25 is entry 1, the piece from 75 entries 3 to
  // 5. The count falls to 4, the counter stays at 5.
  const std::string after = head("5", "4") + before.substr(25, 25) + before.substr(75);
  // 400 bytes are more than the 125 of the new directory, so writing over the old file without
  // emptying it would leave a tail of z.
  if (fault.staleTemporary) machine.writeFile(machine.dir('B') / "FormNam.$$$", std::string(400, 'z'));

  const DosError error = reaction == Reaction::skipped ? DosError::other : DosError::diskError;
  // Injected after the five forms are added, so that the calls let through are counted from the
  // start of the removal.
  machine.dos.injectFault(fault.operation, error, 1, fault.after);
  // One key answers the one wait; the step is then tried again and works.
  if (reaction == Reaction::retried) machine.console.type(" ");
  if (reaction == Reaction::stopped) {
    EXPECT_THROW((void)removeEntry(state, state.dataDrive, 2), platform::ScriptExhausted);
  } else {
    // A skipped step makes the removal report failure; a retried one is a full success.
    EXPECT_EQ(removeEntry(state, state.dataDrive, 2), reaction == Reaction::retried);
  }

  const std::string onDisk = machine.readFile(file);
  EXPECT_TRUE(onDisk == before || onDisk == after) << "partial directory: " << onDisk;
  // A stop comes before the swap, which is the last step.
  EXPECT_EQ(onDisk, reaction == Reaction::retried ? after : before);

  // Whatever was left behind, the next removal works and cleans up.
  if (onDisk == before) {
    EXPECT_TRUE(removeEntry(state, state.dataDrive, 2));
  }
  EXPECT_EQ(machine.readFile(file), after);
  // The temporary file must be gone as well, whether it was stale or came from the stopped
  // attempt.
  EXPECT_EQ(machine.entries(machine.dir('B')), std::vector<std::string>{"FormNam.dat"});
}

std::string faultName(const ::testing::TestParamInfo<std::tuple<Fault, Reaction>>& param) {
  const auto& [fault, reaction] = param.param;
  // Indexed by the value of the enumerator, so the order must follow FileOperation, as the next
  // array follows Reaction.
  const char* operations[] = {"open", "read", "write", "remove", "rename", "freeSpace", "list"};
  const char* reactions[] = {"skipped", "retried", "stopped"};
  // Test names must be unique within the suite. The number tells the three open faults apart and
  // the middle part the two write faults, as in write0_staleTemporary_retried.
  return std::string(operations[static_cast<int>(fault.operation)]) + std::to_string(fault.after) +
         (fault.staleTemporary ? "_staleTemporary_" : "_") + reactions[static_cast<int>(reaction)];
}

// Eight faults by three reactions make 24 tests. The numbers follow the order in which removeEntry
// opens files: if it opens one more or one fewer, they have to be adjusted, or a fault hits
// another step or none.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, RemoveEntryFaults,
    ::testing::Combine(::testing::Values(Fault{FileOperation::open, 0, false},  // asking the length
                                         Fault{FileOperation::open, 1, false},  // reading
                                         Fault{FileOperation::read, 0, false},
                                         Fault{FileOperation::remove, 0, true},  // the stale temporary file
                                         Fault{FileOperation::open, 2, false},   // writing the new directory
                                         Fault{FileOperation::write, 0, false}, Fault{FileOperation::write, 0, true},
                                         Fault{FileOperation::rename, 0, false}),
                       ::testing::Values(Reaction::skipped, Reaction::retried, Reaction::stopped)),
    faultName);

}  // namespace
}  // namespace storage

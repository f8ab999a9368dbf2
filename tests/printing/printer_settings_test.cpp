/*
 * Runs the printer settings dialog against a scripted console and checks which questions it asks,
 * what it shows and what it leaves in the form header. A test builds a Machine, may alter its
 * header, queues keys and then calls settings(), which works through the script in one call. The
 * console keeps the screen of each key wait, and the Machine helpers pick out the waits at which a
 * question began. The table of geometry cases covers the page grid; the single tests cover texts,
 * refused answers, repeated rounds, odd stored values and leaving early.
 */
#include "printing/printer_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/page_geometry.h"
#include "printing/profile_fixture.h"
#include "support/header_option_names.h"
#include "support/test_machine.h"

namespace {

using frame::FormHeader;

// Its helpers have a fixed order: answer() first, then settings(), and only then the screen
// lookups, since a screen exists only for a key wait that has taken place. The two colours are set
// to different values so that inverse and normal text can be told apart.
struct Machine : testing_support::TestMachine {
  explicit Machine(const std::string& printerType = "009") {
    state->printerProfile = printing_test::epsonProfile(printerType);
    state->colours.background = 1;
    state->colours.formText = 14;
  }
  // Each answer is typed and ended with Enter; then the final key. The
  // line editor waits once per key, so an answer's first key wait is the
  // screen of its question.
  void answer(const std::vector<std::string>& answers, const std::string& finalKey = "j") {
    for (const auto& text : answers) {
      // The count of keys typed so far is the index of the next key wait. With answers "297" and
      // "", the questions start at waits 0 and 4 and the final question at 5, because each Enter
      // counts as a key too.
      questionWaits.push_back(keysTyped);
      console.type(text + "\r");
      keysTyped += text.size() + 1;
    }
    // The final question is recorded like the others, so one call adds one entry more than it has
    // answers. A second call goes on counting from here and scripts another round.
    questionWaits.push_back(keysTyped);
    console.type(finalKey);
    keysTyped += finalKey.size();
  }
  // The index counts questions as asked, so a question that is asked again takes a further index.
  // An index beyond the recorded questions throws instead of reading past the end.
  const platform::Screen& questionScreen(std::size_t question) const {
    return console.screensAtKeyWaits().at(questionWaits.at(question));
  }
  // The row of the cursor as each answer begins: the question being asked.
  std::vector<int> askedRows() const {
    std::vector<int> rows;
    for (std::size_t i = 0; i < questionWaits.size(); ++i) rows.push_back(questionScreen(i).row());
    return rows;
  }
  std::string textAt(std::size_t question, int row, int column, int length) const {
    // The length counts screen cells, which hold one byte each in code page 437; the converted
    // text can be longer in bytes where it has umlauts.
    return platform::fromCp437(questionScreen(question).bytes(row, column, length));
  }
  // The dialog over this machine's form header.
  frame::DialogResult settings(printing::PrinterSettingsMode mode) {
    return printing::printerSettings(*state, state->header, *state, mode);
  }
  std::vector<std::size_t> questionWaits;
  std::size_t keysTyped = 0;
};

// One run of the dialog: the header before it, the answers typed, and the rows and header values
// expected after it. An empty answer is just Enter and takes over the proposed value, so the list
// needs one entry for each question before the final one.
struct GeometryCase {
  const char* name;
  const char* printerType;
  printing::PrinterSettingsMode mode;
  std::function<void(FormHeader&)> stored;
  std::vector<std::string> answers;
  std::vector<int> askedRows;  // the final question waits on row 25
  int columns, rows, inches, spacing;
  frame::Pitch pitch;
};

// GoogleTest finds this overload through the parameter's namespace and uses it to name a failing
// case, instead of dumping the bytes of the struct.
void PrintTo(const GeometryCase& geometryCase, std::ostream* out) { *out << geometryCase.name; }

class PrinterSettingsGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(PrinterSettingsGeometry, AsksItsQuestionsAndWorksOutThePageGrid) {
  const auto& c = GetParam();
  Machine machine(c.printerType);
  auto& header = machine.state->header;
  // This must come before the dialog runs, because the stored values are what it proposes or
  // keeps.
  c.stored(header);
  machine.answer(c.answers);
  EXPECT_EQ(machine.settings(c.mode), frame::DialogResult::done);

  // The rows show a question that was left out, added or asked twice; the check for left-over keys
  // shows a script longer than the dialog.
  EXPECT_EQ(machine.askedRows(), c.askedRows);
  EXPECT_EQ(machine.console.keysLeft(), 0u);
  EXPECT_EQ(header.columnsPerRow, c.columns);
  // Rows are the paper height divided by the line spacing, rounded to the nearest whole: 297 mm at
  // 12/72 inch is 70.16, so 70, while 210 mm is 49.6, so 50. In the change cases the stored grid
  // stays, even when the spacing is altered to 24.
  EXPECT_EQ(header.rowsPerPage, c.rows);
  // Whole inches, rounded: 297 mm is 11.69 and gives 12, 210 mm is 8.27 and gives 8.
  EXPECT_EQ(frame::paperHeightInches(header.paperHeightMm), c.inches);
  EXPECT_EQ(header.lineSpacing72, c.spacing);
  EXPECT_EQ(header.pitch, c.pitch);
}

// Row 14, the pitch question, is missing here: at widths of 170 and 210 mm it is not asked and the
// pitch becomes pica, even if elite was stored. At 148 mm it is asked, which gives the longer list
// below.
const std::vector<int> kWideDotMatrixRows = {6, 7, 9, 10, 11, 12, 13, 16, 21, 25};
const std::vector<int> kNarrowDotMatrixRows = {6, 7, 9, 10, 11, 12, 13, 14, 16, 21, 25};
auto keepDefaults = [](FormHeader&) {};
// A new form starts with height and width in rows 6 and 7. A change starts at row 9 and does not
// ask the pitch either, even for paper 148 mm wide.
constexpr auto kNewForm = printing::PrinterSettingsMode::newForm, kChange = printing::PrinterSettingsMode::change;
constexpr auto kPica = frame::Pitch::pica, kElite = frame::Pitch::elite;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterSettingsGeometry,
    ::testing::Values(
        GeometryCase{"A4SingleSheet", "009", kNewForm, keepDefaults,
                     {"297", "", "", "", "", "", "", "", ""}, kWideDotMatrixRows, 77, 70, 12, 12, kPica},
        GeometryCase{"A4Continuous", "009", kNewForm, keepDefaults,
                     {"", "", "", "", "", "", "", "", ""}, kWideDotMatrixRows, 77, 72, 12, 12, kPica},
        GeometryCase{"A5Across", "024", kNewForm, keepDefaults,
                     {"210", "", "", "", "", "", "", "", ""}, kWideDotMatrixRows, 77, 50, 8, 12, kPica},
        GeometryCase{"A5UprightPica", "009", kNewForm, keepDefaults,
                     {"", "148", "", "", "", "", "", "", "", ""}, kNarrowDotMatrixRows, 56, 72, 12, 12, kPica},
        GeometryCase{"A5UprightElite", "009", kNewForm, keepDefaults,
                     {"210", "148", "", "", "", "", "", "e", "", ""}, kNarrowDotMatrixRows, 67, 66, 8, 9, kElite},
        GeometryCase{"WidePaperIsAlwaysPica", "009", kNewForm, [](FormHeader& h) { h.pitch = frame::Pitch::elite; },
                     {"", "170", "", "", "", "", "", "", ""}, kWideDotMatrixRows, 64, 72, 12, 12, kPica},
        GeometryCase{"DaisyWheel", "TRD", kNewForm, keepDefaults,
                     {"", "", "", "", "", ""}, {6, 7, 9, 10, 12, 21, 25}, 77, 72, 12, 12, kPica},
        GeometryCase{"ChangingKeepsThePageGrid", "009", kChange,
                     [](FormHeader& h) { h.rowsPerPage = 40; h.columnsPerRow = 50; h.paperWidthMm = 148; },
                     {"", "", "", "", "", "24", ""}, {9, 10, 11, 12, 13, 16, 21, 25}, 50, 40, 12, 24, kPica},
        GeometryCase{"ChangingKeepsTheSpacingProposal", "009", kChange, [](FormHeader& h) { h.lineSpacing72 = 10; },
                     {"", "", "", "", "", "", ""}, {9, 10, 11, 12, 13, 16, 21, 25}, 77, 99, 12, 10, kPica}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST(PrinterSettings, ScreenQuestionsAndHints) {
  Machine machine;
  // The width of 148 brings up the pitch question, so that all ten questions appear. The other
  // answers are empty, which leaves the proposals on the screen for comparison.
  machine.answer({"", "148", "", "", "", "", "", "", "", ""});
  machine.settings(kNewForm);

  EXPECT_EQ(machine.textAt(0, 1, 71, 10), "INSERT:AUS");
  EXPECT_EQ(machine.textAt(0, 1, 21, 39), "D R U C K E R E I N S T E L L U N G E N");
  EXPECT_EQ(machine.textAt(0, 3, 21, 39), "Bitte  gewünschte  Werte  eingeben oder");
  EXPECT_EQ(machine.textAt(0, 4, 21, 39), "vorgegebene Werte mit ENTER übernehemen");
  const auto& first = machine.questionScreen(0);
  EXPECT_EQ(first.at(1, 21).foreground, 1);  // inverse: background colour on form text
  EXPECT_EQ(first.at(6, 11).foreground, 14);
  EXPECT_EQ(first.at(25, 1).foreground, 1);

  // The column is both where the cursor waits and where the proposed value starts. In the spacing
  // question that value lies inside the question text: the text starts at column 11 and 28
  // characters precede the "12", hence column 39.
  struct Expected {
    int row;
    std::string question;
    int column;
    std::string field;
    std::string hint;  // row 25 as a whole, trailing blanks dropped
  };
  const Expected questions[] = {
      {6, "Papierhöhe   (in mm) : ", 35, "305",
       "Mit Lineal messen, oder Einzelblatt DIN A4=297 DIN A5=210  Endlos DIN A4=305"},
      {7, "Papierbreite (in mm) : ", 35, "210", "             Bitte mit Lineal messen, oder DIN A4=210   DIN A5=148"},
      {9, "Einzelblatt oder Traktor-Endlospapier  ? E oder T eingeben : ", 72, "E", ""},
      {10, "Vor Druckbeginn Drucker initialisieren ? J oder N eingeben : ", 72, "J",
       "       Bei J wird Drucker vor Druckbeginn in Grundstellung zurückgesetzt"},
      {11, "Papierendefühler abschalten            ? J oder N eingeben : ", 72, "N",
       "       Bei J  Ausdruck bis zur letzten Zeile auch bei Einzelblatt möglich"},
      {12, "Nach Ausdruck Blattvorschub ausführen  ? J oder N eingeben : ", 72, "N", ""},
      {13, "Schriftart beim Ausdruck  (DRAFT/NLQ)  ? D oder N eingeben : ", 72, "D", ""},
      {14, "Schriftgröße beim Ausdruck (PICA/ELITE)  P oder E eingeben : ", 72, "P", ""},
      {16, "Zeilenabstand (n/72\")     : 12/72\" =1/6\", Normalvorschub bei PICA", 39, "12",
       "Vorgegebener Wert entspricht Standarteinstellung, individueller Abstand möglich"},
      {21, "Papier zurücktransportieren                  Zeilenanzahl : ", 72, "0",
       "   Nur bei wenigen Druckern möglich. Druckkopf erreicht so auch erste Zeile."},
  };
  for (std::size_t wait = 0; wait < std::size(questions); ++wait) {
    const auto& q = questions[wait];
    const auto& screen = machine.questionScreen(wait);
    // The length is taken after conversion to code page 437, since an umlaut fills one cell on the
    // screen but may take several bytes in the source text.
    EXPECT_EQ(machine.textAt(wait, q.row, 11, static_cast<int>(platform::toCp437(q.question).size())), q.question);
    EXPECT_EQ(screen.column(), q.column) << q.question;
    EXPECT_EQ(machine.textAt(wait, q.row, q.column, static_cast<int>(q.field.size())), q.field);
    std::string row25 = screen.rowText(25);
    // On a blank row the search returns npos, and adding 1 wraps it to 0, so the whole row is
    // erased and equals the empty hint.
    row25.erase(row25.find_last_not_of(' ') + 1);
    EXPECT_EQ(row25, q.hint) << q.question;
  }
  const auto finalWait = std::size(questions);
  EXPECT_EQ(machine.textAt(finalWait, 25, 1, 80),
            std::string(21, ' ') + "Alle Angaben richtig ?   j/n eingeben" + std::string(22, ' '));
}

// Numbers are typed over the proposal, so "79 " and "0  " carry blanks that overwrite its
// remaining digits. 79 and 306 are refused as heights, 0 and 211 as widths, 0 and 86 as spacings,
// and a letter in a number is refused as well.
TEST(PrinterSettings, InvalidAnswersAreAskedAgainAtTheSamePlace) {
  Machine machine;
  // clang-format off
  machine.answer({"79 ", "306", "297",      // height
                  "0  ", "211", "148",      // width
                  "x", "t", "", "", "", "",  // feed, then init, sensor, form feed, quality
                  "q", "p",                 // pitch
                  "0 ", "86", "1x", "10",   // spacing
                  "a", " "});               // a blank feeds back 0 lines
  // clang-format on
  machine.state->header.reverseFeedLines = 5;
  // The stored 5 set just above matters: with 0 in the header, the 0 expected below could not be
  // told from an answer that was ignored.
  machine.settings(kNewForm);

  EXPECT_EQ(machine.askedRows(),
            (std::vector<int>{6, 6, 6, 7, 7, 7, 9, 9, 10, 11, 12, 13, 14, 14, 16, 16, 16, 16, 21, 21, 25}));
  // Indexes 2, 7 and 17 are the last askings of height, feed and spacing. The cursor has to be
  // back at the start of the field after a refusal.
  EXPECT_EQ(machine.questionScreen(2).column(), 35);
  EXPECT_EQ(machine.questionScreen(7).column(), 72);
  EXPECT_EQ(machine.questionScreen(17).column(), 39);
  const auto& header = machine.state->header;
  EXPECT_EQ(header.paperHeightMm, 297);
  EXPECT_EQ(header.paperWidthMm, 148);
  EXPECT_EQ(header.feedMode, frame::FeedMode::tractor);
  EXPECT_EQ(header.lineSpacing72, 10);
  EXPECT_EQ(header.reverseFeedLines, 0);
  EXPECT_EQ(header.rowsPerPage, 84);  // 297 mm at 10/72 inch: 84.19
  EXPECT_EQ(header.columnsPerRow, 56);
}

TEST(PrinterSettings, SpacingRemarkIsBlankedAfterAnotherAnswer) {
  Machine machine;
  machine.answer({"210", "148", "", "", "", "", "", "e", "10", ""});
  machine.settings(kNewForm);
  // Question 8 is the spacing, question 9 the reverse feed.
  EXPECT_EQ(machine.textAt(8, 16, 39, 41), " 9/72\" =1/8\", Normalvorschub bei ELITE   ");
  // The remark belongs to the proposed spacing only. After "10" the value and its unit take 6
  // cells, and the other 35 of the 41 compared must be blank. The screen of the next question is
  // used because the row changes once the answer is entered.
  EXPECT_EQ(machine.textAt(9, 16, 39, 41), "10/72\"" + std::string(35, ' '));
  EXPECT_EQ(machine.state->header.rowsPerPage, 60);  // 210 mm at 10/72 inch: 59.53
}

TEST(PrinterSettings, NoAtTheEndAsksAgainWithTheNewValues) {
  Machine machine;
  machine.answer({"210", "148", "t", "n", "j", "j", "n", "e", "10", "3"}, "N");
  // The "x" shows that the final question does not insist on "j": here it ends the dialog as done,
  // while the "N" before it started a new round.
  machine.answer({"", "", "", "", "", "", "", "", "", ""}, "x");
  EXPECT_EQ(machine.settings(kNewForm), frame::DialogResult::done);

  // Ten answers and the final question make 11 waits a round, so the second round starts at index
  // 11. The test stops here if the count is off, as the lookups below rely on it.
  ASSERT_EQ(machine.askedRows().size(), 22u);
  const std::pair<int, std::string> proposals[] = {{6, "210"}, {7, "148"}, {9, "T"},  {10, "N"},  {11, "J"},
                                                   {12, "J"},  {13, "N"},  {14, "E"}, {16, " 9"}, {21, "3"}};
  for (std::size_t i = 0; i < std::size(proposals); ++i) {
    const auto& [row, text] = proposals[i];
    // Height and width have their fields at column 35, the spacing at 39 and the remaining
    // questions at 72.
    const int column = row <= 7 ? 35 : row == 16 ? 39 : 72;
    EXPECT_EQ(machine.textAt(11 + i, row, column, static_cast<int>(text.size())), text) << row;
  }
  const auto& header = machine.state->header;
  EXPECT_EQ(header.lineSpacing72, 9);  // the spacing follows the pitch again
  EXPECT_EQ(header.rowsPerPage, 66);
  EXPECT_EQ(header.feedMode, frame::FeedMode::tractor);
  EXPECT_EQ(header.paperEndSensorOff, frame::YesNo::yes);
  EXPECT_EQ(header.reverseFeedLines, 3);
}

// A stored character that names no choice (an odd file) is proposed as it
// is: taken over it is refused, unless it is a choice's letter in lower
// case. The choices that are not asked keep theirs.
TEST(PrinterSettings, OddStoredChoicesAreProposedAsStored) {
  using frame::HeaderOption, frame::FeedMode, frame::YesNo, frame::PrintQuality, frame::Pitch;
  // This printer type is not asked about the sensor, quality or pitch (rows 11, 13 and 14), so
  // their odd values have to survive the dialog.
  Machine machine("TRD");
  auto& header = machine.state->header;
  header.feedMode = HeaderOption<FeedMode>::unknown('?');
  header.initPrinter = HeaderOption<YesNo>::unknown('n');
  header.formFeedAfter = HeaderOption<YesNo>::unknown('\0');
  header.paperEndSensorOff = HeaderOption<YesNo>::unknown('j');
  header.printQuality = HeaderOption<PrintQuality>::unknown(' ');
  header.pitch = HeaderOption<Pitch>::unknown('-');
  header.paperWidthMm = 148;  // wide paper would be set to pica
  // In order: Enter on "?" is refused and "t" accepted, Enter on "n" is taken as no, Enter on the
  // zero byte and then "x" are refused, "j" is accepted, and the last Enter keeps the reverse
  // feed.
  machine.answer({"", "t", "", "", "x", "j", ""});
  EXPECT_EQ(machine.settings(kChange), frame::DialogResult::done);

  EXPECT_EQ(machine.askedRows(), (std::vector<int>{9, 9, 10, 12, 12, 12, 21, 25}));
  EXPECT_EQ(machine.textAt(0, 9, 72, 1), "?");
  EXPECT_EQ(machine.textAt(2, 10, 72, 1), "n");
  // Compared as a raw byte, so that the conversion to text has no say in how a zero byte looks.
  EXPECT_EQ(machine.questionScreen(3).bytes(12, 72, 1), std::string(1, '\0'));
  EXPECT_EQ(header.feedMode, FeedMode::tractor);
  EXPECT_EQ(header.initPrinter, YesNo::no);
  EXPECT_EQ(header.formFeedAfter, YesNo::yes);
  // Still the unknown "j" and not yes: a lower-case letter becomes a real choice only when its
  // question is answered, as happened to initPrinter.
  EXPECT_EQ(header.paperEndSensorOff, HeaderOption<YesNo>::unknown('j'));
  EXPECT_EQ(header.printQuality, HeaderOption<PrintQuality>::unknown(' '));
  EXPECT_EQ(header.pitch, HeaderOption<Pitch>::unknown('-'));
}

// A question asked after the ESC, or the final question, would wait for a
// key that the script does not have.
TEST(PrinterSettings, EscapeLeavesAtOnceKeepingWhatWasAnswered) {
  Machine designing;
  // The keys are queued directly because answer() would add a final key. The ESC meets the width
  // question, when the height has already gone into the header.
  designing.console.type("297\r\x1b");
  EXPECT_EQ(designing.settings(kNewForm), frame::DialogResult::cancelled);
  EXPECT_EQ(designing.state->header.paperHeightMm, 297);

  Machine changing;
  // Five Enters pass rows 9 to 13, so "55" is typed into the spacing field. The ESC comes before
  // its Enter, and the stored 12 stays.
  changing.console.type("t\r\r\r\r\r55\x1b");
  EXPECT_EQ(changing.settings(kChange), frame::DialogResult::cancelled);
  EXPECT_EQ(changing.state->header.feedMode, frame::FeedMode::tractor);
  EXPECT_EQ(changing.state->header.lineSpacing72, 12);
}

}  // namespace

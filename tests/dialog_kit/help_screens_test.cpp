/*
 * Shows the help pages on a headless machine and checks their text, columns and colours. A run
 * sets the colours, queues one key per page and calls a help function; each page is then read from
 * the screen recorded at its key wait. The fields printed on the pages are also cut out and passed
 * through the fill-in's own recognition and formula code, so the help cannot teach a syntax that
 * the program treats differently.
 */
#include "dialog_kit/help_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "filling/field_kinds.h"
#include "filling/numbers.h"
#include "platform/cp437.h"
#include "support/test_machine.h"

namespace {

using platform::Key;
using testing_support::TestMachine;
namespace scan = platform::scancode;

const frame::ColourScheme kColours{1, 14, 15, 7, 3, 0};
// Several members are equal here, so this scheme cannot tell which member coloured a cell.
// kColours, with six different values, is the one for that.
const frame::ColourScheme kMonochrome{0, 7, 15, 7, 7, 0};

// m comes before state because the reference is taken from it. The keys have to be queued before a
// help function is called.
struct HelpRun {
  TestMachine m;
  frame::ProgramState& state = *m.state;
  explicit HelpRun(const frame::ColourScheme& colours = kColours) { state.colours = colours; }
  // Page n counts from 0 and is the screen at key wait n, which fits because a page waits for
  // exactly one key. A page that was not shown makes at() throw.
  const platform::Screen& page(std::size_t n) const { return m.console.screensAtKeyWaits().at(n); }
  std::size_t pages() const { return m.console.screensAtKeyWaits().size(); }
};

// Removes trailing blanks only. Leading blanks stay, because the tests compare column positions
// through them; a blank row becomes an empty string.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void expectFrame(const platform::Screen& page, const frame::ColourScheme& c) {
  EXPECT_EQ(trimmed(page.rowText(25)), "  W E I T E R = eine Taste drücken !");
  // First, middle and last column: the bar has to cover the whole row, not just its text. It is
  // inverse, with the page background as its text colour.
  for (int column : {1, 40, 80}) {
    EXPECT_EQ(page.at(25, column).foreground, c.background) << column;
    EXPECT_EQ(page.at(25, column).background, c.formText) << column;
  }
  EXPECT_EQ(page.at(1, 1).background, c.background);
}

// Any key, ESC and function keys included, turns to the next page; after
// the last one the help ends and nothing of the script is left unread.
TEST(HelpScreens, EachKeyTurnsOnePageUntilTheLastEnds) {
  // One entry in firstRows per page, so its size is also the expected number of pages and of keys
  // read.
  struct Case {
    const char* name;
    void (*show)(frame::Machine&);
    std::vector<std::string> firstRows;
  };
  const Case cases[] = {
      {"fill",
       dialog_kit::showFillHelp,
       {"           F2 = DATUM, Eintrag des aktuellen Tagesdatum's", "Druckersteuerzeichen :"}},
      {"design",
       dialog_kit::showDesignHelp,
       {"           F2 = DATUM Erzeugung eines Datumfeldes",
        "Syntax zum Entwurf von Eingabefeldern:", "Druckersteuerzeichen :"}},
  };
  for (const auto& c : cases) {
    HelpRun run;
    // Four keys in all. The fill help reads two and leaves F10 and q; the design help reads three
    // and leaves q.
    run.m.console.press(Key::character(27)).pressScan(scan::f1).press(Key::scan(scan::f10));
    run.m.console.press(Key::character('q'));  // left for the caller
    c.show(run.state);
    ASSERT_EQ(run.pages(), c.firstRows.size()) << c.name;
    // 4 - 2 = 2 for the fill help, 4 - 3 = 1 for the design help. A page that swallowed a second
    // key would lower the count.
    EXPECT_EQ(run.m.console.keysLeft(), 4 - c.firstRows.size()) << c.name;
    for (std::size_t n = 0; n < c.firstRows.size(); ++n) {
      // The control code page begins with an empty row, so its heading is looked up in row 2.
      const int textRow = c.firstRows[n] == "Druckersteuerzeichen :" ? 2 : 1;
      EXPECT_EQ(trimmed(run.page(n).rowText(textRow)), c.firstRows[n]) << c.name << " page " << n;
      expectFrame(run.page(n), kColours);
    }
    // The caller gets a cleared screen in formText on background.
    for (int row : {1, 12, 25}) EXPECT_EQ(trimmed(run.m.row(row)), "") << c.name;
    EXPECT_EQ(run.m.console.screen().at(25, 1).background, kColours.background);
    // This is the colour that further output will use, not the colour of a cell; a caller can
    // write on without setting it.
    EXPECT_EQ(run.m.console.screen().foreground(), kColours.formText);
  }
}

TEST(HelpScreens, KeyPagesAlignTheirEqualSignsInColumn15) {
  HelpRun run;
  run.m.console.type("xx");
  dialog_kit::showFillHelp(run.state);
  const auto& fill = run.page(0);
  // The rows listed are those that start a key's entry. The rows between them continue a text and
  // have no equal sign to check.
  for (int row : {1, 2, 4, 5, 6, 7, 8, 15, 20, 23}) EXPECT_EQ(fill.bytes(row, 15, 1), "=") << row;
  EXPECT_EQ(trimmed(fill.rowText(24)), "                zur Verfügung gestellt bzw. nach ESC");

  HelpRun design;
  design.m.console.type("xxx");
  dialog_kit::showDesignHelp(design.state);
  const auto& keys = design.page(0);
  for (int row : {1, 4, 7, 8, 9, 11, 13, 14, 20}) EXPECT_EQ(keys.bytes(row, 15, 1), "=") << row;
  EXPECT_EQ(trimmed(keys.rowText(9)), "           F8 = Grafik ╣╫╒ Um Anschluß an Linien zu erreichen F8 wiederholt");
  // The designer always overwrites: it has no Insert key to teach.
  for (int row = 21; row <= 24; ++row) EXPECT_EQ(trimmed(keys.rowText(row)), "") << row;
}

TEST(HelpScreens, FieldSyntaxExampleExpandsTabsAndLinesUpTheFieldMarks) {
  HelpRun run;
  run.m.console.type("x");
  dialog_kit::showFieldSyntaxHelp(run.state);
  ASSERT_EQ(run.pages(), 1u);
  const auto& page = run.page(0);
  // 33 blanks and the 16 characters of "+ Versandkosten " put the opening mark in column 50, the
  // column checked for rows 20 to 23 below.
  EXPECT_EQ(trimmed(page.rowText(20)), std::string(33, ' ') + "+ Versandkosten »#g              ,  «");
  // The literal is split where the colour changes: the first part fills columns 1 to 32. The
  // second adds 17 characters before its mark, which again lands in column 50.
  EXPECT_EQ(trimmed(page.rowText(21)),
            "   B E I S P I E L !            "
            "   Summe         »#D°A+B+g        ,  «");
  for (int row = 20; row <= 23; ++row) EXPECT_EQ(page.bytes(row, 50, 1), "\xAF") << row;  // »
  // The title is in headerText, the sum from column 33 in formText.
  EXPECT_EQ(page.at(21, 4).foreground, kColours.headerText);
  // Column 36 is the S of "Summe", behind three blanks that start in column 33; column 4 above is
  // the B of the title.
  EXPECT_EQ(page.at(21, 36).foreground, kColours.formText);
  EXPECT_EQ(page.at(21, 36).background, kColours.background);
  EXPECT_EQ(trimmed(page.rowText(6)), "");
  EXPECT_EQ(trimmed(page.rowText(17)), "»#a « │ »                              « │ »#b    ,  « │  »#A°a*b ,  «");
  EXPECT_EQ(trimmed(page.rowText(23)), "   RECHNUNGSFORMULAR               Endbetrag     »°D+E            ,  «");
}

// The fields a help page shows, row by row: template (CP437) and column.
struct ShownField {
  int row;
  int column;
  std::string fieldTemplate;
};
// Works on the CP437 bytes, where one byte is one column; in UTF-8 the marks and line characters
// would shift the positions. Row 25 is left out because it holds the key bar. "»#a «" at the start
// of a row gives column 1 and the template "#a ", without the marks.
std::vector<ShownField> fieldsOn(const platform::Screen& page) {
  std::vector<ShownField> fields;
  for (int row = 1; row <= 24; ++row) {
    const std::string bytes = page.bytes(row, 1, 80);
    for (std::size_t start = bytes.find('\xAF'); start != std::string::npos; start = bytes.find('\xAF', start + 1)) {
      const std::size_t end = bytes.find('\xAE', start + 1);
      // An opening mark without a closing one is no field, and no later mark in the row can be
      // closed either.
      if (end == std::string::npos) break;
      fields.push_back({row, static_cast<int>(start) + 1, bytes.substr(start + 1, end - start - 1)});
    }
  }
  return fields;
}

// Builds the smallest entry field that recogniseKinds needs here. The length is the number of
// CP437 bytes between the marks.
filling::FieldKinds kindsOf(const std::string& fieldTemplate) {
  filling::EntryField field;
  field.fieldTemplate = fieldTemplate;
  field.fieldText = fieldTemplate;  // an entry shows its template before it is typed over
  field.fieldLength = static_cast<int>(fieldTemplate.size());
  return filling::recogniseKinds(field);
}

// Every field any help page shows is one the fill-in treats as the page
// says. A "#" that names neither a repeat number nor a transfer letter
// makes a field whose entry is blanked on every visit: a plain field is
// written without it.
TEST(HelpScreens, EveryFieldShownIsOneTheFillInTreatsAsTaught) {
  HelpRun design;
  design.m.console.type("xxx");
  dialog_kit::showDesignHelp(design.state);
  HelpRun fill;
  fill.m.console.type("xx");
  dialog_kit::showFillHelp(fill.state);
  // The pointers lead into the screens recorded by design and fill, so both runs have to stay
  // alive. They are collected after both helps have ended, when no further screen is recorded.
  std::vector<const platform::Screen*> pages;
  for (std::size_t n = 0; n < design.pages(); ++n) pages.push_back(&design.page(n));
  for (std::size_t n = 0; n < fill.pages(); ++n) pages.push_back(&fill.page(n));
  std::size_t shown = 0;
  for (const auto* page : pages) {
    for (const auto& field : fieldsOn(*page)) {
      ++shown;
      const auto kinds = kindsOf(field.fieldTemplate);
      // Read as an implication: a field with "#" must be a repeat or a transfer field. Fields
      // without "#" pass.
      EXPECT_TRUE(!kinds.hashField || kinds.repeat || kinds.transfer)
          << "row " << field.row << " column " << field.column << ": " << platform::fromCp437(field.fieldTemplate);
    }
  }
  // Without this the loop would also pass if no field were found at all.
  EXPECT_GT(shown, 0u);

  // The syntax rows, each against the kind its text names.
  struct Taught {
    int row;
    bool plain, numeric, repeat, transfer, formula, shortDate;
  };
  // Row on the syntax page, then the flags in the order of the struct. Kinds may combine: row 10
  // is numeric and repeat, row 11 numeric and transfer, row 12 numeric and formula.
  const Taught taught[] = {
      {3, true, false, false, false, false, false},   {4, true, false, false, false, false, false},
      {5, false, false, true, false, false, false},   {7, false, true, false, false, false, false},
      {8, false, true, false, false, false, false},   {10, false, true, true, false, false, false},
      {11, false, true, false, true, false, false},   {12, false, true, false, false, true, false},
      {13, false, false, false, false, false, true},
  };
  // The syntax page is the second of the three design pages.
  const auto syntax = fieldsOn(design.page(1));
  for (const auto& t : taught) {
    // Takes the first field of the row. The assertion has to come before the iterator is used,
    // since a row without a field gives end().
    const auto field = std::find_if(syntax.begin(), syntax.end(), [&](const ShownField& f) { return f.row == t.row; });
    ASSERT_NE(field, syntax.end()) << t.row;
    const auto kinds = kindsOf(field->fieldTemplate);
    // The long date has no column in the table, but it still has to be ruled out before a field
    // counts as plain.
    const bool plain = !kinds.hashField && !kinds.numeric && !kinds.formula && !kinds.shortDate && !kinds.longDate;
    EXPECT_EQ(plain, t.plain) << t.row;
    EXPECT_EQ(kinds.numeric, t.numeric) << t.row;
    EXPECT_EQ(kinds.repeat, t.repeat) << t.row;
    EXPECT_EQ(kinds.transfer, t.transfer) << t.row;
    EXPECT_EQ(kinds.formula, t.formula) << t.row;
    EXPECT_EQ(kinds.shortDate, t.shortDate) << t.row;
  }
  // The default-text field shows its text where an entry starts.
  const auto withText = std::find_if(syntax.begin(), syntax.end(), [](const ShownField& f) { return f.row == 4; });
  // Row 4 is in the table above, so its presence has already been asserted. The text must start
  // directly behind the opening mark.
  EXPECT_EQ(withText->fieldTemplate.substr(0, 5), "Text ");

  // The invoice example computed as a fill-in pass computes it: 2 × 50 and
  // 1 × 0 plus no shipping is 100 net, the VAT row adds 19 %.
  frame::FieldValues values;
  // What a user would enter, by transfer letter. Every letter the example uses for an entry needs
  // a value here, because at() throws for one that is missing.
  const std::map<char, std::string> typed = {{'a', "2"}, {'b', "50"}, {'c', "1"}, {'d', "0"}, {'g', "0"}};
  std::vector<std::string> results;
  // The order matters: fieldsOn goes row by row from left to right, so amounts and subtotals are
  // stored before a later formula reads them.
  for (const auto& field : syntax) {
    // The fields above row 17 are syntax samples and do not belong to the invoice.
    if (field.row < 17) continue;
    const auto kinds = kindsOf(field.fieldTemplate);
    if (!kinds.formula) {
      // The letter follows the "#", so "#a " gives 'a'. transferIndex counts from 1, the array
      // from 0.
      if (kinds.transfer) values.transferValues[kinds.transferIndex - 1] = typed.at(field.fieldTemplate[1]);
      continue;
    }
    const std::string result = filling::numberText(filling::formulaValue(field.fieldTemplate, values));
    // A formula can feed later ones: A from "#A°a*b" is needed in "#D°A+B+g". The last row has no
    // letter, so its result is only collected.
    if (kinds.transfer) values.transferValues[kinds.transferIndex - 1] = result;
    results.push_back(result);
  }
  // In order: 2 * 50, 1 * 0, the sum 100 + 0 + 0, 19 % of 100, and 100 + 19.
  EXPECT_EQ(results, (std::vector<std::string>{"100", "0", "100", "19", "119"}));
}

TEST(HelpScreens, ControlCodePageShowsTheMarkerCharactersAsGlyphs) {
  HelpRun run;
  run.m.console.type("x");
  dialog_kit::showControlCodeHelp(run.state);
  const auto& page = run.page(0);
  // Row and the raw byte expected at its end. Rows 6 and 7 carry 3 before 2, so the markers do not
  // simply count upwards.
  const std::pair<int, char> ends[] = {{5, 1}, {6, 3}, {7, 2}, {16, 4}, {17, 5}, {18, 6}};
  for (const auto& [row, marker] : ends) {
    const std::string bytes = page.bytes(row, 1, 80);
    // With the trailing blanks gone, the length is the column of the last character, hence the - 1
    // for the index.
    const auto last = trimmed(bytes).size();
    EXPECT_EQ(bytes[last - 1], marker) << row;
  }
  EXPECT_EQ(trimmed(page.rowText(17)), "INDIVIDUELLES Steuerzeichen Nr.2,  Aufruf mit ALT 2,  Bildschirmzeichen ♣");
  EXPECT_EQ(trimmed(page.rowText(21)), "(Menüpunkt 9 des Startmenü's) fest .");
  // Shown, never sent: the help prints nothing.
  EXPECT_TRUE(run.m.printed().empty());
}

TEST(HelpScreens, MonochromeSchemeColoursThePages) {
  HelpRun run(kMonochrome);
  run.m.console.type("xx");
  dialog_kit::showFillHelp(run.state);
  // Both pages are checked, since each one draws its own bar and text; a colour fixed in one of
  // them would show up here.
  for (std::size_t n = 0; n < 2; ++n) {
    expectFrame(run.page(n), kMonochrome);
    EXPECT_EQ(run.page(n).at(2, 1).foreground, kMonochrome.formText);
  }
}

}  // namespace

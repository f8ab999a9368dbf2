#include "filling/fill_in.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fill_machine.h"
#include "frame/text.h"
#include "sample_invoice.h"
#include "storage/form_files.h"
#include "storage/sample_forms.h"
#include "support/screen_picture.h"
#include "support/write_faults.h"

namespace filling {
namespace {

using namespace fill_machine;

// Three pages of 30 rows: two fields on each page, the first and last rows
// of pages 1 and 2 holding fields.
std::vector<DesignRow> threePageDesign() {
  return {{1, 1, "    »aaaa«"}, {1, 30, std::string(9, ' ') + "»bbbb«"},
          {2, 1, "  »cccc«"},   {2, 30, std::string(49, ' ') + "»dddd«"},
          {3, 2, "»eeee«"},     {3, 5, std::string(19, ' ') + "»ffff«"}};
}

struct WalkCase {
  const char* name;
  std::vector<Key> keys;
  std::vector<std::string> expectedVisits;
};

TEST(FillIn, KeysMoveBetweenFieldsAndPages) {
  const WalkCase cases[] = {
      {"Enter walks every field to the end-of-form menu",
       {enter, enter, enter, enter, enter, enter, escape, yes},
       {"1:1:5", "1:30:10", "2:1:3", "2:30:50", "3:2:1", "3:5:20"}},
      {"up in the first field of page 1 stays there", {up, escape, yes}, {"1:1:5", "1:1:5"}},
      {"up in the first field of page 2 reaches the last row of page 1",
       {enter, enter, up, escape, yes},
       {"1:1:5", "1:30:10", "2:1:3", "1:30:10"}},
      {"PgUp on page 1 goes to its first field", {enter, pageUp, escape, yes}, {"1:1:5", "1:30:10", "1:1:5"}},
      {"PgUp on page 3 goes to the last field of page 2",
       {pageDown, pageDown, enter, pageUp, escape, yes},
       {"1:1:5", "2:1:3", "3:2:1", "3:5:20", "2:30:50"}},
      {"Ctrl+PgUp from row 30 column 50 of page 2 reaches the first field",
       {enter, enter, enter, ctrlPageUp, escape, yes},
       {"1:1:5", "1:30:10", "2:1:3", "2:30:50", "1:1:5"}},
      {"PgDn on the last page restarts at its first field",
       {pageDown, pageDown, enter, pageDown, escape, yes},
       {"1:1:5", "2:1:3", "3:2:1", "3:5:20", "3:2:1"}},
      {"Ctrl+PgDn goes to the end of the form", {ctrlPageDown, escape, yes}, {"1:1:5"}},
  };
  for (const auto& walk : cases) {
    SCOPED_TRACE(walk.name);
    FillMachine m;
    m.makeForm(3, 30, 77, threePageDesign());
    m.press(walk.keys);
    m.run();
    EXPECT_EQ(m.visits(), walk.expectedVisits);
  }
}

}  // namespace
}  // namespace filling

namespace filling {
namespace {

TEST(FillIn, TheViewWindowKeepsTheFieldRowNearTheMiddle) {
  struct Case {
    int rowsPerPage;
    int fieldRow;
    int viewLine;
  } cases[] = {{10, 10, 10}, {99, 5, 5}, {99, 50, 10}, {99, 95, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rowsPerPage) + " rows, field in row " + std::to_string(c.fieldRow));
    FillMachine m;
    m.makeForm(1, c.rowsPerPage, 77, {{1, c.fieldRow, "»....«"}});
    m.press({escape, yes});
    m.run();
    const auto& atEdit = m.machine.console.screensAtKeyWaits().at(0);
    EXPECT_EQ(atEdit.row(), 3 + c.viewLine);
    EXPECT_EQ(trimmed(atEdit.rowText(3 + c.viewLine).substr(0, 2)), std::to_string(c.fieldRow));
    EXPECT_EQ(textAt(atEdit, 3 + c.viewLine, 4, 6), "»....«");
  }
}

TEST(FillIn, EnterKeepsTheEditAndEscAnsweredNoDropsIt) {
  FillMachine m;
  m.makeForm(1, 5, 40, {{1, 1, "Name »abcdef« Ort »uvwxyz«"}, {1, 3, "Zeile ohne Ende »rest"}});
  m.machine.console.type("Müller").press(enter);  // overwrites from the field's start
  m.machine.console.type("QQ").press(escape).press(no);
  m.machine.console.press(Key::scan(scan::end)).type("!").press(enter);
  m.press({escape, yes});  // leaves from the end-of-form menu
  m.run();
  EXPECT_EQ(m.entryRow(1, 1, 26), "Name »Müller« Ort »uvwxyz«");
  // A field without an end mark stops before the row's last column, as in
  // the record and the print.
  EXPECT_EQ(m.entryRow(1, 3, 40), "Zeile ohne Ende »rest" + std::string(17, ' ') + "! ");
  EXPECT_EQ(m.waitsShowing("wirklich abbrechen ? mit j/n bestätigen "), 2);
}

TEST(FillIn, MacroKeysWriteTheirTextIntoTheField) {
  FillMachine m;
  const std::string sixty = std::string(50, 'x') + "0123456789";
  m.makeForm(1, 3, 77, {{1, 1, "»" + sixty + "«"}, {1, 2, "»kurz«"}});
  m.state.header.macroText[0] = std::string(49, 'M') + "E";
  m.state.header.macroText[5] = frame::padded(cp("Köln"), 50);
  m.press({Key::scan(scan::f5), Key::character('z'), Key::scan(scan::f10), escape, yes});
  m.run();
  // 50 characters replaced, the last ten of the field as stored.
  EXPECT_EQ(m.entryRow(1, 1, 62), "»" + std::string(49, 'M') + "E0123456789«");
  // The typed "z" was dropped by F10; only four characters fit.
  EXPECT_EQ(m.entryRow(1, 2, 6), "»Köln«");
  // The end-of-form menu already shows the macro text, in form-text colour.
  const auto& waits = m.machine.console.screensAtKeyWaits();
  const auto menuShown = testing_support::firstShowing(waits, 23, "SPACE:");
  ASSERT_TRUE(menuShown);
  const auto& atMenu = waits[*menuShown];
  EXPECT_EQ(textAt(atMenu, 5, 4, 6), "»Köln«");
  EXPECT_EQ(atMenu.at(5, 5).foreground, 7);
}

TEST(FillIn, DateDialogWaitsForOneOrTwo) {
  FillMachine m;
  m.makeForm(1, 3, 77, {{1, 1, "»" + std::string(20, '-') + "«"}, {1, 2, "»" + std::string(20, '-') + "«"}});
  m.machine.console.setDate({15, 3, 1989});
  m.machine.console.type("abc");
  m.press({Key::scan(scan::f2), Key::character('x'), Key::character('3'), enter, Key::character('1')});
  m.press({Key::scan(scan::f2), Key::character('2')});
  m.press({escape, yes});
  m.run();
  // Padded to the field, so no template text is left behind.
  EXPECT_EQ(m.entryRow(1, 1, 22), "» 15.03.89           «");
  EXPECT_EQ(m.entryRow(1, 2, 22), "» 15. März 1989      «");
  const auto& waits = m.machine.console.screensAtKeyWaits();
  const auto dialogShown = testing_support::firstShowing(waits, 25, "Darstellung Datum :");
  ASSERT_TRUE(dialogShown);
  const auto& dialog = waits[*dialogShown];
  EXPECT_EQ(dialog.rowText(25),
            "Darstellung Datum :  zB. 1. 15.03.89 / 2. 15. März 1989  1 oder 2 eingeben !" + std::string(4, ' '));
  EXPECT_EQ(dialog.at(25, 26).foreground, 14);  // "1." in frame colour
  EXPECT_EQ(dialog.at(25, 58).foreground, 26);  // the request blinks
  // Each of "x", "3" and Enter left the dialog standing.
  for (std::size_t wait = *dialogShown + 1; wait <= *dialogShown + 3; ++wait)
    EXPECT_EQ(waits.at(wait).rowText(25), dialog.rowText(25));
}

TEST(FillIn, RecordDialogKeepsThePageEntriesAndRestartsOnPageOne) {
  FillMachine m;
  m.makeForm(2, 4, 40, {{1, 2, "    »aaaa«"}, {2, 3, "»bbbb«"}});
  m.press({pageDown});
  m.machine.console.type("Neu");
  m.press({Key::scan(scan::f4), enter, escape});  // no record found: a key ends the dialog
  m.press({pageDown, escape, yes});
  m.run();
  // After the dialog the walk is back at the first field of page 1.
  const auto visited = m.visits();
  ASSERT_GE(visited.size(), 2u);
  EXPECT_EQ(visited[visited.size() - 2], "1:2:5");
  EXPECT_EQ(m.entryRow(2, 3, 6), "»Neub«");
  // The wait after the key that ended the dialog.
  const auto& waits = m.machine.console.screensAtKeyWaits();
  const auto dialogEnds = testing_support::firstShowing(waits, 25, "Bitte drücken Sie eine Taste !");
  ASSERT_TRUE(dialogEnds);
  const auto& backOnPageOne = waits.at(*dialogEnds + 1);
  EXPECT_EQ(backOnPageOne.rowText(23).substr(0, 8), "F1=HILFE");
  EXPECT_EQ(textAt(backOnPageOne, 5, 4, 10), "    »aaaa«");
}

TEST(FillIn, EntriesThatCouldNotBeStoredOnAPageChangeStayOnScreen) {
  for (const auto& fault : testing_support::kWriteFaults) {
    SCOPED_TRACE(fault.name);
    FillMachine m;
    m.makeForm(2, 4, 40, {{1, 2, "    »aaaa«"}, {2, 3, "»bbbb«"}});
    m.machine.console.type("Neu");
    m.press({pageDown});
    // The work files take four pages first; the fifth write is this page's.
    testing_support::failNextWrite(m.machine.dos, m.machine.console, fault, 4);
    m.press({Key::character(' '), escape, yes});  // the warning's key, then leave
    m.run();
    const auto& waits = m.machine.console.screensAtKeyWaits();
    const auto warning = std::find_if(waits.begin(), waits.end(), [](const platform::Screen& screen) {
      return textAt(screen, 25, 1, 57) == "Daten konnten nicht gespeichert werden !  Taste drücken !";
    });
    ASSERT_NE(warning, waits.end());
    // The page and its entries stay on the screen with the warning; the walk
    // then goes on, and the end of the page stores them on its own try.
    EXPECT_EQ(warning->rowText(2).substr(0, 10), "Seite:  1 ");
    EXPECT_EQ(textAt(*warning, 5, 4, 10), "    »Neua«");
    EXPECT_EQ(m.entryRow(1, 2, 10), "    »Neua«");
  }
}

// Repeat and transfer fields, a formula over the transfer value.
std::vector<DesignRow> handedOnDesign() {
  return {{1, 1, "Name  »#1        «"},
          {1, 2, "Kopie »#1        «"},
          {1, 3, "Menge »#a    ,  «"},
          {1, 4, "Summe »°a+a  ,  «"}};
}

TEST(FillIn, ALoadedRecordWalkedWithEnterAndOverwrittenStaysAsItWas) {
  FillMachine m;
  m.makeForm(1, 4, 40, handedOnDesign());
  m.machine.console.type("Müller").press(enter).press(enter);
  m.machine.console.pressChar(25).type("3").press(enter).press(enter);  // Ctrl+Y blanks the "0"
  m.machine.console.type("2").type("A").press(enter);                   // saved as "A"
  m.press({escape, yes});
  m.run();
  const std::string saved = m.machine.readFile(m.machine.dir('C') / "probe.PCH");
  ASSERT_NE(saved.find(cp("Müller")), std::string::npos);

  // A new fill-in: nothing handed on yet; the record is loaded in the first field.
  m.press({Key::scan(scan::f4)});
  m.machine.console.type("A").press(enter).press(enter);
  m.press({enter, enter, enter, enter});
  m.machine.console.type("1");
  m.press({escape, yes});
  m.run();

  const auto& atMenu = m.machine.console.screensAtKeyWaits().back();
  EXPECT_EQ(textAt(atMenu, 4, 4, 18), "Name  »Müller    «");
  EXPECT_EQ(textAt(atMenu, 5, 4, 18), "Kopie »Müller    «");
  EXPECT_EQ(textAt(atMenu, 6, 4, 17), "Menge »     3.00«");
  EXPECT_EQ(textAt(atMenu, 7, 4, 17), "Summe »     6.00«");
  EXPECT_EQ(m.machine.readFile(m.machine.dir('C') / "probe.PCH"), saved);
  EXPECT_EQ(m.waitsShowing("Datensatz überschrieben !"), 0) << "shown during a pause, not at a key";
  const auto& pauses = m.machine.console.screensAtPauses();
  EXPECT_TRUE(std::any_of(pauses.begin(), pauses.end(), [](const platform::Screen& screen) {
    return screen.rowText(25).rfind("Datensatz überschrieben !", 0) == 0;
  }));
}

TEST(FillIn, LoadingARecordHandsOnTheFirstFieldOfEachNumberAndLetter) {
  FillMachine m;
  m.makeForm(1, 4, 40, handedOnDesign());
  m.machine.console.type("Müller").press(enter).pressChar(25).type("Meier").press(enter);
  m.machine.console.pressChar(25).type("4").press(enter).press(enter);
  m.machine.console.type("2").type("B").press(enter);
  m.press({escape, yes});
  m.run();
  m.press({Key::scan(scan::f4)});
  m.machine.console.type("B").press(enter).press(enter);
  m.press({enter, enter, enter, enter, escape, yes});
  m.run();
  // The record holds "Meier" in the second field; the first field of the
  // number hands its own value on, and the sum reads the loaded amount.
  const auto& atMenu = m.machine.console.screensAtKeyWaits().at(m.machine.console.screensAtKeyWaits().size() - 2);
  ASSERT_EQ(textAt(atMenu, 23, 1, 6), "SPACE:");
  EXPECT_EQ(textAt(atMenu, 4, 4, 18), "Name  »Müller    «");
  EXPECT_EQ(textAt(atMenu, 5, 4, 18), "Kopie »Müller    «");
  EXPECT_EQ(textAt(atMenu, 6, 4, 17), "Menge »     4.00«");
  EXPECT_EQ(textAt(atMenu, 7, 4, 17), "Summe »     8.00«");
}

TEST(FillIn, OnlyAnEscInTheEndOfFormMenuAsksAboutLeaving) {
  FillMachine m;
  m.makeForm(1, 2, 20, {{1, 1, "»ab«"}});
  m.press({enter, escape, no});  // the menu left with ESC, "n": on with page 1
  m.press({enter, enter});       // the menu left with Enter: no question
  m.press({escape, yes});        // ESC in the field
  m.run();
  EXPECT_EQ(m.visits(), (std::vector<std::string>{"1:1:1", "1:1:1", "1:1:1"}));
  EXPECT_EQ(m.waitsShowing("SPACE:", 23), 2);
  EXPECT_EQ(m.waitsShowing("wirklich abbrechen"), 2);
}

TEST(FillIn, AFormWithoutFieldsRunsToTheEndOfFormMenu) {
  FillMachine m;
  m.makeForm(3, 5, 20, {{2, 1, "nur Text"}});
  m.press({escape, yes});
  m.run();
  ASSERT_EQ(m.machine.console.screensAtKeyWaits().size(), 2u);
  EXPECT_EQ(m.machine.console.screensAtKeyWaits()[0].rowText(23).substr(0, 6), "SPACE:");
  EXPECT_EQ(m.machine.console.screensAtKeyWaits()[0].rowText(2).substr(0, 36), "Seite:  3 von insgesamt  3  Seite(n)");
}

}  // namespace
}  // namespace filling

namespace filling {
namespace {

// The shipped invoice: each line amount is quantity times unit price, then
// the net sum, 19 % VAT of it and the total, each rounded to the cent with
// an exact half going away from zero (1.5 x 19.99 = 29.985 gives 29.99;
// 19 % of 67.50 = 12.825 gives 12.83).
TEST(FillIn, TheSampleInvoiceComputesLineAmountsNetVatAndTotalToTheCent) {
  const struct {
    const char* name;
    std::map<std::string, std::string> typed;
    std::vector<std::string> lines;  // the three line amounts
    std::string net, vat, total;
  } cases[] = {
      {"1.5 x 19.99 and 4 x 9.38",
       {{kQuantity1, "1.5"}, {kPrice1, "19,99"}, {kQuantity2, "4"}, {kPrice2, "9.38"}},
       {"29.99", "37.52", ""},
       "67.51", "12.83", "80.34"},
      {"2 x 33.75", {{kQuantity1, "2"}, {kPrice1, "33.75"}}, {"67.50", "", ""}, "67.50", "12.83", "80.33"},
      {"1.5 x 19.99 and 3 x 0.33",
       {{kQuantity1, "1.5"}, {kPrice1, "19.99"}, {kQuantity2, "3"}, {kPrice2, "0.33"}},
       {"29.99", "0.99", ""},
       "30.98", "5.89", "36.87"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillMachine m;
    SampleInvoice invoice(m);
    m.press(invoice.walk(c.typed));
    m.press({escape, yes});  // from the end-of-form menu
    m.run();
    // A zero shows as an empty field: the templates end with a blank.
    EXPECT_EQ((std::vector<std::string>{invoice.entry(kLine1), invoice.entry(kLine2), invoice.entry(kLine3)}),
              c.lines);
    EXPECT_EQ(invoice.entry(kNet), c.net);
    EXPECT_EQ(invoice.entry(kVat), c.vat);
    EXPECT_EQ(invoice.entry(kTotal), c.total);
  }
}

}  // namespace
}  // namespace filling

namespace filling {
namespace {

TEST(FillIn, HelpAndMacroDialogsReturnToTheFillInScreen) {
  FillMachine m;
  m.makeForm(1, 3, 20, {{1, 1, "»ab«"}, {1, 2, " »cd«"}});
  m.machine.console.type("X");
  m.press({Key::scan(scan::f1), Key::character(' '), Key::character(' ')});  // two help pages
  m.machine.console.type("Y");
  m.press({Key::scan(scan::f3), escape});  // the macro dialog left at once
  m.press({enter});                        // the menu left with Enter: no question
  m.press({escape, yes});
  m.run();
  EXPECT_EQ(m.visits(), (std::vector<std::string>{"1:1:1", "1:1:2", "1:2:2", "1:2:3", "1:1:1"}));
  const auto& waits = m.machine.console.screensAtKeyWaits();
  // After the help's last page, the second field on a full fill-in screen.
  const auto lastHelpPage = testing_support::firstShowing(waits, 2, "Druckersteuerzeichen :");
  ASSERT_TRUE(lastHelpPage);
  const auto& afterHelp = waits.at(*lastHelpPage + 1);
  EXPECT_EQ(textAt(afterHelp, 1, 1, 13), "Formularname:");
  EXPECT_EQ(textAt(afterHelp, 4, 1, 7), " 1║»Xb«");
  EXPECT_EQ(textAt(afterHelp, 23, 1, 8), "F1=HILFE");
  EXPECT_EQ(m.waitsShowing("wirklich abbrechen"), 1);
  EXPECT_EQ(m.entryText(1, 2, 1, 5), " »Yd«");
}

}  // namespace
}  // namespace filling

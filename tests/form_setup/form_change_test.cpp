/*
 * Drives changeForm with scripted key presses and checks the screens it showed, the state it left
 * and the files on drive A. Each test queues its keys first and then makes the call, because the
 * dialogs take them from that queue while changeForm runs. A keysLeft of 0 afterwards proves that
 * the dialogs used up the whole script, so a question added to or removed from a dialog means
 * changing the scripts here as well. Covered are the warning for existing records, the direct way
 * to the form, the complete change with its renamed files, and leaving by ESC.
 */
#include "form_setup/form_change.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "form_dialogs/form_management_fixture.h"
#include "frame/text.h"
#include "program/start_menu.h"
#include "storage/form_files.h"
#include "storage/form_header.h"

namespace form_setup {
namespace {

using frame::padded;
using storage_test::kEnter;

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlY = 25;  // blanks the field being edited

using FormChangeTest = storage_test::FormManagementTest;

TEST_F(FormChangeTest, AFormWithRecordsShowsTheWarningBeforeItIsChanged) {
  giveRecords("rechn1", 1, 60);
  keys().pressChar('a');
  chooseNumber("1");
  keys().pressChar(' ');                                // the warning
  keys().pressChar('x').pressChar('0').pressChar('2');  // only 1 and 2 count
  ASSERT_TRUE(changeForm(state()));
  EXPECT_EQ(keys().keysLeft(), 0u);

  const auto* warning = screenShowing(25, 1, "  W E I T E R = eine Taste drücken !");
  ASSERT_NE(warning, nullptr);
  std::string doubleLine = "     ";
  // "═" takes several bytes in UTF-8, so the line is appended piece by piece; std::string(69, c)
  // could repeat just a single char.
  for (int i = 0; i < 69; ++i) doubleLine += "═";
  const std::map<int, std::string> expected = {
      {2, "     Sie haben bereits zu diesem Formular einen Datensatz abgespeichert !"},
      {3, doubleLine},
      {5, "  Veränderungen der Eintragsfelder können die Struktur der Datei und somit die"},
      {6, "  Zuordnung der  Datensätze zu den  entsprechenden Eintragsfeldern zerstören !"},
      {8, "  Trotzdem können Sie  Veränderungen am  Formular  vornehmen wenn Sie folgende"},
      {9, "  Punkte beachten :"},
      {11, "  1. Eintragsfelder nicht vertauschen"},
      {13, "  2. Anzahl der Eintragsfelder darf nicht verändert werden"},
      {15, "  3. Gesamtlänge aller Eintragsfelder darf nur um max. 10 % vergrößert werden"},
      {17, "  4. Eintragsfelder dürfen ohne Einschränkungen verkürzt werden"},
      {19, "  5. Eintragsfelder dürfen ohne Einschränkungen verschoben werden"},
      {21, "  6. Texte, Vorgabetexte, Feldangaben sowie Steuerzeichen dürfen ohne"},
      {22, "     Einschränkungen verändert werden"},
  };
  // Rows missing from the map must be blank. For such a row find_last_not_of returns npos, npos +
  // 1 wraps to 0, and substr(0, 0) gives the empty text expected; other rows lose just their
  // trailing blanks.
  for (int row = 1; row <= 24; ++row) {
    const std::string text = expected.contains(row) ? expected.at(row) : "";
    const std::string shown = warning->rowText(row);
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), text) << "row " << row;
  }
  // Column 80 lies well past the end of the text, so this shows that the bar reaches the edge of
  // the screen.
  EXPECT_EQ(warning->at(25, 80).foreground, 1);  // an inverse bar
  EXPECT_EQ(warning->at(25, 80).background, 7);

  const auto* choice = screenShowing(25, 1, "1. kompletter Änderunslauf");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->rowText(25), "1. kompletter Änderunslauf         2. direkt zum Formular   (1 oder 2 eingeben) ");
  // Points 1 to 6 of the warning stood in rows 11 to 22 and must be gone once the choice is shown.
  for (int row = 11; row <= 24; ++row) EXPECT_EQ(choice->rowText(row), std::string(80, ' ')) << row;

  // "2" goes straight to page 1 of the design.
  frame::PageBuffer page1;
  EXPECT_TRUE(storage::readPage(state().files, storage::pageGridOf(state().header), "A:rechn1.TXT", 1, page1));
  EXPECT_EQ(state().pageBuffer, page1);
  // Without this, the comparison above would also pass if both pages were blank.
  EXPECT_NE(state().pageBuffer, frame::PageBuffer{});
  EXPECT_EQ(state().currentPage, 1);
}

TEST_F(FormChangeTest, AFormWithoutRecordsGoesStraightToTheChoice) {
  keys().pressChar('a');
  chooseNumber("2");
  keys().pressChar('2');
  ASSERT_TRUE(changeForm(state()));
  EXPECT_EQ(keys().keysLeft(), 0u);
  EXPECT_EQ(screenShowing(25, 1, "  W E I T E R"), nullptr);
  EXPECT_EQ(state().formBaseName, "beisp2");
}

TEST_F(FormChangeTest, ACompleteChangeRenamesTheFilesAndKeepsTheRecords) {
  giveRecords("rechn1", 3, 77);
  // Contents are read before the change, since the old names no longer exist afterwards.
  const std::string layout = fileOnA("rechn1.TXT");
  const std::string header = fileOnA("rechn1.DAT");
  const std::string records = fileOnA("rechn1.PCH");
  writeOnA("rechn1.ERE", "BT-1 = Rechnungs-Nr.:\r\n");  // the e-invoice profile follows its form

  keys().pressChar('a');
  chooseNumber("1");
  keys().pressChar(' ');  // the warning
  keys().pressChar('1');
  // Form dialog: a new name, the kind as it is, confirmed.
  keys().pressChar(kCtrlY).type("Angebot").pressChar(kEnter);
  keys().pressChar(kEnter).pressChar('j');
  // Printer settings: tractor paper, the rest as it is.
  keys().type("T").pressChar(kEnter);
  // T answered the first of seven questions; six times Enter keeps the proposals of the others.
  for (int question = 0; question < 6; ++question) keys().pressChar(kEnter);
  keys().pressChar('j');
  // Macro keys as they are.
  for (int field = 0; field < 12; ++field) keys().pressChar(kEnter);
  keys().pressChar('j');
  ASSERT_TRUE(changeForm(state()));
  EXPECT_EQ(keys().keysLeft(), 0u);

  EXPECT_FALSE(existsOnA("rechn1.TXT") || existsOnA("rechn1.DAT") || existsOnA("rechn1.PCH") ||
               existsOnA("rechn1.ERE"));
  EXPECT_EQ(fileOnA("angeb1.ERE"), "BT-1 = Rechnungs-Nr.:\r\n");
  EXPECT_EQ(fileOnA("angeb1.TXT"), layout);
  EXPECT_EQ(fileOnA("angeb1.PCH"), records);
  // Starting from the old header and altering two fields makes the block comparison below fail if
  // the change disturbs another field of the block.
  frame::FormHeader expected = storage::parseHeaderBlock(header);
  expected.formName = padded("Angebot", 16);
  expected.feedMode = frame::FeedMode::tractor;
  const std::string changed = fileOnA("angeb1.DAT");
  EXPECT_EQ(changed.substr(0, 500), storage::buildHeaderBlock(expected));
  EXPECT_EQ(changed.substr(489, 9), "77       ");  // fixed while records exist
  // What follows the 500-byte header block has to be carried over untouched.
  EXPECT_EQ(changed.substr(500), header.substr(500));
  // The directory starts with 25 bytes of counters, followed by entries of 25 bytes, so entry 1
  // begins at offset 25: 16 bytes for the form name and 9 for the base name.
  EXPECT_EQ(fileOnA("FormNam.dat").substr(25, 25), "Angebot         angeb1   ");
  EXPECT_EQ(state().formBaseName, "angeb1");
  EXPECT_EQ(state().listNumber, 1);
  EXPECT_EQ(state().currentPage, 1);
  frame::PageBuffer page1;
  EXPECT_TRUE(storage::readPage(state().files, storage::pageGridOf(state().header), "A:angeb1.TXT", 1, page1));
  EXPECT_EQ(state().pageBuffer, page1);
}

TEST_F(FormChangeTest, LeavingAChangeDialogWritesNothing) {
  // A snapshot of the drive; comparing against it catches new, changed and missing files alike.
  const auto before = driveA();
  const struct {
    const char* dialog;
    void (*keys)(platform::HeadlessConsole&);
  } cases[] = {
      {"the choice of the way", [](platform::HeadlessConsole& k) { k.pressChar(kEsc); }},
      {"form dialog", [](platform::HeadlessConsole& k) { k.pressChar(kCtrlY).type("Neu").pressChar(kEsc); }},
      {"printer settings",
       [](platform::HeadlessConsole& k) {
         k.pressChar(kCtrlY).type("Neu").pressChar(kEnter).pressChar(kEnter).pressChar('j');
         k.pressChar(kEnter).pressChar(kEsc);
       }},
      {"macro keys",
       [](platform::HeadlessConsole& k) {
         k.pressChar(kCtrlY).type("Neu").pressChar(kEnter).pressChar(kEnter).pressChar('j');
         for (int question = 0; question < 7; ++question) k.pressChar(kEnter);
         k.pressChar('j').pressChar(kEnter).pressChar(kEsc);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    // The cases share one state and one console, so what the previous case entered must be reset
    // before the next one starts.
    program::resetFormState(state(), state());
    keys().pressChar('a');
    chooseNumber("2");
    // The first case presses ESC at the choice itself; the others need "1" to reach the dialogs of
    // the complete change.
    if (std::string_view(c.dialog) != "the choice of the way") keys().pressChar('1');
    c.keys(keys());
    EXPECT_FALSE(changeForm(state()));
    EXPECT_EQ(keys().keysLeft(), 0u);
    EXPECT_EQ(driveA(), before);
  }
}

}  // namespace
}  // namespace form_setup

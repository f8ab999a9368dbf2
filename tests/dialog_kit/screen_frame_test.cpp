#include "dialog_kit/screen_frame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/text.h"
#include "support/screen_picture.h"
#include "support/test_machine.h"

namespace frame {
namespace {

using testing_support::colourMap;
using testing_support::ColourRun;
using testing_support::mapOf;
using testing_support::screenText;
using testing_support::TestMachine;
using testing_support::textOf;

class ScreenFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state().colours = ColourScheme{1, 14, 11, 7, 3, 15};
    state().screen.setColours(12, 5);
    state().screen.clear();
    for (int row = 1; row <= 25; ++row) state().screen.writeAt(row, 1, std::string(80, '#'));
  }
  ProgramState& state() { return *machine.state; }
  TestMachine machine;
};

TEST_F(ScreenFrameTest, ClearRowsBlanksOnlyTheGivenRowsAndLeavesTheNormalColours) {
  dialog_kit::clearRows(state(), 11, 24);
  std::map<int, std::string> rows;
  for (const int row : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25}) rows[row] = std::string(80, '#');
  EXPECT_EQ(screenText(state().screen), textOf(rows));
  // o: what stood there before, n: normal colours.
  std::vector<ColourRun> cleared;
  for (int row = 11; row <= 24; ++row) cleared.push_back({row, 1, 80, 'n'});
  EXPECT_EQ(colourMap(state().screen, {{'o', {12, 5}}, {'n', {7, 1}}}), mapOf('o', cleared));
  EXPECT_EQ(state().screen.foreground(), 7);
  EXPECT_EQ(state().screen.background(), 1);
}

TEST_F(ScreenFrameTest, ClearRowsWithFirstAfterLastOnlySelectsTheColours) {
  dialog_kit::clearRows(state(), 25, 24);
  std::map<int, std::string> rows;
  for (int row = 1; row <= 25; ++row) rows[row] = std::string(80, '#');
  EXPECT_EQ(screenText(state().screen), textOf(rows));
  EXPECT_EQ(colourMap(state().screen, {{'o', {12, 5}}}), mapOf('o', {}));
  EXPECT_EQ(state().screen.foreground(), 7);
  EXPECT_EQ(state().screen.background(), 1);
}

using dialog_kit::Ink;

// Colour letters for the scheme of SetUp: o what stood there before, n
// normal, h header, f frame, i inverse, k key bar, w warning.
const testing_support::ColourKey kInks = {{'o', {12, 5}}, {'n', {7, 1}},  {'h', {11, 1}},     {'f', {14, 1}},
                                          {'i', {1, 7}},  {'k', {15, 3}}, {'w', {16 + 10, 0}}};

TEST_F(ScreenFrameTest, PiecesGoOnOneAfterAnotherEachInItsInk) {
  dialog_kit::writePieces(state(), 5, 3,
                          {{Ink::form, "ab"},
                           {Ink::header, "Grüße"},
                           {Ink::frame, "═"},
                           {Ink::inverse, "i"},
                           {Ink::keyBar, "F1"},
                           {Ink::warning, "!"}});
  // kHere goes on where the last piece ended, whatever row is given.
  dialog_kit::writePieces(state(), 1, dialog_kit::kHere, {{Ink::header, "+"}});
  std::map<int, std::string> rows;
  for (int row = 1; row <= 25; ++row) rows[row] = std::string(80, '#');
  rows[5] = "##abGrüße═iF1!+" + std::string(80 - 15, '#');
  EXPECT_EQ(screenText(state().screen), textOf(rows));
  EXPECT_EQ(colourMap(state().screen, kInks), mapOf('o', {{5, 3, 4, 'n'},
                                                          {5, 5, 9, 'h'},
                                                          {5, 10, 10, 'f'},
                                                          {5, 11, 11, 'i'},
                                                          {5, 12, 13, 'k'},
                                                          {5, 14, 14, 'w'},
                                                          {5, 15, 15, 'h'}}));
  EXPECT_EQ(state().screen.foreground(), 11) << "the last piece's colours stay selected";
  EXPECT_EQ(state().screen.background(), 1);
}

TEST_F(ScreenFrameTest, RowTwentyFiveIsBlankedTheDialogsWayOrTheEditorsWay) {
  struct Case {
    const char* name;
    void (*write)(Machine&);
    char blank;
    bool questionShown;  // "Frage ?" in inverse at column 30
    bool cursorAfter;
  };
  const Case cases[] = {
      {"message of a dialog",
       [](Machine& m) {
         dialog_kit::showMessage(m, 30, {{Ink::inverse, "Frage ?"}});
       },
       'n', true, false},
      {"end of a dialog's message", dialog_kit::clearMessage, 'n', false, false},
      {"editor's message line", dialog_kit::clearMessageLine, 'f', false, true},
  };
  for (const auto& c : cases) {
    SetUp();
    state().screen.setCursorVisible(true);
    c.write(state());
    std::map<int, std::string> rows;
    for (int row = 1; row <= 24; ++row) rows[row] = std::string(80, '#');
    rows[25] = c.questionShown ? std::string(29, ' ') + "Frage ?" : "";
    EXPECT_EQ(screenText(state().screen), textOf(rows)) << c.name;
    std::vector<ColourRun> runs = {{25, 1, 80, c.blank}};
    if (c.questionShown) runs.push_back({25, 30, 36, 'i'});
    EXPECT_EQ(colourMap(state().screen, kInks), mapOf('o', runs)) << c.name;
    EXPECT_EQ(state().screen.cursorVisible(), c.cursorAfter) << c.name;
  }
}

TEST_F(ScreenFrameTest, KeyBarWithElevenCharacterLabelsFillsItsColumnsExactly) {
  const char* labels[] = {"Anrede-Herr", "Anrede-Frau", "Grußformel1", "Grußformel2", "Betreff-Auf", "Betreff-Rch"};
  for (int i = 0; i < 6; ++i) state().header.macroLabel[i] = cp(labels[i]);
  dialog_kit::drawKeyBar(state(), state().header);
  EXPECT_EQ(machine.row(23), "F1=HILFE#F3=MAKRO#F5=Anrede-Herr#F7=Grußformel1#F9 =Betreff-Auf#PGUP/DN=blättern");
  EXPECT_EQ(machine.row(24), "F2=DATUM#F4=DSatz#F6=Anrede-Frau#F8=Grußformel2#F10=Betreff-Rch#ESC=z.Startmenü ");
  // The gaps keep the colours they had, the labels stand in the key bar's.
  EXPECT_EQ(testing_support::colourRow(state().screen, 23, {{'o', {12, 5}}, {'k', {15, 3}}}),
            "kkkkkkkkokkkkkkkkokkkkkkkkkkkkkkokkkkkkkkkkkkkkokkkkkkkkkkkkkkkokkkkkkkkkkkkkkkk");
  for (int row : {22, 25}) EXPECT_EQ(machine.row(row), std::string(80, '#'));
}

TEST_F(ScreenFrameTest, FillHeaderShowsNameFileInsertModeAndPages) {
  state().header.formName = cp("Rechnung 1990   ");
  state().formBaseName = "rechn1";
  state().editor.insertMode = frame::InsertMode::on;
  state().currentPage = 2;
  state().header.pageCount = 3;
  dialog_kit::drawFillHeader(state(), state(), state().editor.insertMode);
  EXPECT_EQ(machine.text(1, 1, 29), "Formularname:Rechnung 1990   ");
  EXPECT_EQ(machine.text(1, 36, 16), "Dateiname:rechn1");
  EXPECT_EQ(machine.text(1, 71, 10), "INSERT:EIN");
  EXPECT_EQ(machine.text(2, 1, 36), "Seite:  2 von insgesamt  3  Seite(n)");
  EXPECT_EQ(state().screen.at(2, 9).foreground, 11);
  EXPECT_EQ(state().screen.at(2, 26).foreground, 11);
  EXPECT_EQ(state().screen.at(2, 7).foreground, 7);
  EXPECT_EQ(state().screen.at(1, 78).foreground, 11);
  EXPECT_EQ(machine.text(1, 30, 6), "######") << "columns between the texts keep what was there";
  EXPECT_EQ(machine.text(23, 1, 8), "F1=HILFE");
}

TEST(TextHelpers, NumbersInTheStandardFormatAndLeadingDigits) {
  EXPECT_EQ(formatNumber(1), " 1 ");
  EXPECT_EQ(formatNumber(12), " 12 ");
  EXPECT_EQ(formatNumber(-3), "-3 ");
  EXPECT_EQ(leadingNumber("305"), 305);
  EXPECT_EQ(leadingNumber("12 "), 12);
  EXPECT_EQ(leadingNumber(" 7x9"), 7);
  EXPECT_EQ(leadingNumber("  "), 0);
  EXPECT_EQ(leadingNumber("ab"), 0);
}

}  // namespace
}  // namespace frame

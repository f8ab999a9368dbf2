/*
 * Calls the movement functions directly on a form held by a simulated machine and compares the
 * cursor, view, screen text and stored pages afterwards. A test places the cursor, makes one or
 * more moves and reads the state back as five numbers. Page keys count their pushes against a page
 * edge in the state, so tests that imitate whole key presses call resetPageEdgeCounters with the
 * key before the move. The last two tests walk through long random key sequences and check the
 * view and page-change rules after each press.
 */
#include "designer/cursor_movement.h"

#include <gtest/gtest.h>

#include <random>

#include "designer_machine.h"

namespace designer {
namespace {

using designer_test::DesignerMachine;
using frame::cp;
namespace scan = platform::scancode;

// Derives viewRow from the other values, so viewRow == cursorRow - topRow + 1 holds when a test
// starts: row 99 with top row 82 gives view row 18. The caller must choose a topRow that keeps the
// row among the 18 visible ones; nothing checks it here.
void placeCursor(frame::ProgramState& state, int row, int column, int topRow) {
  state.pageView = frame::PageView{topRow, row, column, row - topRow + 1};
}

// The cursor as {currentPage, cursorRow, cursorColumn, topRow, viewRow}.
std::array<int, 5> where(const frame::ProgramState& state) {
  const auto& v = state.pageView;
  return {state.currentPage, v.cursorRow, v.cursorColumn, v.topRow, v.viewRow};
}
using Where = std::array<int, 5>;

// Row 25 as it stood during the one-second pause of a form-edge message.
std::string messageDuringPause(const DesignerMachine& m) {
  // The message is cleared before the move returns, so it has to be read from the snapshot taken
  // at the latest pause. Without a pause the result is empty, and the text comparisons fail
  // instead of reading a missing snapshot.
  const auto& pauses = m.machine.console.screensAtPauses();
  return pauses.empty() ? "" : platform::fromCp437(pauses.back().bytes(25, 1, 80));
}

TEST(CursorMovement, UpOnRowOneOfPageTwoStoresItAndShowsTheEndOfPageOne) {
  DesignerMachine m(99, 77, 2);
  m.putOnDisk(1, 99, "last row of page 1");
  m.state.currentPage = 2;
  EXPECT_TRUE(storage::loadDesignPage(m.state, m.state));
  // This text exists only in memory, so finding it in the layout file later proves that page 2 was
  // stored before page 1 replaced it in the buffer.
  m.state.pageBuffer.setRow(1, "edited on page 2");
  placeCursor(m.state, 1, 12, 1);
  resetPageEdgeCounters(m.state, platform::Key::scan(scan::up));
  stepUp(m.state, m.state);
  // The last view of a 99-row page starts at 99 - 17 = 82 and puts row 99 on view row 18. View
  // rows begin on screen row 4, hence screen row 21 below.
  EXPECT_EQ(where(m.state), (Where{1, 99, 12, 82, 18}));
  EXPECT_EQ(m.layoutPage(2).substr(0, 16), "edited on page 2");
  EXPECT_EQ(std::string(m.state.pageBuffer.row(99, 18)), "last row of page 1");
  EXPECT_EQ(m.text(21, 1, 2), "99");
  EXPECT_EQ(m.text(21, 4, 18), "last row of page 1");
  EXPECT_EQ(m.text(4, 1, 2), "82");
  EXPECT_EQ(m.text(2, 1, 1), "1") << "the page digit";
  EXPECT_EQ(m.state.designer.topBumps, 0);
}

TEST(CursorMovement, StepRightOnTheLastCell) {
  {
    SCOPED_TRACE("a page follows");
    DesignerMachine m(99, 77, 2);
    placeCursor(m.state, 99, 77, 82);
    m.state.pageBuffer.at(99, 77) = 'Z';
    stepRight(m.state, m.state);
    EXPECT_EQ(where(m.state), (Where{2, 1, 1, 1, 1}));
    // A page is stored as rows times columns bytes without line ends, so the last byte is the cell
    // at row 99, column 77.
    EXPECT_EQ(m.layoutPage(1).back(), 'Z');
    EXPECT_TRUE(m.machine.console.events().empty()) << "no message, no beep";
  }
  {
    SCOPED_TRACE("the last page");
    DesignerMachine m(99, 77, 2);
    m.state.currentPage = 2;
    placeCursor(m.state, 99, 77, 82);
    stepRight(m.state, m.state);
    EXPECT_EQ(where(m.state), (Where{2, 99, 77, 82, 18}));
    EXPECT_EQ(m.machine.console.events(), (std::vector<std::string>{"beep", "seconds 1"}));
    EXPECT_EQ(messageDuringPause(m), std::string(23, ' ') + "Ende des Formulares erreicht !" + std::string(27, ' '));
    EXPECT_EQ(m.text(25, 1, 80), std::string(80, ' ')) << "cleared after the pause";
  }
}

TEST(CursorMovement, StepsWrapAtTheRowEndsAndScrollTheView) {
  DesignerMachine m(40, 20);
  placeCursor(m.state, 18, 20, 1);
  stepRight(m.state, m.state);
  // Row 18 was the bottom of the view, so row 19 pushes topRow from 1 to 2. The step back finds
  // row 18 still visible and leaves topRow at 2.
  EXPECT_EQ(where(m.state), (Where{1, 19, 1, 2, 18}));
  stepLeft(m.state, m.state);
  EXPECT_EQ(where(m.state), (Where{1, 18, 20, 2, 17}));
  placeCursor(m.state, 2, 1, 2);
  stepLeft(m.state, m.state);
  EXPECT_EQ(where(m.state), (Where{1, 1, 20, 1, 1}));
  // Form column c is drawn on screen column 3 + c; column 20 is at 23, where the ruler shows the
  // last digit of 20.
  EXPECT_EQ(m.text(2, 4 + 19, 1), "0");
  EXPECT_TRUE(m.isInverse(2, 23)) << "the ruler follows the column";
  EXPECT_TRUE(m.isInverse(4, 1)) << "the row number follows the row";
}

// A page key moves 17 rows: 1 becomes 18, then 35 is cut to 30 with top row 30 - 17 = 13. The cut
// move counts as the first push against the end, so the third press is the second push and changes
// the page.
TEST(CursorMovement, PageDownThreeTimesOnAThirtyRowPage) {
  for (int pages : {2, 1}) {
    SCOPED_TRACE(pages);
    DesignerMachine m(30, 77, pages);
    placeCursor(m.state, 1, 7, 1);
    const auto pressPageDown = [&] {
      resetPageEdgeCounters(m.state, platform::Key::scan(scan::pageDown));
      pageDown(m.state, m.state);
    };
    pressPageDown();
    EXPECT_EQ(where(m.state), (Where{1, 18, 7, 1, 18}));
    pressPageDown();
    EXPECT_EQ(where(m.state), (Where{1, 30, 7, 13, 18}));
    EXPECT_EQ(m.text(4, 1, 2), "13");
    pressPageDown();
    if (pages == 2) {
      EXPECT_EQ(where(m.state), (Where{2, 1, 7, 1, 1}));
    } else {
      // At the end of the form the cursor goes to the last column, so column 7 becomes 77.
      EXPECT_EQ(where(m.state), (Where{1, 30, 77, 13, 18}));
      EXPECT_NE(messageDuringPause(m).find("Ende des Formulares erreicht !"), std::string::npos);
    }
  }
}

TEST(CursorMovement, PageUpStopsAtRowOneThenChangesPage) {
  DesignerMachine m(30, 77, 2);
  m.state.currentPage = 2;
  placeCursor(m.state, 20, 3, 13);
  const auto pressPageUp = [&] {
    resetPageEdgeCounters(m.state, platform::Key::scan(scan::pageUp));
    pageUp(m.state, m.state);
  };
  pressPageUp();
  // 20 - 17 = 3 lies above top row 13, so the view moves up until row 3 is its first row. The next
  // press is cut at row 1 and counts as the first push.
  EXPECT_EQ(where(m.state), (Where{2, 3, 3, 3, 1}));
  pressPageUp();
  EXPECT_EQ(where(m.state), (Where{2, 1, 3, 1, 1}));
  pressPageUp();
  EXPECT_EQ(where(m.state), (Where{1, 30, 3, 13, 18}));
}

TEST(CursorMovement, CtrlPageKeysGoToTheEdgeThenToTheNextPage) {
  DesignerMachine m(30, 77, 2);
  placeCursor(m.state, 5, 9, 1);
  const auto press = [&](std::uint8_t code, void (*move)(frame::Machine&, frame::CurrentForm&)) {
    resetPageEdgeCounters(m.state, platform::Key::scan(code));
    move(m.state, m.state);
  };
  press(scan::ctrlPageDown, ctrlPageDown);
  EXPECT_EQ(where(m.state), (Where{1, 30, 9, 13, 18}));
  press(scan::ctrlPageDown, ctrlPageDown);
  EXPECT_EQ(where(m.state), (Where{2, 1, 9, 1, 1}));
  press(scan::ctrlPageUp, ctrlPageUp);
  // Ctrl+PgUp sets column 1, whereas Ctrl+PgDn kept column 9. The cursor was already on row 1, so
  // this press is a first push and the next one changes the page.
  EXPECT_EQ(where(m.state), (Where{2, 1, 1, 1, 1}));
  press(scan::ctrlPageUp, ctrlPageUp);
  EXPECT_EQ(where(m.state), (Where{1, 30, 1, 13, 18}));
}

TEST(CursorMovement, EndsOfTheForm) {
  {
    SCOPED_TRACE("Down on the last row of the last page");
    DesignerMachine m(12, 50);
    placeCursor(m.state, 12, 4, 1);
    stepDown(m.state, m.state);
    EXPECT_EQ(where(m.state), (Where{1, 12, 50, 1, 12}));
    EXPECT_NE(messageDuringPause(m).find("Ende des Formulares erreicht !"), std::string::npos);
    EXPECT_EQ(m.machine.console.events(), (std::vector<std::string>{"beep", "seconds 1"}));
  }
  {
    SCOPED_TRACE("Left at row 1, column 1 of page 1");
    DesignerMachine m(12, 50, 2);
    stepLeft(m.state, m.state);
    EXPECT_EQ(where(m.state), (Where{1, 1, 1, 1, 1}));
    EXPECT_EQ(messageDuringPause(m), std::string(23, ' ') + "Anfang des Formulares erreicht !" + std::string(25, ' '));
    EXPECT_EQ(m.state.designer.topBumps, 0);
  }
  {
    SCOPED_TRACE("Up on row 1 of page 1");
    DesignerMachine m(12, 50, 2);
    placeCursor(m.state, 1, 30, 1);
    stepUp(m.state, m.state);
    // The message at the start of the form leaves the column at 30; the one at the end moves it to
    // the last column.
    EXPECT_EQ(where(m.state), (Where{1, 1, 30, 1, 1}));
    EXPECT_NE(messageDuringPause(m).find("Anfang des Formulares erreicht !"), std::string::npos);
  }
}

TEST(CursorMovement, LeftFromTheFirstCellOfPageTwoGoesToTheLastCellOfPageOne) {
  DesignerMachine m(30, 60, 2);
  m.state.currentPage = 2;
  resetPageEdgeCounters(m.state, platform::Key::scan(scan::left));
  stepLeft(m.state, m.state);
  EXPECT_EQ(where(m.state), (Where{1, 30, 60, 13, 18}));
}

TEST(CursorMovement, ShortPageNeverScrolls) {
  DesignerMachine m(10, 77, 2);
  m.state.currentPage = 2;
  for (int step = 1; step <= 9; ++step) stepDown(m.state, m.state);
  EXPECT_EQ(where(m.state), (Where{2, 10, 1, 1, 10}));
  stepDown(m.state, m.state);  // on the last page: the message, the cursor stays
  EXPECT_EQ(where(m.state), (Where{2, 10, 77, 1, 10}));
  // Two pushes would change the page if another one followed; on the last page the cursor has to
  // stay.
  for (int press = 0; press < 2; ++press) ctrlPageDown(m.state, m.state);
  EXPECT_EQ(where(m.state), (Where{2, 10, 77, 1, 10}));
  EXPECT_EQ(m.text(4, 1, 2), " 1");
}

TEST(CursorMovement, APageKeyBumpDoesNotTurnALaterStepIntoAPageChange) {
  DesignerMachine m(30, 77, 3);
  m.state.currentPage = 2;
  placeCursor(m.state, 20, 5, 3);
  pageDown(m.state, m.state);  // stops at row 30: one push against the end
  ASSERT_EQ(m.state.designer.bottomBumps, 1);
  // No counter reset comes before this step, so it runs with the push of pageDown still counted. A
  // step must decide by the cursor's position, not by the counter.
  stepRight(m.state, m.state);  // a typed character in the middle of the row
  EXPECT_EQ(where(m.state), (Where{2, 30, 6, 13, 18}));
  ctrlPageUp(m.state, m.state);  // one push against the start
  placeCursor(m.state, 1, 1, 1);
  stepRight(m.state, m.state);
  stepLeft(m.state, m.state);  // a Backspace back to column 1
  EXPECT_EQ(where(m.state), (Where{2, 1, 1, 1, 1}));
}

// Any mix of movements keeps the cursor on the page and in view.
TEST(CursorMovement, EveryPathKeepsTheViewInvariant) {
  const struct {
    int rows, columns, pages;
  } grids[] = {{99, 77, 3}, {10, 60, 2}, {18, 20, 2}, {30, 77, 3}, {19, 5, 2}, {1, 1, 2}};
  const std::uint8_t keys[] = {scan::left,     scan::right,      scan::up,           scan::down, scan::pageUp,
                               scan::pageDown, scan::ctrlPageUp, scan::ctrlPageDown, 0};
  // The fixed seed and the standardised mt19937 sequence make a failure repeatable. The plain
  // modulo below keeps that, as library distributions may differ between implementations.
  std::mt19937 random(1990);
  for (const auto& grid : grids) {
    SCOPED_TRACE(std::to_string(grid.rows) + "x" + std::to_string(grid.columns));
    DesignerMachine m(grid.rows, grid.columns, grid.pages);
    for (int press = 0; press < 3000; ++press) {
      const auto code = keys[random() % std::size(keys)];
      resetPageEdgeCounters(m.state, platform::Key::scan(code));
      switch (code) {
        case scan::left: stepLeft(m.state, m.state); break;
        case scan::right: stepRight(m.state, m.state); break;
        case scan::up: stepUp(m.state, m.state); break;
        case scan::down: stepDown(m.state, m.state); break;
        case scan::pageUp: pageUp(m.state, m.state); break;
        case scan::pageDown: pageDown(m.state, m.state); break;
        case scan::ctrlPageUp: ctrlPageUp(m.state, m.state); break;
        case scan::ctrlPageDown: ctrlPageDown(m.state, m.state); break;
        default: stepRight(m.state, m.state); break;  // a typed character
      }
      const auto& v = m.state.pageView;
      ASSERT_GE(v.cursorRow, 1);
      ASSERT_LE(v.cursorRow, grid.rows);
      ASSERT_GE(v.cursorColumn, 1);
      ASSERT_LE(v.cursorColumn, grid.columns);
      ASSERT_GE(v.topRow, 1);
      // The highest top row is 82 for 99 rows; a page shorter than the 18-row view stays at 1.
      ASSERT_LE(v.topRow, std::max(1, grid.rows - 17));
      ASSERT_EQ(v.viewRow, v.cursorRow - v.topRow + 1);
      ASSERT_GE(m.state.currentPage, 1);
      ASSERT_LE(m.state.currentPage, grid.pages);
    }
  }
}

// Over long random key sequences: the page changes exactly when a key pushes
// against the page edge, a step or typing at once and a page key on its
// second push in a row, so no sequence keeps the cursor on a page.
TEST(CursorMovement, OnlyPushesChangeThePageAndTheyAlwaysDo) {
  const std::uint8_t keys[] = {scan::left,     scan::right,      scan::up,           scan::down, scan::pageUp,
                               scan::pageDown, scan::ctrlPageUp, scan::ctrlPageDown, 0,          13};
  std::mt19937 random(1991);
  for (const auto& [rows, columns] : {std::pair{30, 4}, std::pair{10, 3}, std::pair{40, 1}}) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns));
    DesignerMachine m(rows, columns, 3);
    m.state.currentPage = 2;
    std::uint8_t lastPush = 0xFF;  // the key of the previous push, if the key before was one
    for (int press = 0; press < 4000; ++press) {
      const auto code = keys[random() % std::size(keys)];
      auto& v = m.state.pageView;
      // The edges are worked out before the move because v refers to the live view, which the move
      // changes.
      const bool topEdge = v.cursorRow == 1, bottomEdge = v.cursorRow == rows;
      const bool firstCell = topEdge && v.cursorColumn == 1, lastCell = bottomEdge && v.cursorColumn == columns;
      bool step = true;  // false: a page key
      bool pushes = false;
      bool towardsEnd = true;
      switch (code) {
        case scan::left: pushes = firstCell, towardsEnd = false; break;
        case scan::right:
        case 0: pushes = lastCell; break;  // 0: a typed character
        case scan::up: pushes = topEdge, towardsEnd = false; break;
        case scan::down:
        case 13: pushes = bottomEdge; break;  // 13: Enter
        // PgUp from row 18 lands exactly on row 1 and is no push; from row 17 it would reach row 0
        // and is one. PgDn mirrors this at the last row.
        case scan::pageUp: pushes = v.cursorRow - 17 < 1, step = false, towardsEnd = false; break;
        case scan::pageDown: pushes = v.cursorRow + 17 > rows, step = false; break;
        case scan::ctrlPageUp: pushes = true, step = false, towardsEnd = false; break;
        default: pushes = true, step = false; break;  // Ctrl+PgDn
      }
      const int pageBefore = m.state.currentPage;
      const bool formEdge = towardsEnd ? pageBefore == 3 : pageBefore == 1;
      // A page key and its Ctrl form in the same direction count together, so PgUp followed by
      // Ctrl+PgUp makes two pushes.
      const bool secondPush = lastPush == code || (lastPush == scan::pageUp && code == scan::ctrlPageUp) ||
                              (lastPush == scan::ctrlPageUp && code == scan::pageUp) ||
                              (lastPush == scan::pageDown && code == scan::ctrlPageDown) ||
                              (lastPush == scan::ctrlPageDown && code == scan::pageDown);
      // Typed characters and Enter are moved without a reset, so a count left by an earlier page
      // key can still stand during those steps.
      if (code != 0 && code != 13) resetPageEdgeCounters(m.state, platform::Key::scan(code));
      switch (code) {
        case scan::left: stepLeft(m.state, m.state); break;
        case scan::right:
        case 0: stepRight(m.state, m.state); break;
        case scan::up: stepUp(m.state, m.state); break;
        case scan::down: stepDown(m.state, m.state); break;
        case 13:
          stepDown(m.state, m.state);
          // The column is set after the step, because stepDown at the end of the form moves the
          // cursor to the last column.
          m.state.pageView.cursorColumn = 1;
          break;
        case scan::pageUp: pageUp(m.state, m.state); break;
        case scan::pageDown: pageDown(m.state, m.state); break;
        case scan::ctrlPageUp: ctrlPageUp(m.state, m.state); break;
        default: ctrlPageDown(m.state, m.state); break;
      }
      const bool changed = m.state.currentPage != pageBefore;
      const std::string what = "press " + std::to_string(press) + " key " + std::to_string(code);
      if (!pushes) {
        ASSERT_FALSE(changed) << what;
      } else if (!formEdge && (step || secondPush)) {
        ASSERT_TRUE(changed) << what;
      }
      // Remembers a push only if a page key made it inside the form and the page stayed. A step, a
      // page change or a move without a push starts the count again.
      lastPush = pushes && !step && !changed && !formEdge ? code : 0xFF;
    }
  }
}

}  // namespace
}  // namespace designer

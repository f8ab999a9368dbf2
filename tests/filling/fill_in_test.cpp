#include "filling/fill_in.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/text.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "support/test_machine.h"

namespace filling {
namespace {

using frame::cp;
using platform::Key;
using testing_support::TestMachine;

namespace key = platform::keycode;
namespace scan = platform::scancode;

// One design row: the page, the row and its text from column 1 (UTF-8).
struct DesignRow {
  int page;
  int row;
  std::string text;
};

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const Key enter = Key::character(key::enter);
const Key escape = Key::character(key::escape);
const Key yes = Key::character('j');
const Key no = Key::character('n');
const Key up = Key::scan(scan::up);
const Key pageUp = Key::scan(scan::pageUp);
const Key pageDown = Key::scan(scan::pageDown);
const Key ctrlPageUp = Key::scan(scan::ctrlPageUp);
const Key ctrlPageDown = Key::scan(scan::ctrlPageDown);

// A machine with a test form on drive C, filled through fillForm.
struct FillMachine {
  TestMachine machine;
  frame::ProgramState& state = *machine.state;

  void makeForm(int pages, int rows, int columns, const std::vector<DesignRow>& design) {
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    state.dataDrive = 'C';
    state.formBaseName = "probe";
    state.header.formName = "Probe           ";
    state.header.pageCount = pages;
    state.header.rowsPerPage = rows;
    state.header.columnsPerRow = columns;
    for (int page = 1; page <= pages; ++page) {
      frame::Page layout;
      for (const auto& line : design)
        if (line.page == page) layout.setRow(line.row, cp(line.text));
      storage::writePage(state, storage::layoutFileName(state), page, layout);
    }
    state.header.recordLength = storage::computeRecordLength(state);
    machine.writeFile(machine.dir('C') / "probe.DAT", storage::buildHeaderBlock(state.header));
  }

  void press(const std::vector<Key>& keys) {
    for (const auto k : keys) machine.console.press(k);
  }
  void run() {
    fillForm(state);
    EXPECT_EQ(machine.console.keysLeft(), 0u);
  }

  // "page:row:column" of the start mark of the field being edited, read
  // from the screen at each key wait with the cursor in the page view.
  std::vector<std::string> visits() const {
    std::vector<std::string> found;
    for (const auto& screen : machine.console.screensAtKeyWaits()) {
      if (!screen.cursorVisible() || screen.row() < 4 || screen.row() > 21) continue;
      const std::string page = trimmed(screen.rowText(2).substr(7, 3));
      const std::string row = trimmed(screen.rowText(screen.row()).substr(0, 2));
      found.push_back(page + ":" + row + ":" + std::to_string(screen.column() - 4));
    }
    return found;
  }
  // A row of a page of Feld.tmp as UTF-8, columns 1..width.
  std::string entryRow(int page, int row, int width) {
    frame::Page entries;
    storage::readPage(state, storage::kEntryFile, page, entries);
    return platform::fromCp437(std::string(entries.row(row, width)));
  }
  // Key waits at which a screen row begins with the text.
  int waitsShowing(std::string_view rowStart, int row = 25) const {
    int count = 0;
    for (const auto& screen : machine.console.screensAtKeyWaits())
      if (screen.rowText(row).rfind(rowStart, 0) == 0) ++count;
    return count;
  }
};

// Three pages of 30 rows: two fields on each page, the first and last rows
// of pages 1 and 2 holding fields.
std::vector<DesignRow> threePageDesign() {
  return {{1, 1, "    »aaaa«"},
          {1, 30, std::string(9, ' ') + "»bbbb«"},
          {2, 1, "  »cccc«"},
          {2, 30, std::string(49, ' ') + "»dddd«"},
          {3, 2, "»eeee«"},
          {3, 5, std::string(19, ' ') + "»ffff«"}};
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

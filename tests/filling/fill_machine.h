#pragma once
// A test form on drive C, filled through fillForm with a key script, and
// readers for what the fill-in left on the screen and in the entry file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "filling/fill_in.h"
#include "frame/text.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "support/test_machine.h"

namespace filling::fill_machine {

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

// Screen text at row, column as UTF-8.
inline std::string textAt(const platform::Screen& screen, int row, int column, int length) {
  return platform::fromCp437(screen.bytes(row, column, length));
}

inline std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline const Key enter = Key::character(key::enter);
inline const Key escape = Key::character(key::escape);
inline const Key yes = Key::character('j');
inline const Key no = Key::character('n');
inline const Key up = Key::scan(scan::up);
inline const Key pageUp = Key::scan(scan::pageUp);
inline const Key pageDown = Key::scan(scan::pageDown);
inline const Key ctrlPageUp = Key::scan(scan::ctrlPageUp);
inline const Key ctrlPageDown = Key::scan(scan::ctrlPageDown);

// A machine with a test form on drive C, filled through fillForm.
struct FillMachine {
  TestMachine machine;
  frame::ProgramState& state = *machine.state;

  void makeForm(int pages, int rows, int columns, const std::vector<DesignRow>& design,
                const std::string& baseName = "probe") {
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    state.dataDrive = 'C';
    state.formBaseName = baseName;
    state.header.formName = "Probe           ";
    state.header.pageCount = pages;
    state.header.rowsPerPage = rows;
    state.header.columnsPerRow = columns;
    for (int page = 1; page <= pages; ++page) {
      frame::Page layout;
      for (const auto& line : design)
        if (line.page == page) layout.setRow(line.row, cp(line.text));
      EXPECT_TRUE(storage::writePage(state.files, storage::pageGridOf(state.header), storage::layoutFileName(state),
                                     page, layout));
    }
    state.header.recordLength = storage::computeRecordLength(state.files, state);
    machine.writeFile(machine.dir('C') / (baseName + ".DAT"), storage::buildHeaderBlock(state.header));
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
      if (screen.rowText(2).rfind("Seite:", 0) != 0) continue;  // a full-screen dialog
      const std::string page = trimmed(screen.rowText(2).substr(7, 3));
      const std::string row = trimmed(screen.rowText(screen.row()).substr(0, 2));
      found.push_back(page + ":" + row + ":" + std::to_string(screen.column() - 4));
    }
    return found;
  }
  // A row of a page of Feld.tmp as UTF-8, columns 1..width.
  std::string entryRow(int page, int row, int width) {
    frame::Page entries;
    EXPECT_TRUE(storage::readPage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, page, entries));
    return platform::fromCp437(std::string(entries.row(row, width)));
  }
  // Columns column.. of a row of Feld.tmp as UTF-8.
  std::string entryText(int page, int row, int column, int length) {
    frame::Page entries;
    EXPECT_TRUE(storage::readPage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, page, entries));
    const auto cells = entries.row(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
    return platform::fromCp437(std::string(cells));
  }
  // Key waits at which a screen row begins with the text.
  int waitsShowing(std::string_view rowStart, int row = 25) const {
    int count = 0;
    for (const auto& screen : machine.console.screensAtKeyWaits())
      if (screen.rowText(row).rfind(rowStart, 0) == 0) ++count;
    return count;
  }
};

}  // namespace filling::fill_machine

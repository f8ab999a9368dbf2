#pragma once
// A test machine with a form on drive A for the page view, the cursor
// movement and the designer: distinct colours, a page grid, and a blank
// layout file with page 1 in the page buffer.
#include <stdexcept>
#include <string>

#include "frame/text.h"
#include "storage/form_files.h"
#include "support/test_machine.h"

namespace designer_test {

// background, frame, header text, form text, key-bar background, key-bar text
inline constexpr frame::ColourScheme kColours{1, 14, 11, 7, 3, 15};

struct DesignerMachine {
  explicit DesignerMachine(int rows = 99, int columns = 77, int pages = 1) : state(*machine.state) {
    state.colours = kColours;
    state.header.rowsPerPage = rows;
    state.header.columnsPerRow = columns;
    state.header.pageCount = pages;
    state.dataDrive = 'A';
    state.formBaseName = "test1";
    if (!storage::createLayoutFile(state, state)) throw std::runtime_error("no layout file");
    EXPECT_TRUE(storage::loadDesignPage(state, state));
  }

  // Page p of the layout file as it is on the disk.
  std::string layoutPage(int page) const {
    const auto bytes = machine.readFile(machine.dir('A') / "test1.TXT");
    const auto size = static_cast<std::size_t>(state.header.rowsPerPage * state.header.columnsPerRow);
    return bytes.substr(static_cast<std::size_t>(page - 1) * size, size);
  }
  // Writes text into a row of a page of the layout file.
  void putOnDisk(int page, int row, std::string_view utf8Text) {
    frame::Page content;
    EXPECT_TRUE(storage::readPage(state.files, grid(), storage::layoutFileName(state), page, content));
    const std::string text = frame::cp(utf8Text);
    for (std::size_t i = 0; i < text.size(); ++i) content.at(row, 1 + static_cast<int>(i)) = text[i];
    ASSERT_TRUE(storage::writePage(state.files, grid(), storage::layoutFileName(state), page, content));
  }

  storage::PageGrid grid() const { return storage::pageGridOf(state.header); }
  const platform::Screen& screen() const { return machine.console.screen(); }
  std::string text(int row, int column, int length) const { return machine.text(row, column, length); }
  const platform::Cell& cell(int row, int column) const { return screen().at(row, column); }
  bool isInverse(int row, int column) const {
    return cell(row, column).foreground == kColours.background && cell(row, column).background == kColours.formText;
  }
  bool isNormal(int row, int column) const {
    return cell(row, column).foreground == kColours.formText && cell(row, column).background == kColours.background;
  }
  bool hasColours(int row, int column, int foreground, int background) const {
    return cell(row, column).foreground == foreground && cell(row, column).background == background;
  }

  testing_support::TestMachine machine;
  frame::ProgramState& state;
};

}  // namespace designer_test

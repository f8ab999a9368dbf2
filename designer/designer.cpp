#include "designer/designer.h"

#include <algorithm>
#include <string>

#include "frame/screen_frame.h"
#include "frame/text.h"
#include "platform/keys.h"
#include "storage/form_files.h"

namespace designer {
namespace {

using frame::ProgramState;

constexpr int kViewRows = 18;
constexpr int kFirstViewLine = 4;
constexpr int kFirstPageColumn = 4;  // form column c is screen column c + 3

void inFrameColour(ProgramState& state) {
  state.screen.setColours(state.colours.frameColour, state.colours.background);
}

void drawFrame(ProgramState& state) {
  inFrameColour(state);
  frame::writeText(state, 1, 3, "║");
  frame::writeText(state, 2, 3, "║");
  const std::string doubleLine(frame::kMaxColumns, frame::cp("═")[0]);
  state.screen.writeAt(3, 1, frame::cp("══╬") + doubleLine);
  state.screen.writeAt(22, 1, frame::cp("══╩") + doubleLine);
  for (int line = 0; line < kViewRows; ++line) frame::writeText(state, kFirstViewLine + line, 3, "║");
  state.screen.writeAt(2, 1, std::to_string(state.currentPage).substr(0, 1));
  state.screen.setColours(state.colours.headerText, state.colours.background);
  state.screen.writeAt(1, 1, "S.");
  frame::selectNormal(state);
  state.screen.writeAt(2, kFirstPageColumn,
                       "12345678901234567890123456789012345678901234567890"
                       "123456789012345678901234567");
  state.screen.setColours(state.colours.keyBarText, state.colours.keyBarBackground);
  frame::writeText(state, 24, 65, "ESC=zumStartmenü");
}

void drawRows(ProgramState& state, int topRow) {
  const storage::PageGrid grid = storage::pageGridOf(state.header);
  frame::selectNormal(state);
  for (int line = 0; line < kViewRows; ++line) {
    const int row = topRow + line;
    const std::string number = row < 10 ? " " + std::to_string(row) : std::to_string(row);
    state.screen.writeAt(kFirstViewLine + line, 1, number);
    const std::string text = row <= grid.rows ? std::string(state.pageBuffer.row(row, grid.columns)) : "";
    state.screen.writeAt(kFirstViewLine + line, kFirstPageColumn, frame::padded(text, frame::kMaxColumns));
  }
}

}  // namespace

void designForm(ProgramState& state) {
  frame::selectNormal(state);
  state.screen.clear();
  state.screen.setCursorVisible(false);
  drawFrame(state);
  const int lastTopRow = std::max(1, storage::pageGridOf(state.header).rows - (kViewRows - 1));
  int topRow = std::clamp(state.pageView.topRow, 1, lastTopRow);
  for (;;) {
    drawRows(state, topRow);
    const auto key = state.console.waitKey();
    if (key.isCharacter(platform::keycode::escape)) break;
    if (key.isScan(platform::scancode::down)) topRow = std::min(topRow + 1, lastTopRow);
    if (key.isScan(platform::scancode::up)) topRow = std::max(topRow - 1, 1);
  }
  state.pageView.topRow = topRow;
  frame::selectNormal(state);
  state.screen.clear();
}

}  // namespace designer

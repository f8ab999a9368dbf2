#include "dialog_kit/macro_keys.h"

#include <string>

#include "dialog_kit/line_editor.h"
#include "dialog_kit/screen_frame.h"
#include "frame/text.h"
#include "platform/keys.h"

namespace dialog_kit {

using frame::cp;
using frame::kMacroKeys;
using frame::padded;
namespace {

constexpr int kFirstLabelRow = 6;
constexpr int kRowsPerKey = 3;
constexpr int kPromptColumn = 11;
constexpr int kLabelColumn = 39;
constexpr int kTextColumn = 25;

// One pass over the six keys; false on ESC.
bool editAllKeys(ProgramState& state) {
  auto& header = state.header;
  for (int key = 0; key < kMacroKeys; ++key) {
    const int row = kFirstLabelRow + kRowsPerKey * key;
    const std::string name = "F" + std::to_string(5 + key);
    // "F10" is one character longer; its blank lies under the field start.
    selectNormal(state);
    writeText(state, row, kPromptColumn, name + " ==> Tastenbeschriftung : ");
    if (!editDialogField(state, state, row, kLabelColumn, header.macroLabel[static_cast<std::size_t>(key)])) return false;
    selectNormal(state);
    writeText(state, row + 1, kPromptColumn, name + " ==> Text : ");
    if (!editDialogField(state, state, row + 1, kTextColumn, header.macroText[static_cast<std::size_t>(key)])) return false;
  }
  return true;
}

void drawScreen(ProgramState& state) {
  selectNormal(state);
  state.screen.clear();
  state.screen.writeAt(1, 71, std::string("INSERT:") + insertModeText(state.editor.insertMode));
  selectInverse(state);
  state.screen.writeAt(3, 1,
                       padded(cp("  Funktionstasten für das spätere Ausfüllen der Formulare mit Texten belegen"), 80));
}

}  // namespace

DialogResult MacroKeysDialog(ProgramState& state) {
  state.editor.numericInput = false;
  do {
    drawScreen(state);
    if (!editAllKeys(state)) return DialogResult::cancelled;
  } while (!allEntriesConfirmed(state));
  selectNormal(state);
  state.screen.clear();
  showWaitMessage(state, 28, state.colours.background);
  return DialogResult::done;
}

}  // namespace dialog_kit

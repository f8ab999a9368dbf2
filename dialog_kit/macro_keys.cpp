/*
 * Leads the user through label and text of each macro key and repeats the round until the entries
 * are confirmed. Each field goes into the form header as soon as it is left, so a repeated round
 * starts from the values just typed. ESC ends everything at once.
 */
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
bool editAllKeys(Machine& machine, frame::FormHeader& header, frame::DialogState& dialog) {
  for (int key = 0; key < kMacroKeys; ++key) {
    // Labels stand on rows 6, 9 and so on to 21, each text one row below.
    const int row = kFirstLabelRow + kRowsPerKey * key;
    const std::string name = "F" + std::to_string(5 + key);
    // "F10" is one character longer; its blank lies under the field start.
    selectNormal(machine);
    writeText(machine, row, kPromptColumn, name + " ==> Tastenbeschriftung : ");
    if (!editDialogField(machine, dialog, row, kLabelColumn, header.macroLabel[static_cast<std::size_t>(key)]))
      return false;
    // The line editor leaves the inverse colours selected.
    selectNormal(machine);
    writeText(machine, row + 1, kPromptColumn, name + " ==> Text : ");
    if (!editDialogField(machine, dialog, row + 1, kTextColumn, header.macroText[static_cast<std::size_t>(key)]))
      return false;
  }
  return true;
}

void drawScreen(Machine& machine, frame::InsertMode insertMode) {
  selectNormal(machine);
  machine.screen.clear();
  // Puts the word in column 78, where the line editor overwrites it when Insert is pressed.
  machine.screen.writeAt(1, 71, std::string("INSERT:") + insertModeText(insertMode));
  selectInverse(machine);
  machine.screen.writeAt(
      3, 1, padded(cp("  Funktionstasten für das spätere Ausfüllen der Formulare mit Texten belegen"), 80));
}

}  // namespace

DialogResult editMacroKeys(Machine& machine, frame::FormHeader& header, frame::DialogState& dialog) {
  // The editor state is passed in and may still be set for numbers, which would turn letters down.
  dialog.editor.numericInput = false;
  do {
    drawScreen(machine, dialog.editor.insertMode);
    if (!editAllKeys(machine, header, dialog)) return DialogResult::cancelled;
  } while (!allEntriesConfirmed(machine));
  selectNormal(machine);
  machine.screen.clear();
  showWaitMessage(machine, 28, machine.colours.background);
  return DialogResult::done;
}

}  // namespace dialog_kit

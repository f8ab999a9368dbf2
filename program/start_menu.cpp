/*
 * Shows the start menu and carries out one choice per call. Each pass first puts the form back to
 * an empty one, then draws the menu, waits for a key and calls the dialog for it; where an item
 * has two stages, the second runs only if the first reports success. The return value tells the
 * caller's loop whether to go on, and only the key 0 ends it.
 */
#include "program/start_menu.h"

#include "designer/designer.h"
#include "dialog_kit/colour_setup.h"
#include "dialog_kit/screen_frame.h"
#include "filling/fill_in.h"
#include "form_dialogs/form_management.h"
#include "form_setup/form_change.h"
#include "form_setup/new_form.h"
#include "frame/state.h"
#include "frame/text.h"
#include "printing/printer_adaptation.h"

namespace program {

using dialog_kit::Ink;
using frame::DesignerState;
using frame::FormHeader;
using frame::InsertMode;
using frame::kMaxRows;
using frame::PageView;
namespace {

struct MenuItem {
  int row;
  const char* number;
  const char* text;
};

// For display only: the keys are matched in the switch of runStartMenu, so a change here needs the
// same change there.
constexpr MenuItem kMenuItems[] = {
    {16, "1.", " Formular ausfüllen"},
    {17, "2.", " Formular entwerfen"},
    {18, "3.", " Formular ändern"},
    {19, "4.", " Formular duplizieren"},
    {20, "5.", " Formular löschen"},
    {21, "9.", " Druckertreiber/Bildschirmfarben ändern"},
    {22, "0.", " Programmende, zurück zum Betriebssystem"},
};

void printerOrColours(frame::Machine& machine, frame::LineEditorState& editor) {
  dialog_kit::clearRows(machine, 24, 24);
  dialog_kit::showMessage(
      machine, 1, {{Ink::inverse, "ESC=Abbruch  1.Druckertreiber ändern   2.Bildschirmfarben ändern    1/2 eingeben"}});
  // Other keys are ignored, so the prompt stays until ESC, 1 or 2.
  for (;;) {
    const auto key = machine.console.waitKey();
    if (key.isCharacter(platform::keycode::escape)) {
      dialog_kit::clearMessage(machine);
      return;
    }
    if (key.isCharacter('1')) {
      printing::adaptPrinter(machine, editor);
      return;
    }
    if (key.isCharacter('2')) {  // colour set-up
      dialog_kit::setUpColours(machine);
      return;
    }
  }
}

void endProgram(frame::Machine& machine) {
  // Colours come first, because the clearing uses them.
  machine.screen.setColours(frame::fixed_colour::white, frame::fixed_colour::black);
  machine.screen.clear();
}

}  // namespace

void resetFormState(frame::CurrentForm& form, frame::DialogState& dialog) {
  // Returning to the menu thereby gives up the lock on the form just worked on.
  form.formLock.release();
  for (int row = 1; row <= kMaxRows; ++row) form.pageBuffer.setRow(row, "");
  form.currentPage = 1;
  form.pageView = PageView{};
  form.designer = DesignerState{};
  dialog.editor.insertMode = InsertMode::off;
  form.dataDrive = ' ';
  const long recordLength = form.header.recordLength;  // not a default of a new form
  form.header = FormHeader{};
  form.header.recordLength = recordLength;
}

void drawStartMenu(frame::Machine& machine) {
  auto& screen = machine.screen;
  dialog_kit::selectNormal(machine);
  screen.clear();
  screen.setCursorVisible(false);
  dialog_kit::selectInk(machine, Ink::frame);
  dialog_kit::writeText(machine, 13, 15, "Startmenü :");
  dialog_kit::writeText(machine, 14, 15, "═══════════");
  for (const auto& item : kMenuItems) {
    dialog_kit::writePieces(machine, item.row, 15, {{Ink::inverse, item.number}, {Ink::form, item.text}});
  }
  dialog_kit::selectInverse(machine);
  dialog_kit::writeMessageRow(machine, "Bitte wählen !", 15);
}

bool runStartMenu(frame::ProgramState& state) {
  // The state serves as both the current form and the dialog state.
  resetFormState(state, state);
  drawStartMenu(state);
  const auto menuChoice = state.console.waitKey();
  // Extended keys are sorted out before the switch, which looks at the code alone.
  if (menuChoice.extended) return true;
  switch (menuChoice.code) {
    case '1':
      if (form_dialogs::selectFormForFilling(state)) filling::fillForm(state);
      break;
    case '2':
      // False from createNewForm leads back to the menu without opening the designer.
      if (form_setup::createNewForm(state)) designer::runDesigner(state);
      break;
    case '3':
      if (form_setup::changeForm(state)) designer::runDesigner(state);
      break;
    case '4': form_dialogs::duplicateForm(state); break;
    case '5': form_dialogs::deleteForm(state); break;
    case '9': printerOrColours(state, state.editor); break;
    case '0': endProgram(state); return false;
    default: break;
  }
  return true;
}

}  // namespace program

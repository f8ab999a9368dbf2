#include "form_setup/form_change.h"

#include <optional>

#include "dialog_kit/macro_keys.h"
#include "dialog_kit/screen_frame.h"
#include "form_dialogs/form_dialog.h"
#include "form_dialogs/form_management.h"
#include "frame/drive_lock.h"
#include "frame/state.h"
#include "platform/keys.h"
#include "printing/printer_settings.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/form_management.h"

namespace form_setup {
namespace {

using frame::ProgramState;

// The form's design page 1 in the page buffer, for the designer; false
// when its read was given up: no designer then, nothing to store.
bool openFirstDesignPage(frame::Machine& machine, frame::CurrentForm& form) {
  form.currentPage = 1;
  return storage::loadDesignPage(machine, form);
}

enum class ChangeWay { allDialogs, straightToDesign };

// "1" or "2" on row 25; none on ESC; other keys are ignored.
std::optional<ChangeWay> askChangeWay(frame::Machine& machine) {
  dialog_kit::clearRows(machine, 11, 24);
  dialog_kit::inverseBar(machine, "1. kompletter Änderunslauf         2. direkt zum Formular   (1 oder 2 eingeben) ");
  for (;;) {
    const auto key = machine.console.waitKey();
    if (key.isCharacter('1')) return ChangeWay::allDialogs;
    if (key.isCharacter('2')) return ChangeWay::straightToDesign;
    if (key.isCharacter(platform::keycode::escape)) return std::nullopt;
  }
}

// The whole dialog sequence of a form once more; false on ESC in any step.
bool changeDialogs(ProgramState& state) {
  using frame::DialogResult;
  return form_dialogs::formDialog(state, state, state, form_dialogs::FormDialogMode::change) == DialogResult::done &&
         printing::printerSettings(state, state.header, state, printing::PrinterSettingsMode::change) ==
             DialogResult::done &&
         dialog_kit::editMacroKeys(state, state.header, state) == DialogResult::done;
}

}  // namespace

bool changeForm(ProgramState& state) {
  if (!form_dialogs::askDriveBelowMenu(state, state)) return false;
  const std::optional<storage::LoadedForm> form =
      form_dialogs::loadForm(state, state, state, platform::LockKind::exclusive);
  if (!form) return false;
  if (form->hasRecords) form_dialogs::showRecordsWarning(state);

  const std::optional<ChangeWay> way = askChangeWay(state);
  if (!way) return false;
  if (*way == ChangeWay::straightToDesign) {
    dialog_kit::selectNormal(state);
    state.screen.clear();
    return openFirstDesignPage(state, state);
  }
  if (!changeDialogs(state)) return false;
  if (!storage::storeChangedForm(state, state, state.listNumber, form->formNumber, form->hasRecords)) {
    dialog_kit::warnDataNotSaved(state);
    return false;
  }
  return openFirstDesignPage(state, state);
}

}  // namespace form_setup

#include "form_setup/new_form.h"

#include <string>

#include "dialog_kit/macro_keys.h"
#include "dialog_kit/screen_frame.h"
#include "form_dialogs/form_dialog.h"
#include "form_dialogs/form_management.h"
#include "form_dialogs/record_dialog.h"
#include "frame/state.h"
#include "frame/text.h"
#include "printing/control_codes.h"
#include "printing/form_print.h"
#include "printing/printer_settings.h"
#include "printing/raster_print.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/form_management.h"
#include "storage/records.h"

namespace form_setup {
namespace {

using dialog_kit::Ink;
using dialog_kit::Piece;
using frame::ProgramState;

void printRaster(frame::Machine& machine, const frame::CurrentForm& form) {
  printing::announceForm(machine, form);
  printing::printerSetUp(machine, form.header);
  printing::rasterPrint(machine, form.header);
}

// True unless the user answers "n": then no raster is printed.
bool rasterWanted(frame::Machine& machine) {
  constexpr Piece kQuestion[] = {
      {Ink::inverse, "Raster zur Ermittlung der Druckstellen ausdrucken ?   "},
      {Ink::frame, "J"},
      {Ink::inverse, "a oder "},
      {Ink::frame, "N"},
      {Ink::inverse, "ein eingeben"},
  };
  dialog_kit::showMessage(machine, 1, kQuestion);
  const auto key = machine.console.waitKey();
  return !key.isCharacter('n') && !key.isCharacter('N');
}

// After the first raster: go on, print it again, or change the printer
// settings and print it again. False when the user chose "0." (or left the
// settings with ESC): nothing is stored then.
bool rasterMenu(ProgramState& state) {
  dialog_kit::selectNormal(state);
  state.screen.clear();
  const struct {
    int row;
    const char* number;
    const char* text;
  } items[] = {
      {10, "1.", " weiter im Programm"},
      {12, "2.", " weiterer Raster-Ausdruck"},
      {14, "3.", " Druckereinstellungen  ändern"},
      {18, "0.", " Abbruch (Neustart)"},
  };
  for (const auto& item : items) {
    dialog_kit::writePieces(state, item.row, 25, {{Ink::inverse, item.number}, {Ink::form, item.text}});
  }
  dialog_kit::writeText(state, 15, 27, " anschließend Raster-Ausdruck");
  const auto key = state.console.waitKey();
  if (!key.extended) {
    switch (key.code) {
      case '2':
      case 'j':
      case 'J': printRaster(state, state); break;
      case '3':
        if (printing::printerSettings(state, state.header, state, printing::PrinterSettingsMode::newForm) ==
            frame::DialogResult::cancelled)
          return false;
        printRaster(state, state);
        break;
      case '0': return false;
      default: break;
    }
  }
  dialog_kit::clearMessage(state);
  return true;
}

frame::DialogResult rasterStep(ProgramState& state) {
  if (!rasterWanted(state)) return frame::DialogResult::done;
  dialog_kit::showMessage(state, 34, {{Ink::form, "Bitte warten !"}});
  printRaster(state, state);
  return rasterMenu(state) ? frame::DialogResult::done : frame::DialogResult::cancelled;
}

// The dialogs of a new form one after the other; cancelled on ESC in any of
// them or "0." in the raster menu.
frame::DialogResult newFormDialogs(ProgramState& state) {
  using frame::DialogResult;
  if (form_dialogs::formDialog(state, state, state, form_dialogs::FormDialogMode::newForm) != DialogResult::done)
    return DialogResult::cancelled;
  // Told as soon as the drive is known, before settings are asked and a raster is printed for nothing.
  if (storage::directoryFull(state, state.dataDrive)) {
    form_dialogs::showDirectoryFull(state);
    return DialogResult::cancelled;
  }
  const bool done = printing::printerSettings(state, state.header, state, printing::PrinterSettingsMode::newForm) ==
                        DialogResult::done &&
                    rasterStep(state) == DialogResult::done &&
                    dialog_kit::editMacroKeys(state, state.header, state) == DialogResult::done;
  return done ? DialogResult::done : DialogResult::cancelled;
}

}  // namespace

std::uint64_t spaceNeededForNewForm(const frame::FormHeader& header) {
  const storage::PageGrid grid = storage::pageGridOf(header);
  return std::uint64_t(2 + storage::pageCountOf(header)) * grid.pageBytes() + 1000;
}

bool createNewForm(ProgramState& state) {
  if (newFormDialogs(state) == frame::DialogResult::cancelled) return false;
  form_dialogs::warnWhenDiskSpaceLow(state, state.dataDrive, spaceNeededForNewForm(state.header));  // a warning only

  using Outcome = storage::AddedForm::Outcome;
  const auto added = storage::addNewForm(state, state, [&](frame::Transaction& files, const storage::NewForm&) {
    return storage::createLayoutFile(files, state);
  });
  // The directory takes no more forms, or could not be read.
  if (added.outcome == Outcome::directoryFull) form_dialogs::showDirectoryFull(state);
  if (added.outcome == Outcome::notSaved) dialog_kit::warnDataNotSaved(state);
  if (!added.stored()) return false;
  // The designer opens on page 1 only when it could be read.
  state.currentPage = 1;
  return storage::loadDesignPage(state, state);
}

}  // namespace form_setup

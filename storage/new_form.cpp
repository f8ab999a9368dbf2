#include "storage/new_form.h"

#include <string>

#include "frame/drive_lock.h"
#include "frame/macro_keys.h"
#include "frame/screen_frame.h"
#include "frame/text.h"
#include "printing/control_codes.h"
#include "printing/printer_settings.h"
#include "printing/raster_print.h"
#include "storage/form_dialog.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/records.h"

namespace storage {
namespace {

using frame::ProgramState;
using frame::selectInverse;
using frame::selectNormal;
using frame::writeText;

void printRaster(ProgramState& state) {
  printing::printerSetUp(state);
  printing::rasterPrint(state);
}

void writeInFrameColour(ProgramState& state, const char* text) {
  state.screen.setColours(state.colours.frameColour, state.colours.background);
  state.screen.write(frame::cp(text));
}

// True unless the user answers "n": then no raster is printed.
bool rasterWanted(ProgramState& state) {
  frame::clearRows(state, 25, 25);
  selectInverse(state);
  writeText(state, 25, 1, "Raster zur Ermittlung der Druckstellen ausdrucken ?   ");
  writeInFrameColour(state, "J");
  selectInverse(state);
  state.screen.write(frame::cp("a oder "));
  writeInFrameColour(state, "N");
  selectInverse(state);
  state.screen.write(frame::cp("ein eingeben"));
  const auto key = state.console.waitKey();
  return !key.isCharacter('n') && !key.isCharacter('N');
}

// After the first raster: go on, print it again, or change the printer
// settings and print it again. False when the user chose "0." (or left the
// settings with ESC): nothing is stored then.
bool rasterMenu(ProgramState& state) {
  selectNormal(state);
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
    selectInverse(state);
    writeText(state, item.row, 25, item.number);
    selectNormal(state);
    state.screen.write(frame::cp(item.text));
  }
  writeText(state, 15, 27, " anschließend Raster-Ausdruck");
  const auto key = state.console.waitKey();
  if (!key.extended) {
    switch (key.code) {
      case '2':
      case 'j':
      case 'J': printRaster(state); break;
      case '3':
        printing::printerSettings(state, "entwerfen");
        if (state.cancelled()) return false;
        printRaster(state);
        break;
      case '0': return false;
      default: break;
    }
  }
  frame::clearRows(state, 25, 25);
  return true;
}

void rasterStep(ProgramState& state) {
  if (!rasterWanted(state)) return;
  frame::clearRows(state, 25, 25);
  writeText(state, 25, 34, "Bitte warten !");
  printRaster(state);
  if (!rasterMenu(state)) state.cancelFlag = 'j';
}

}  // namespace

void showDirectoryFull(ProgramState& state) {
  frame::warnAndWait(state, "Formularverzeichnis voll, Formular nicht angelegt !  Bitte Taste drücken !", 1);
}

std::uint64_t spaceNeededForNewForm(const frame::FormHeader& header) {
  const PageGrid grid = pageGridOf(header);
  return std::uint64_t(2 + pageCountOf(header)) * grid.pageBytes() + 1000;
}

bool createNewForm(ProgramState& state) {
  formDialog(state, FormDialogMode::newForm);
  if (state.cancelled()) return false;
  printing::printerSettings(state, "entwerfen");
  if (state.cancelled()) return false;
  rasterStep(state);
  if (state.cancelled()) return false;
  frame::MacroKeysDialog(state);
  if (state.cancelled()) return false;
  warnWhenDiskSpaceLow(state, spaceNeededForNewForm(state.header));  // a warning only

  if (storeNewForm(state).added()) return true;
  // The directory takes no more forms, or its entry could not be written.
  if (!state.cancelled()) showDirectoryFull(state);
  return false;
}

NewForm storeNewForm(ProgramState& state) {
  // No other user may see the new form before its files are complete.
  const auto lock = frame::lockDrive(state, platform::LockKind::exclusive);
  if (!lock) {
    state.cancelFlag = 'j';
    return {};
  }
  const NewForm form = addForm(state, state.header.formName);
  if (!form.added()) return form;
  // A new number is nobody's; the lock keeps the form to the designer.
  frame::takeFormLock(state, form.formNumber, platform::LockKind::exclusive);
  state.listNumber = form.listNumber;
  writeFormHeader(state, form.listNumber, form.formNumber, /*hasRecords=*/false);
  createLayoutFile(state);
  state.currentPage = 1;
  loadDesignPage(state);
  return form;
}

}  // namespace storage

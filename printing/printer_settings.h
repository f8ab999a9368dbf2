#pragma once
// The printer settings of the current form, asked one by one with the
// stored values as proposals, and the page grid that follows from them.
#include "frame/state.h"

namespace printing {

enum class PrinterSettingsMode {
  newForm,  // paper size and pitch are asked, the rows are computed
  change,   // an existing form keeps its page grid
};

// ESC cancels; what was answered before it stays changed.
frame::DialogResult printerSettings(frame::ProgramState& state, PrinterSettingsMode mode);

}  // namespace printing

#pragma once
// The printer settings of the current form, asked one by one with the
// stored values as proposals, and the page grid that follows from them.
#include "frame/dialog_state.h"
#include "frame/form_header.h"
#include "frame/machine.h"

namespace printing {

enum class PrinterSettingsMode {
  newForm,  // paper size and pitch are asked, the rows are computed
  change,   // an existing form keeps its page grid
};

// The answers go into header at once; ESC cancels, and what was answered
// before it stays changed.
frame::DialogResult printerSettings(frame::Machine& machine, frame::FormHeader& header, frame::DialogState& dialog,
                                    PrinterSettingsMode mode);

}  // namespace printing

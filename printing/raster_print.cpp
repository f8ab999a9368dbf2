/*
 * Prints the row and column grid of a form. A daisy wheel printer gets ready-made text rows with a
 * number in front; other printers get dot lines, with a condensed scale laid under every fifth
 * one. Both ways end with resetPrinter and then finish, which closes the print job and clears the
 * screen, so the reset still belongs to the run.
 */
#include "printing/raster_print.h"

#include <algorithm>
#include <string>

#include "dialog_kit/screen_frame.h"
#include "printing/control_codes.h"

namespace printing {
namespace {

using frame::FormHeader;
using frame::PrinterProfile;

constexpr std::string_view kPicaScale =
    "Zeile      Sp=>10               20               30"
    "                40               50               60               70";
constexpr std::string_view kEliteScale =
    "Zeile     Sp 10            20            30"
    "            40             50            60            70";
constexpr std::string_view kDaisyWheelRaster =
    "..,....:....,....:....,....:....,....:"
    "....,....:....,....:....,....:....,....:";
// About the number of condensed characters across the paper.
constexpr double kCondensedPerMm = 0.6523809;
// Counted from 1. "Zeile" takes positions 1 to 5, so the number follows directly behind it.
constexpr std::size_t kRowNumberPosition = 6;

void send(frame::Machine& machine, std::string_view text) { machine.printer.send(text); }

void finish(frame::Machine& machine) {
  // Nothing follows the raster: a run given up was told on row 25 already.
  (void)machine.printer.endJob();
  dialog_kit::selectNormal(machine);
  machine.screen.clear();
}

void daisyWheelRaster(frame::Machine& machine, const FormHeader& header) {
  // The row number takes the first two columns, so 80 columns leave 78 for the raster, whose text
  // is shifted to match: its first comma lands in column 5 and its first colon in column 10. Fewer
  // than 2 columns give an empty raster.
  const auto width = static_cast<std::size_t>(std::max(header.columnsPerRow - 2, 0));
  const std::string raster(kDaisyWheelRaster.substr(0, width));
  for (int row = 1; row <= header.rowsPerPage; ++row) {
    // The leading 0 keeps rows 1 to 9 in line with the two-digit rows.
    const std::string number = (row < 10 ? "0" : "") + std::to_string(row);
    send(machine, number + raster + "\r\n");
  }
  resetPrinter(machine);
  finish(machine);
}

std::string scaleText(const FormHeader& header) {
  // The fraction is dropped: 148 mm gives 96.55 and so 96 characters. A length beyond the end of
  // the scale text takes the whole text.
  const auto length = static_cast<std::size_t>(std::max(header.paperWidthMm * kCondensedPerMm, 0.0));
  return std::string((header.pitch == frame::Pitch::elite ? kEliteScale : kPicaScale).substr(0, length));
}

// Written over the scale from position 6 on, never past its end.
void writeRowNumber(std::string& scale, int rowNumber) {
  // The blank separates the number from "Zeile". The same scale string is reused for the whole
  // run; as row numbers only grow, a new number covers the old one, " 10" replacing " 5".
  const std::string number = " " + std::to_string(rowNumber);
  for (std::size_t i = 0; i < number.size(); ++i) {
    const std::size_t at = kRowNumberPosition - 1 + i;
    if (at < scale.size()) scale[at] = number[i];
  }
}

void sendScale(frame::Machine& machine, std::string& scale, int rowNumber) {
  sendSequence(machine, &PrinterProfile::condensedOn);
  sendSequence(machine, &PrinterProfile::superscriptOn);
  writeRowNumber(scale, rowNumber);
  send(machine, scale);
  // Takes the print head back to the start of the line so that the dots go over the scale. It is
  // sent while condensed print is still on, so that the steps match the width of the characters
  // just printed.
  backspaces(machine, static_cast<int>(scale.size()));
  sendSequence(machine, &PrinterProfile::superscriptOff);
  sendSequence(machine, &PrinterProfile::condensedOff);
}

// The pitch and spacing go again before every group of five columns.
void sendDotLine(frame::Machine& machine, const FormHeader& header) {
  // Seven columns print as "....,..", with the modes sent before columns 1 and 6.
  for (int column = 1; column <= header.columnsPerRow; ++column) {
    if (column % 5 == 1) {
      sendPitch(machine, header);
      sendLineSpacing(machine, header);
    }
    machine.printer.sendByte(column % 5 == 0 ? ',' : '.');
  }
}

bool escapePressed(frame::Machine& machine) {
  // Polls instead of waiting, so printing goes on while no key has been pressed.
  const auto key = machine.console.pollKey();
  return key && key->isCharacter(platform::keycode::escape);
}

}  // namespace

void rasterPrint(frame::Machine& machine, const FormHeader& header) {
  dialog_kit::showMessage(machine, 25, {{dialog_kit::Ink::form, "ESC = drucken abbrechen"}});
  if (machine.printerProfile.printerType == "TRD") {
    daisyWheelRaster(machine, header);
    return;
  }
  std::string scale = scaleText(header);
  // Starts at the left margin with superscript and condensed print off, whatever was switched on
  // before.
  machine.printer.sendByte('\r');
  sendSequence(machine, &PrinterProfile::superscriptOff);
  sendSequence(machine, &PrinterProfile::condensedOff);
  const int rows = header.rowsPerPage;
  for (int row = 1; row <= rows; ++row) {
    // Tested before a row, so ESC does not cut a row short. Leaving by break still reaches the
    // reset and the end of the job.
    if (escapePressed(machine) || machine.printer.runGivenUp()) break;
    sendDotLine(machine, header);
    lineFeedReturn(machine);
    if (row == rows) break;
    // The paper has already moved on, so the scale lies on the line of the next row: after row 4
    // it is printed with the number 5, then row 5 puts its dots over it. The test above keeps a
    // scale from following the last row.
    if ((row + 1) % 5 == 0) sendScale(machine, scale, row + 1);
  }
  resetPrinter(machine);
  finish(machine);
}

}  // namespace printing

/*
 * Turns the decimal code fields of the printer profile into bytes and sends them to the machine's
 * printer. A sequence is named by member pointer, sized by frame's field widths and converted
 * field by field. Whether bold, underline and italic are on is kept in machine.printerSwitches:
 * the toggles flip it, beginPrintRun and resetPrinter clear it, and endPrintRun sends the off
 * sequences still due. printerSetUp is the set-up before a page's text, and the order of its steps
 * matters.
 */
#include "printing/control_codes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/configuration.h"
#include "frame/page_geometry.h"

namespace printing {
namespace {

using frame::PrinterProfile;
using frame::ProgramState;

constexpr std::uint8_t kLineFeed = 10, kCarriageReturn = 13, kBackspace = 8, kBlank = ' ';

// Counts the widths, not the stored fields, so a sequence keeps its length in bytes even when the
// profile holds no fields for it.
std::size_t fieldCount(SequenceField sequence) { return frame::fieldWidthsOf(sequence).size(); }

std::uint8_t codeByte(const std::string& field) { return static_cast<std::uint8_t>(frame::codeValue(field)); }

// The first `count` fields of a sequence as bytes; a field the profile does
// not hold (never adapted) is byte 0 like a blank one.
std::vector<std::uint8_t> sequenceBytes(const frame::Machine& machine, SequenceField sequence, std::size_t count) {
  const auto& fields = (machine.printerProfile.*sequence).fields;
  std::vector<std::uint8_t> bytes(count, 0);
  // Both bounds are needed: fewer fields than `count` leave zeros at the end, and printerSetUp
  // asks for just the first three bytes of the page length.
  for (std::size_t i = 0; i < count && i < fields.size(); ++i) bytes[i] = codeByte(fields[i]);
  return bytes;
}

void sendBytes(frame::Machine& machine, const std::vector<std::uint8_t>& bytes) { machine.printer.send(bytes); }

bool isBlank(const std::string& text) {
  // True for an empty text as well, so an empty code is skipped just like a blank one.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Steps of 1/216 inch on a 9-pin printer, of 1/180 inch on a 24-pin one.
std::uint8_t freeSpacingSteps(const ProgramState& state) {
  const int spacing = state.header.lineSpacing72;
  // 1/72 inch is 3/216 or 2.5/180. A spacing of 10/72 gives 30 steps on a 9-pin printer and 25 on
  // a 24-pin one; multiplying before halving keeps odd spacings from losing more than half a step.
  const int steps = state.printerProfile.printerType == "024" ? spacing * 5 / 2 : spacing * 3;
  return static_cast<std::uint8_t>(steps);
}

// `on` refers to the flag in printerSwitches. The sequence is chosen from the old state, and the
// flag flips only after that.
void sendSwitch(frame::Machine& machine, bool& on, SequenceField onSequence, SequenceField offSequence) {
  sendSequence(machine, on ? offSequence : onSequence);
  on = !on;
}

}  // namespace

bool isDotMatrix(const PrinterProfile& profile) { return profile.printerType == "009" || profile.printerType == "024"; }

void sendSequence(frame::Machine& machine, SequenceField sequence) {
  sendBytes(machine, sequenceBytes(machine, sequence, fieldCount(sequence)));
}

void sendPitch(ProgramState& state) {
  // Any other letter sends nothing and leaves the printer's pitch as it is.
  if (state.header.pitch == "P") sendSequence(state, &PrinterProfile::pica);
  if (state.header.pitch == "E") sendSequence(state, &PrinterProfile::elite);
}

void sendLineSpacing(ProgramState& state) {
  switch (state.header.lineSpacing72) {
    case 9: sendSequence(state, &PrinterProfile::lineSpacing8); break;
    case 12: sendSequence(state, &PrinterProfile::lineSpacing6); break;
    default: {
      auto bytes = sequenceBytes(state, &PrinterProfile::lineSpacingN, fieldCount(&PrinterProfile::lineSpacingN));
      // The step count goes behind the stored fields: with 27,51 stored and a spacing of 10/72, a
      // 9-pin printer gets 27, 51, 30.
      bytes.push_back(freeSpacingSteps(state));
      sendBytes(state, bytes);
    }
  }
}

void resetPrinter(frame::Machine& machine) {
  sendSequence(machine, &PrinterProfile::printerReset);
  // A flag left on here would make the next toggle send the off sequence instead of the on
  // sequence.
  machine.printerSwitches = {};
}

void beginPrintRun(frame::Machine& machine) { machine.printerSwitches = {}; }

void endPrintRun(frame::Machine& machine) {
  auto& switches = machine.printerSwitches;
  if (switches.bold) sendSequence(machine, &PrinterProfile::boldOff);
  if (switches.underline) sendSequence(machine, &PrinterProfile::underlineOff);
  if (switches.italic) sendSequence(machine, &PrinterProfile::italicOff);
  switches = {};
}

void printerSetUp(ProgramState& state) {
  const auto& header = state.header;
  // Has to come first, or the reset would undo the settings sent below. It also clears the
  // switches, so bold left on by one page does not reach the next; without "J" it does.
  if (header.initPrinter == "J") resetPrinter(state);

  // The stored inches field stands for the form's own paper height.
  auto pageLength = sequenceBytes(state, &PrinterProfile::pageLength, 3);
  pageLength.push_back(static_cast<std::uint8_t>(frame::paperHeightInches(header.paperHeightMm)));
  sendBytes(state, pageLength);

  for (int line = 0; line < header.reverseFeedLines; ++line) sendSequence(state, &PrinterProfile::reverseLineFeed);

  for (const auto* code : {&header.printStartCode1, &header.printStartCode2, &header.printStartCode3})
    if (!isBlank(*code)) state.printer.sendByte(codeByte(*code));
  if (!isBlank(header.sheetFeederCode)) sendBytes(state, {27, 25, codeByte(header.sheetFeederCode)});

  if (!isDotMatrix(state.printerProfile)) return;
  // "J" asks for the sensor to be switched off, so that a single sheet can
  // be printed down to its last line.
  if (header.paperEndSensorOff == "J") sendSequence(state, &PrinterProfile::paperEndOff);
  // Tested apart from "J", so any other value leaves the sensor as the printer has it.
  if (header.paperEndSensorOff == "N") sendSequence(state, &PrinterProfile::paperEndOn);
  if (header.printQuality == "D") sendSequence(state, &PrinterProfile::draftOn);
  if (header.printQuality == "N") sendSequence(state, &PrinterProfile::nlqOn);
  sendPitch(state);
  sendLineSpacing(state);
  // Follows sendLineSpacing, so that these feeds already move the paper by the form's spacing.
  for (int line = 0; line < header.startLineFeeds; ++line) state.printer.sendByte(kLineFeed);
}

void toggleBold(frame::Machine& machine) {
  sendSwitch(machine, machine.printerSwitches.bold, &PrinterProfile::boldOn, &PrinterProfile::boldOff);
  machine.printer.sendByte(kBlank);
}

// Does not use sendSwitch, because the blank changes sides: the off sequence goes out before it,
// the on sequence after it.
void toggleUnderline(frame::Machine& machine) {
  bool& on = machine.printerSwitches.underline;
  if (on) {
    sendSequence(machine, &PrinterProfile::underlineOff);
    machine.printer.sendByte(kBlank);
  } else {
    machine.printer.sendByte(kBlank);
    sendSequence(machine, &PrinterProfile::underlineOn);
  }
  on = !on;
}

void toggleItalic(frame::Machine& machine) {
  sendSwitch(machine, machine.printerSwitches.italic, &PrinterProfile::italicOn, &PrinterProfile::italicOff);
  machine.printer.sendByte(kBlank);
}

void sendUserCode(frame::Machine& machine, int k) {
  static constexpr SequenceField kUserCodes[] = {&PrinterProfile::userCode1, &PrinterProfile::userCode2,
                                                 &PrinterProfile::userCode3};
  // Other numbers send nothing. In-text codes 4 to 6 arrive here as 1 to 3.
  if (k >= 1 && k <= 3) sendSequence(machine, kUserCodes[k - 1]);
}

void lineFeedReturn(frame::Machine& machine) { sendBytes(machine, {kLineFeed, kCarriageReturn}); }

void backspaces(frame::Machine& machine, int n) {
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
  sendBytes(machine, std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(n, 0)), kBackspace));
}

}  // namespace printing

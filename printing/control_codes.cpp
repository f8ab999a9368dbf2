/*
 * Turns the printer profile's code fields and a form's settings into bytes for machine.printer.
 * sequenceBytes picks the fields through a pointer to member and sendBytes hands them over, while
 * blanks, line feeds and start codes go straight to the sink. machine.printerSwitches records
 * which of bold, underline and italic are on, so that the same in-text code can switch on and off
 * again. A print calls beginPrintRun once, printerSetUp before each page, the toggles as their
 * codes turn up in the text, and endPrintRun after the last page.
 */
#include "printing/control_codes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/configuration.h"
#include "frame/page_geometry.h"

namespace printing {
namespace {

using frame::FormHeader;
using frame::PrinterProfile;

constexpr std::uint8_t kLineFeed = 10, kCarriageReturn = 13, kBackspace = 8, kBlank = ' ';

std::size_t fieldCount(SequenceField sequence) { return frame::fieldWidthsOf(sequence).size(); }

std::uint8_t codeByte(const std::string& field) { return static_cast<std::uint8_t>(frame::codeValue(field)); }

// The first `count` fields of a sequence as bytes; a field the profile does
// not hold (never adapted) is byte 0 like a blank one.
std::vector<std::uint8_t> sequenceBytes(const frame::DeviceAccess& machine, SequenceField sequence, std::size_t count) {
  // Fields past count are left out: printerSetUp asks for 3 of the page length, so of 27,67,0,12
  // the stored 12 is not read.
  const auto& fields = (machine.printerProfile.*sequence).fields;
  std::vector<std::uint8_t> bytes(count, 0);
  for (std::size_t i = 0; i < count && i < fields.size(); ++i) bytes[i] = codeByte(fields[i]);
  return bytes;
}

// The sink's answer is not looked at here; printForm and printFilledPages learn through runGivenUp
// or endJob that a run was given up.
void sendBytes(frame::DeviceAccess& machine, const std::vector<std::uint8_t>& bytes) { machine.printer.send(bytes); }

// An empty text is blank too, since all_of holds for an empty range.
bool isBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Steps of 1/216 inch on a 9-pin printer, of 1/180 inch on a 24-pin one.
std::uint8_t freeSpacingSteps(const PrinterProfile& profile, const FormHeader& header) {
  const int spacing = header.lineSpacing72;
  // 216/72 is 3 and 180/72 is 5/2, so 10/72 inch becomes 30 steps or 25. Multiplying before
  // dividing loses at most half a step: 7/72 on a 24-pin printer gives 35/2, sent as 17.
  const int steps = profile.printerType == "024" ? spacing * 5 / 2 : spacing * 3;
  return static_cast<std::uint8_t>(steps);
}

// The parameter on refers to a member of machine.printerSwitches, so the flip is what endPrintRun
// later reads to see what is still on.
void sendSwitch(frame::DeviceAccess& machine, bool& on, SequenceField onSequence, SequenceField offSequence) {
  sendSequence(machine, on ? offSequence : onSequence);
  on = !on;
}

}  // namespace

bool isDotMatrix(const PrinterProfile& profile) { return profile.printerType == "009" || profile.printerType == "024"; }

void sendSequence(frame::DeviceAccess& machine, SequenceField sequence) {
  sendBytes(machine, sequenceBytes(machine, sequence, fieldCount(sequence)));
}

void sendPitch(frame::DeviceAccess& machine, const FormHeader& header) {
  if (header.pitch == frame::Pitch::pica) sendSequence(machine, &PrinterProfile::pica);
  if (header.pitch == frame::Pitch::elite) sendSequence(machine, &PrinterProfile::elite);
}

void sendLineSpacing(frame::DeviceAccess& machine, const FormHeader& header) {
  switch (header.lineSpacing72) {
    case 9: sendSequence(machine, &PrinterProfile::lineSpacing8); break;
    case 12: sendSequence(machine, &PrinterProfile::lineSpacing6); break;
    default: {
      auto bytes = sequenceBytes(machine, &PrinterProfile::lineSpacingN, fieldCount(&PrinterProfile::lineSpacingN));
      bytes.push_back(freeSpacingSteps(machine.printerProfile, header));
      sendBytes(machine, bytes);
    }
  }
}

void resetPrinter(frame::DeviceAccess& machine) {
  sendSequence(machine, &PrinterProfile::printerReset);
  // No off sequences are sent, as the reset does their work; the record has to follow it, or the
  // next toggle would send the wrong sequence.
  machine.printerSwitches = {};
}

void beginPrintRun(frame::DeviceAccess& machine) { machine.printerSwitches = {}; }

void endPrintRun(frame::DeviceAccess& machine) {
  auto& switches = machine.printerSwitches;
  // These go out without the blank that a toggle adds, so ending a print takes no column.
  if (switches.bold) sendSequence(machine, &PrinterProfile::boldOff);
  if (switches.underline) sendSequence(machine, &PrinterProfile::underlineOff);
  if (switches.italic) sendSequence(machine, &PrinterProfile::italicOff);
  switches = {};
}

void printerSetUp(frame::DeviceAccess& machine, const FormHeader& header) {
  // The reset goes first because it would undo the settings sent after it. Without initPrinter the
  // switches keep their state from page to page.
  if (header.initPrinter == frame::YesNo::yes) resetPrinter(machine);

  // The stored inches field stands for the form's own paper height.
  auto pageLength = sequenceBytes(machine, &PrinterProfile::pageLength, 3);
  pageLength.push_back(static_cast<std::uint8_t>(frame::paperHeightInches(header.paperHeightMm)));
  sendBytes(machine, pageLength);

  for (int line = 0; line < header.reverseFeedLines; ++line) sendSequence(machine, &PrinterProfile::reverseLineFeed);

  // A blank start code sends nothing, whereas a blank field inside a sequence goes out as byte 0.
  for (const auto* code : {&header.printStartCode1, &header.printStartCode2, &header.printStartCode3})
    if (!isBlank(*code)) machine.printer.sendByte(codeByte(*code));
  if (!isBlank(header.sheetFeederCode)) sendBytes(machine, {27, 25, codeByte(header.sheetFeederCode)});

  // For any printer type but 009 and 024 the set-up ends here, so the start line feeds are not
  // sent either.
  if (!isDotMatrix(machine.printerProfile)) return;
  // The sensor is switched off so that a single sheet can be printed down to
  // its last line. A choice that is not known sends neither sequence.
  if (header.paperEndSensorOff == frame::YesNo::yes) sendSequence(machine, &PrinterProfile::paperEndOff);
  if (header.paperEndSensorOff == frame::YesNo::no) sendSequence(machine, &PrinterProfile::paperEndOn);
  if (header.printQuality == frame::PrintQuality::draft) sendSequence(machine, &PrinterProfile::draftOn);
  if (header.printQuality == frame::PrintQuality::nearLetter) sendSequence(machine, &PrinterProfile::nlqOn);
  sendPitch(machine, header);
  sendLineSpacing(machine, header);
  for (int line = 0; line < header.startLineFeeds; ++line) machine.printer.sendByte(kLineFeed);
}

void toggleBold(frame::DeviceAccess& machine) {
  sendSwitch(machine, machine.printerSwitches.bold, &PrinterProfile::boldOn, &PrinterProfile::boldOff);
  machine.printer.sendByte(kBlank);
}

void toggleUnderline(frame::DeviceAccess& machine) {
  bool& on = machine.printerSwitches.underline;
  // Switching off sends the sequence before the blank, switching on sends it after, which keeps
  // the blank outside the underlined stretch both times. Bold and italic send the blank last in
  // both directions.
  if (on) {
    sendSequence(machine, &PrinterProfile::underlineOff);
    machine.printer.sendByte(kBlank);
  } else {
    machine.printer.sendByte(kBlank);
    sendSequence(machine, &PrinterProfile::underlineOn);
  }
  on = !on;
}

void toggleItalic(frame::DeviceAccess& machine) {
  sendSwitch(machine, machine.printerSwitches.italic, &PrinterProfile::italicOn, &PrinterProfile::italicOff);
  machine.printer.sendByte(kBlank);
}

void sendUserCode(frame::DeviceAccess& machine, int k) {
  static constexpr SequenceField kUserCodes[] = {&PrinterProfile::userCode1, &PrinterProfile::userCode2,
                                                 &PrinterProfile::userCode3};
  // Any other k sends nothing. The in-text codes 4 to 6 arrive as 1 to 3, because sendControlCode
  // passes code - 3.
  if (k >= 1 && k <= 3) sendSequence(machine, kUserCodes[k - 1]);
}

void lineFeedReturn(frame::DeviceAccess& machine) { sendBytes(machine, {kLineFeed, kCarriageReturn}); }

void backspaces(frame::DeviceAccess& machine, int n) {
  // A negative n counts as 0; cast as it is, it would ask for a vector of enormous size.
  sendBytes(machine, std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(n, 0)), kBackspace));
}

}  // namespace printing

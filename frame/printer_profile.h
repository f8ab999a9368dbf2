#pragma once
// The printer adaptation kept in FORM.CON: the printer type and 27 control
// sequences of decimal code fields, one byte each when sent.
#include <array>
#include <string>
#include <vector>

namespace frame {

struct ControlSequence {
  std::vector<std::string> fields;  // each exactly its stored width once loaded
};

struct PrinterProfile {
  std::string printerType;  // "009" 9-pin, "024" 24-pin, "TRD" daisy wheel
  ControlSequence pica, elite, condensedOn, condensedOff, lineSpacing8, pageLength, formFeed, printerReset, boldOn,
      boldOff, underlineOn, underlineOff, reverseLineFeed, lineSpacing6, lineSpacingN, leftMargin, paperEndOn,
      paperEndOff, italicOn, italicOff, userCode1, userCode2, userCode3, nlqOn, draftOn, superscriptOn, superscriptOff;
};

// Where each sequence lies in the 200-byte profile record.
struct SequenceLayout {
  ControlSequence PrinterProfile::*sequence;
  int offset;
  std::vector<int> widths;
  const char* label;  // UTF-8, as the adaptation dialog shows it
};

const std::vector<SequenceLayout>& profileLayout();
// The stored widths of one sequence's code fields.
const std::vector<int>& fieldWidthsOf(ControlSequence PrinterProfile::*sequence);
constexpr int kProfileRecordLength = 200;
constexpr int kPrinterTypeOffset = 196;

}  // namespace frame

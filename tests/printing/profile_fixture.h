/*
 * Builds printer profiles in memory so that tests can predict the exact bytes of a print run.
 * epsonProfile walks the layout that the frame library publishes, finds the decimal codes of each
 * sequence in its own table and lets sequence() cut them into fields of the widths the layout asks
 * for. bytes() serves the other side of a comparison: it turns the same decimal codes into the raw
 * characters expected at the printer.
 */
#pragma once
// A printer profile as the adaptation would leave it with the reference
// values of an Epson-compatible printer, and helpers to read printer bytes.
#include <sstream>
#include <string>
#include <vector>

#include "frame/printer_profile.h"

namespace printing_test {

// "27,80" into the fields of a sequence of the given widths, each
// blank-padded after its digits; missing codes stay blank.
inline frame::ControlSequence sequence(const std::vector<int>& widths, const std::string& codes) {
  std::vector<std::string> values;
  std::stringstream in(codes);
  for (std::string code; std::getline(in, code, ',');) values.push_back(code);
  frame::ControlSequence result;
  // The widths alone decide how many fields result. Codes beyond the last width are dropped, and
  // "27,80" with the widths 3, 3, 3 gives "27 ", "80 " and three blanks.
  for (std::size_t i = 0; i < widths.size(); ++i) {
    std::string field = i < values.size() ? values[i] : "";
    // resize cuts as well as pads: a code with more digits than its width loses the last ones
    // without any error.
    field.resize(static_cast<std::size_t>(widths[i]), ' ');
    result.fields.push_back(field);
  }
  return result;
}

inline frame::PrinterProfile epsonProfile(const std::string& printerType = "009") {
  const std::vector<std::pair<frame::ControlSequence frame::PrinterProfile::*, const char*>> codes = {
      {&frame::PrinterProfile::boldOn, "27,69"},          {&frame::PrinterProfile::boldOff, "27,70"},
      {&frame::PrinterProfile::underlineOn, "27,45,01"},  {&frame::PrinterProfile::underlineOff, "27,45,00"},
      {&frame::PrinterProfile::formFeed, "12"},           {&frame::PrinterProfile::printerReset, "27,64"},
      {&frame::PrinterProfile::reverseLineFeed, "27,12"}, {&frame::PrinterProfile::pica, "27,80"},
      {&frame::PrinterProfile::elite, "27,77"},           {&frame::PrinterProfile::italicOn, "27,52"},
      {&frame::PrinterProfile::italicOff, "27,53"},       {&frame::PrinterProfile::nlqOn, "27,120,1"},
      {&frame::PrinterProfile::draftOn, "27,120,0"},      {&frame::PrinterProfile::condensedOn, "15"},
      {&frame::PrinterProfile::condensedOff, "18"},       {&frame::PrinterProfile::superscriptOn, "27,83,00"},
      {&frame::PrinterProfile::superscriptOff, "27,84"},  {&frame::PrinterProfile::lineSpacing8, "27,48"},
      {&frame::PrinterProfile::lineSpacing6, "27,50"},    {&frame::PrinterProfile::lineSpacingN, "27,51"},
      {&frame::PrinterProfile::pageLength, "27,67,0,12"}, {&frame::PrinterProfile::leftMargin, "27,108"},
      {&frame::PrinterProfile::paperEndOn, "27,57"},      {&frame::PrinterProfile::paperEndOff, "27,56"},
      {&frame::PrinterProfile::userCode1, "27,33,4"},     {&frame::PrinterProfile::userCode2, "27,71"},
      {&frame::PrinterProfile::userCode3, "1,2,3"},
  };
  frame::PrinterProfile profile;
  profile.printerType = printerType;
  for (const auto& entry : frame::profileLayout()) {
    // A layout entry that the table above does not name keeps this empty value, so its fields
    // become all blanks.
    std::string value;
    for (const auto& [member, text] : codes)
      if (member == entry.sequence) value = text;
    profile.*entry.sequence = sequence(entry.widths, value);
  }
  return profile;
}

// Bytes written as a string, for comparing with printer output.
inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

}  // namespace printing_test

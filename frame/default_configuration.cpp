/*
 * Builds the built-in printer profile and colours and writes them to FORM.CON. The profile comes
 * from a table of decimal texts split into fields; the colours depend on the display kind. Writing
 * goes through the machine's own state, so that state is replaced by the defaults even when a
 * write fails.
 */
#include "frame/default_configuration.h"

#include <string_view>

#include "frame/configuration.h"
#include "frame/machine.h"

namespace frame {
namespace {

// Ties a code text to the profile member it fills, so that one loop can set them all.
struct ReferenceValue {
  ControlSequence PrinterProfile::*sequence;
  std::string_view codes;  // decimal codes as the adaptation shows them
};

// The values of Epson-compatible dot-matrix printers; the user codes stay
// blank.
constexpr ReferenceValue kEpson[] = {
    {&PrinterProfile::boldOn, "27,69"},          {&PrinterProfile::boldOff, "27,70"},
    {&PrinterProfile::underlineOn, "27,45,01"},  {&PrinterProfile::underlineOff, "27,45,00"},
    {&PrinterProfile::formFeed, "12"},           {&PrinterProfile::printerReset, "27,64"},
    {&PrinterProfile::reverseLineFeed, "27,12"}, {&PrinterProfile::pica, "27,80"},
    {&PrinterProfile::elite, "27,77"},           {&PrinterProfile::italicOn, "27,52"},
    {&PrinterProfile::italicOff, "27,53"},       {&PrinterProfile::nlqOn, "27,120,1"},
    {&PrinterProfile::draftOn, "27,120,0"},      {&PrinterProfile::condensedOn, "15"},
    {&PrinterProfile::condensedOff, "18"},       {&PrinterProfile::superscriptOn, "27,83,00"},
    {&PrinterProfile::superscriptOff, "27,84"},  {&PrinterProfile::lineSpacing8, "27,48"},
    {&PrinterProfile::lineSpacing6, "27,50"},    {&PrinterProfile::lineSpacingN, "27,51"},
    {&PrinterProfile::pageLength, "27,67,0,12"}, {&PrinterProfile::leftMargin, "27,108"},
    {&PrinterProfile::paperEndOn, "27,57"},      {&PrinterProfile::paperEndOff, "27,56"},
};

// Cuts at each comma and keeps the pieces as text, leading zeros included: "27,45,01" gives "27",
// "45" and "01". Without a comma the whole text is the single field.
std::vector<std::string> splitCodes(std::string_view codes) {
  std::vector<std::string> fields;
  for (;;) {
    const auto comma = codes.find(',');
    fields.emplace_back(codes.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    codes.remove_prefix(comma + 1);
  }
}

constexpr int kColourDisplay = 2;
constexpr int kMonochromeDisplay = 3;

}  // namespace

PrinterProfile defaultPrinterProfile() {
  PrinterProfile profile;
  profile.printerType = "009";
  for (const auto& value : kEpson) (profile.*value.sequence).fields = splitCodes(value.codes);
  return profile;
}

ColourScheme defaultColours(int displayKind) {
  // Colour: light grey on blue, yellow frame, white values, black on cyan
  // key bar. Monochrome: light grey on black with white highlights and an
  // inverse key bar.
  if (displayKind == kColourDisplay) return {1, 14, 15, 7, 3, 0};
  // Every kind other than 2 gets this set, matching the choice colourRecordOffset makes.
  return {0, 15, 15, 7, 7, 0};
}

bool writeDefaultConfiguration(frame::Machine& machine) {
  machine.printerProfile = defaultPrinterProfile();
  bool written = writePrinterProfile(machine);
  const int ownKind = machine.displayKind;
  // writeColourScheme takes its offset from displayKind and its bytes from colours, so both are
  // switched for each record.
  for (const int kind : {kMonochromeDisplay, kColourDisplay}) {
    machine.displayKind = kind;
    machine.colours = defaultColours(kind);
    // After a failure the remaining writes are skipped, but the loop runs on to the restoring
    // lines below.
    written = written && writeColourScheme(machine);
  }
  // The display's own kind must come back, or later loads and saves would use the other record.
  machine.displayKind = ownKind;
  machine.colours = defaultColours(ownKind);
  return written;
}

}  // namespace frame

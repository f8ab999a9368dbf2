/*
 * Turns a printer profile into the command table by which the virtual printer recognises what a
 * run sends. A constant table pairs members of the profile with actions; adaptedCommands walks it,
 * turns the stored codes into bytes and drops entries that cannot serve as commands, and
 * printerCommands adds the printer kind. configuredProfile supplies a profile from the
 * configuration file. Nothing is kept between calls, so a result reflects the profile as it was
 * when the call was made.
 */
#include "printing/printer_commands.h"

#include <algorithm>

#include "frame/configuration.h"
#include "frame/default_configuration.h"
#include "platform/output_files.h"

namespace printing {
namespace {

using frame::PrinterProfile;
using printer_emulation::Action;
using printer_emulation::Command;

struct ProfileEntry {
  frame::ControlSequence PrinterProfile::*sequence;
  Action action;
  // Page length is the one entry with a count: three fixed bytes, then one parameter, however many
  // fields its sequence stores.
  int sentFields;  // 0: all fields of the sequence
  int parameters;  // the value printing appends
};

// What printing sends of each sequence; leftMargin and the user sequences
// are not commands the printer is told about.
constexpr ProfileEntry kProfileEntries[] = {
    {&PrinterProfile::printerReset, Action::reset, 0, 0},
    {&PrinterProfile::pageLength, Action::pageLengthInches, 3, 1},
    {&PrinterProfile::reverseLineFeed, Action::reverseLineFeed, 0, 0},
    {&PrinterProfile::draftOn, Action::draftOn, 0, 0},
    {&PrinterProfile::nlqOn, Action::nlqOn, 0, 0},
    {&PrinterProfile::pica, Action::pica, 0, 0},
    {&PrinterProfile::elite, Action::elite, 0, 0},
    {&PrinterProfile::lineSpacing8, Action::lineSpacing8, 0, 0},
    {&PrinterProfile::lineSpacing6, Action::lineSpacing6, 0, 0},
    {&PrinterProfile::lineSpacingN, Action::lineSpacingSteps, 0, 1},
    {&PrinterProfile::formFeed, Action::formFeed, 0, 0},
    {&PrinterProfile::boldOn, Action::boldOn, 0, 0},
    {&PrinterProfile::boldOff, Action::boldOff, 0, 0},
    {&PrinterProfile::italicOn, Action::italicOn, 0, 0},
    {&PrinterProfile::italicOff, Action::italicOff, 0, 0},
    {&PrinterProfile::underlineOn, Action::underlineOn, 0, 0},
    {&PrinterProfile::underlineOff, Action::underlineOff, 0, 0},
    {&PrinterProfile::condensedOn, Action::condensedOn, 0, 0},
    {&PrinterProfile::condensedOff, Action::condensedOff, 0, 0},
    {&PrinterProfile::superscriptOn, Action::superscriptOn, 0, 0},
    {&PrinterProfile::superscriptOff, Action::superscriptOff, 0, 0},
    {&PrinterProfile::paperEndOn, Action::paperEndOn, 0, 0},
    {&PrinterProfile::paperEndOff, Action::paperEndOff, 0, 0},
};

// Codes 0 to 31 and 127 pass, so 27 does and 65, the letter A, does not. As 0 passes too,
// adaptedCommands needs its own test for sequences that are all 0.
bool isControl(std::uint8_t byte) { return byte < 32 || byte == 127; }

}  // namespace

printer_emulation::PrinterKind printerKindOf(const std::string& printerType) {
  using printer_emulation::PrinterKind;
  if (printerType == "024") return PrinterKind::twentyFourPin;
  if (printerType == "TRD") return PrinterKind::daisyWheel;
  return PrinterKind::ninePin;
}

std::vector<Command> adaptedCommands(const PrinterProfile& profile) {
  std::vector<Command> commands;
  for (const auto& entry : kProfileEntries) {
    const auto& fields = (profile.*entry.sequence).fields;
    // The length comes from the stored layout of the sequence, not from the number of fields
    // present.
    const auto stored = frame::fieldWidthsOf(entry.sequence).size();
    const auto count = entry.sentFields ? static_cast<std::size_t>(entry.sentFields) : stored;
    Command command{std::vector<std::uint8_t>(count, 0), entry.parameters, entry.action};
    // Both bounds matter: with a count of 3 and only the fields 27 and 67, the command becomes 27,
    // 67, 0, since bytes without a field keep their initial 0.
    for (std::size_t i = 0; i < count && i < fields.size(); ++i)
      command.bytes[i] = static_cast<std::uint8_t>(frame::codeValue(fields[i]));
    // A printer command starts with a control byte; a profile that would
    // make letters into commands would swallow the text.
    if (command.bytes.empty() || !isControl(command.bytes.front())) continue;
    if (std::all_of(command.bytes.begin(), command.bytes.end(), [](std::uint8_t b) { return b == 0; })) continue;
    commands.push_back(std::move(command));
  }
  return commands;
}

printer_emulation::PrinterCommands printerCommands(const PrinterProfile& profile) {
  return {printerKindOf(profile.printerType), adaptedCommands(profile)};
}

PrinterProfile configuredProfile(const platform::FileSystem& files) {
  const auto file = platform::readWholeFile(files.resolve(frame::kConfigurationFile).string());
  PrinterProfile profile = frame::defaultPrinterProfile();
  // A longer file is accepted, as the profile record stands at its start; an unreadable or shorter
  // one gives the reference values.
  if (file.error || file.bytes.size() < static_cast<std::size_t>(frame::kProfileRecordLength)) return profile;
  PrinterProfile stored;
  frame::applyProfileRecord(stored, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
  return stored;
}

}  // namespace printing

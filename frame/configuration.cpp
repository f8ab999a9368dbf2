/*
 * Moves the printer profile and the screen colours between the program's state and fixed byte
 * ranges of FORM.CON. Writing builds a record of constant length and puts it at its offset;
 * loading reads the same range and takes over only what the read delivered. profileLayout drives
 * both directions of the profile and kColourFields both of the colours, so changing an order or a
 * width changes the meaning of files already stored.
 */
#include "frame/configuration.h"

#include <array>
#include <cstdint>
#include <span>

#include "frame/machine.h"
#include "frame/message_row.h"
#include "frame/text.h"

namespace frame {
namespace {

constexpr double kConfirmationSeconds = 2;

// The colour fields in their stored order.
constexpr std::array<int ColourScheme::*, 6> kColourFields = {
    &ColourScheme::background, &ColourScheme::frameColour,      &ColourScheme::headerText,
    &ColourScheme::formText,   &ColourScheme::keyBarBackground, &ColourScheme::keyBarText,
};

int sequenceLength(const SequenceLayout& entry) {
  int length = 0;
  for (int width : entry.widths) length += width;
  return length;
}

constexpr int kPrinterTypeWidth = 3;

}  // namespace

int colourRecordOffset(int displayKind) { return displayKind == 2 ? kColourDisplayOffset : kOtherDisplayOffset; }

void loadColourScheme(Machine& machine) {
  std::array<std::uint8_t, kColourRecordLength> record{};
  const auto result = machine.files.readAt(kConfigurationFile, colourRecordOffset(machine.displayKind), record);
  // A short read sets only the leading fields: with a count of 3, background, frameColour and
  // headerText change and the other three stay.
  for (std::size_t i = 0; i < kColourFields.size() && i < result.count; ++i) {
    machine.colours.*kColourFields[i] = record[i] & 15;  // a damaged byte still names one of the 16 colours
  }
}

std::string colourRecord(const ColourScheme& colours) {
  std::string record(kColourRecordLength, ' ');
  for (std::size_t i = 0; i < kColourFields.size(); ++i) {
    // The mask matches the one used in loading, so a colour of 17 is stored as 1.
    record[i] = static_cast<char>(colours.*kColourFields[i] & 15);
  }
  return record;
}

bool writeColourScheme(Machine& machine) {
  return machine.files
      .writeDurably(kConfigurationFile, colourRecordOffset(machine.displayKind), colourRecord(machine.colours))
      .ok();
}

bool saveColourScheme(frame::Machine& machine) {
  // An error message in between selects its own colours: the answer keeps
  // those the confirmation has.
  const int foreground = machine.screen.foreground(), background = machine.screen.background();
  const bool saved = writeColourScheme(machine);
  machine.screen.setColours(foreground, background);
  writeMessageRow(machine.screen, saved ? "Farbinstellungen wurden gesichert !" : "Farbinstellungen NICHT gesichert !");
  machine.console.pauseSeconds(kConfirmationSeconds);
  return saved;
}

std::string profileRecord(const PrinterProfile& profile) {
  std::string record(kProfileRecordLength, ' ');
  for (const auto& entry : profileLayout()) {
    const auto& fields = (profile.*entry.sequence).fields;
    auto offset = static_cast<std::size_t>(entry.offset);
    for (std::size_t i = 0; i < entry.widths.size(); ++i) {
      const auto width = static_cast<std::size_t>(entry.widths[i]);
      // A missing field still advances the offset, so the fields after it keep their places.
      if (i < fields.size()) record.replace(offset, width, padded(fields[i], width));
      offset += width;
    }
  }
  record.replace(kPrinterTypeOffset, kPrinterTypeWidth, padded(profile.printerType, kPrinterTypeWidth));
  return record;
}

void applyProfileRecord(PrinterProfile& profile, std::string_view record) {
  for (const auto& entry : profileLayout()) {
    // Tested before the fields are cleared: a sequence cut off by the end of the record keeps all
    // its old fields instead of a part of the new ones.
    if (entry.offset + sequenceLength(entry) > static_cast<int>(record.size())) continue;
    auto& fields = (profile.*entry.sequence).fields;
    fields.clear();
    auto offset = static_cast<std::size_t>(entry.offset);
    for (int width : entry.widths) {
      // Fields keep their padding blanks, which codeValue and isByteCode skip.
      fields.emplace_back(record.substr(offset, static_cast<std::size_t>(width)));
      offset += static_cast<std::size_t>(width);
    }
  }
  if (kPrinterTypeOffset + kPrinterTypeWidth <= static_cast<int>(record.size())) {
    profile.printerType = std::string(record.substr(kPrinterTypeOffset, kPrinterTypeWidth));
  }
}

void loadPrinterProfile(DeviceAccess& machine) {
  std::string record(kProfileRecordLength, ' ');
  const auto result = machine.files.readAt(kConfigurationFile, 0, std::span(record.data(), record.size()));
  // Cut to the bytes really read; otherwise the blanks filled in above would pass for stored ones
  // and wipe the profile when the file is short.
  record.resize(result.count);
  applyProfileRecord(machine.printerProfile, record);
}

bool writePrinterProfile(DeviceAccess& machine) {
  return machine.files.writeDurably(kConfigurationFile, 0, profileRecord(machine.printerProfile)).ok();
}

int codeValue(const std::string& field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  int value = 0;
  // Reducing at each digit gives the same result as reducing at the end, but no length of digits
  // can overflow: "300" runs 3, 30, 300 % 256 = 44.
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = (value * 10 + (field[i] - '0')) % 256;
  return value;
}

bool isByteCode(std::string_view field) {
  const auto first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  const auto digits = field.substr(first, field.find_last_not_of(' ') + 1 - first);
  // A blank between digits, as in "2 7", fails the digit test. The limit of three digits comes
  // before std::stoi, which therefore cannot overflow; it also refuses "0027".
  if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return std::stoi(std::string(digits)) <= 255;
}

}  // namespace frame

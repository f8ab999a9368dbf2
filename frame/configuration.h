#pragma once
// FORM.CON: the printer profile in bytes 0-199, the colour record of a
// colour display in 200-209 and that of every other display in 210-219.
// Each writer touches only its own range, in place.
#include <string>
#include <string_view>

namespace frame {

struct ColourScheme;
struct DeviceAccess;
struct Machine;
struct PrinterProfile;

inline constexpr const char* kConfigurationFile = "FORM.CON";
constexpr int kColourRecordLength = 10;
constexpr int kColourDisplayOffset = 200;
constexpr int kOtherDisplayOffset = 210;

// Offset of the colour record that applies to this display kind.
int colourRecordOffset(int displayKind);

// Colours for this display kind; a colour whose byte is missing keeps its
// value.
void loadColourScheme(Machine& machine);
// Stores the colours for this display kind; false when the write failed.
[[nodiscard]] bool writeColourScheme(Machine& machine);
// writeColourScheme, then tells on row 25 (in the colours selected at the
// moment) whether the colours were stored, and waits 2 seconds.
[[nodiscard]] bool saveColourScheme(frame::Machine& machine);
// The 10 bytes of a colour record: six colour numbers, four blanks.
std::string colourRecord(const ColourScheme& colours);

// Splits the profile record into its sequences and the printer type; a
// sequence that the file does not hold completely keeps its value.
void loadPrinterProfile(DeviceAccess& machine);
// Writes the profile record over the first 200 bytes of FORM.CON; false
// when the write failed.
[[nodiscard]] bool writePrinterProfile(DeviceAccess& machine);
// The 200-byte record: blanks, each field at its place, cut or blank-padded
// to its width (a sequence with fewer fields leaves the rest blank).
std::string profileRecord(const PrinterProfile& profile);
// Sets the sequences (and the type) that lie completely inside record.
void applyProfileRecord(PrinterProfile& profile, std::string_view record);

// The byte a code field sends: 0 for a blank field, else the value of its
// leading digits (blanks before them skipped, anything after them ignored).
// The dialog takes no other field than a byte code; a FORM.CON written
// elsewhere may hold more, and then only the low byte counts (the value
// modulo 256), as a byte cannot hold more.
int codeValue(const std::string& field);
// Whether a code field is what the dialog takes: blank, or digits with
// blanks only around them and a value of at most 255.
[[nodiscard]] bool isByteCode(std::string_view field);

}  // namespace frame

#pragma once
// The drawn PDF of an invoice made into an archivable PDF (PDF/A-3b) that
// carries the invoice's XML as "factur-x.xml": fonts as drawn (embedded),
// an sRGB output intent, XMP metadata that says what the file is and agrees
// with the Info dictionary, a document ID, and the XML as the associated
// file of the document.
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace einvoice {

inline constexpr const char* kEmbeddedInvoiceName = "factur-x.xml";

struct PdfA3Details {
  std::string title;                          // UTF-8: Info /Title and dc:title
  std::string producer = "belegix";           // Info /Producer and pdf:Producer
  std::time_t created = 0;                    // the document's dates and the XML's ModDate
  std::string conformanceLevel = "EN 16931";  // the invoice profile the XML follows
};

struct PdfA3Result {
  std::vector<std::uint8_t> pdf;  // the whole file when error is empty
  std::string error;              // why not, short and in German
  bool ok() const { return error.empty(); }
};

// The places an sRGB ICC profile of Debian's packages lies in
// (icc-profiles-free, colord-data), under each of the data directories
// (a colon-separated list, /usr/local/share:/usr/share when empty).
std::vector<std::string> srgbProfilePlaces(std::string_view dataDirectories);
// Whether bytes are an ICC profile of an RGB device that PDF can embed.
bool isRgbIccProfile(std::span<const std::uint8_t> bytes);
// The first usable profile among srgbProfilePlaces($XDG_DATA_DIRS).
std::optional<std::vector<std::uint8_t>> loadSrgbProfile();

// drawnPdf as the virtual printer draws it; xml embedded byte for byte.
PdfA3Result makeFacturX(std::span<const std::uint8_t> drawnPdf, std::string_view xml, const PdfA3Details& details,
                        std::span<const std::uint8_t> srgbProfile);
// The same with the profile of loadSrgbProfile().
PdfA3Result makeFacturX(std::span<const std::uint8_t> drawnPdf, std::string_view xml, const PdfA3Details& details);

// "D:YYYYMMDDHHmmSS+HH'mm'" and "YYYY-MM-DDTHH:mm:SS+HH:mm" of local time.
std::string pdfDate(std::time_t when);
std::string xmpDate(std::time_t when);

}  // namespace einvoice

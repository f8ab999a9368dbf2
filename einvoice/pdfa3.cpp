/*
 * Turns a drawn PDF and its invoice XML into one archivable file by collecting what the archive
 * needs into an ArchiveParts and handing that to archivePdf, which does the PDF work. makeFacturX
 * drives it: the colour profile is checked first, then one details record feeds both the Info
 * fields and the XMP packet, so the two descriptions of the file agree. The shorter overload looks
 * for a usable profile on disk before it calls the longer one. Failures come back as a short
 * German error with an empty PDF.
 */
#include "einvoice/pdfa3.h"

#include <cstdio>
#include <cstdlib>

#include "einvoice/pdfa3_qpdf.h"
#include "platform/output_files.h"

namespace einvoice {
namespace {

// Goes into the packet twice, as the namespace of the fx properties and as the namespaceURI of the
// schema that describes them; both must stay identical for the description to apply.
constexpr const char* kFacturXNamespace = "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";
constexpr const char* kCreator = "belegix";
constexpr std::size_t kIccHeaderSize = 128;

struct LocalTime {
  std::tm fields{};
  long offsetMinutes = 0;
};

// The offset is the one in force at that moment, not today's, so a summer date keeps its summer
// offset. tm_gmtoff counts seconds east of UTC, hence the division by 60.
LocalTime localTime(std::time_t when) {
  LocalTime local;
  localtime_r(&when, &local.fields);
  local.offsetMinutes = local.fields.tm_gmtoff / 60;
  return local;
}

// "+HH" SEPARATOR "mm" of the offset from UTC.
std::string offsetText(long minutes, const char* separator, const char* tail) {
  char text[48];
  // The sign is printed on its own, so the parts must be taken from the magnitude: -210 minutes
  // gives 210 / 60 = 3 and 210 % 60 = 30, thus "-03:30". Dividing the negative value would put a
  // second minus into both parts.
  const long magnitude = minutes < 0 ? -minutes : minutes;
  std::snprintf(text, sizeof text, "%c%02ld%s%02ld%s", minutes < 0 ? '-' : '+', magnitude / 60, separator,
                magnitude % 60, tail);
  return text;
}

// strftime returns 0 when the text does not fit, which would give an empty string. The longest
// format used here yields 19 characters; a longer one needs a larger buffer.
std::string formatted(const std::tm& fields, const char* format) {
  char text[32];
  const auto length = std::strftime(text, sizeof text, format, &fields);
  return std::string(text, length);
}

// Works in a single pass, so an ampersand it has just written is not escaped again. Bytes of
// multi-byte UTF-8 characters go through unchanged. The apostrophe is left alone, so the result
// suits element content and double-quoted attributes only.
std::string xmlEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The caller must ensure that four bytes exist from `at`. The casts come before the shifts because
// a byte promotes to signed int, where a high byte of 0x80 or more does not fit after a shift by
// 24.
std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Makes no length check of its own; isRgbIccProfile calls it only once the whole header is known
// to be there.
bool tagIs(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

struct FacturXProperty {
  const char* name;
  const char* description;
};
// These names must match the fx elements that xmpPacket writes by hand: a new property needs an
// entry here and an element there.
constexpr FacturXProperty kFacturXProperties[] = {
    {"DocumentFileName", "The name of the embedded XML invoice"},
    {"DocumentType", "The kind of the hybrid document, INVOICE"},
    {"Version", "The version of the XML invoice's standard"},
    {"ConformanceLevel", "The profile the embedded XML invoice follows"},
};

std::string xmpPacket(const PdfA3Details& details) {
  const std::string date = xmpDate(details.created);
  std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
      "   <pdfaid:part>3</pdfaid:part>\n"
      "   <pdfaid:conformance>B</pdfaid:conformance>\n"
      "  </rdf:Description>\n"
      "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "   <dc:format>application/pdf</dc:format>\n";
  // An empty title leaves the element out altogether, just as setInfo leaves out /Title, so
  // neither place names a title the other lacks.
  if (!details.title.empty())
    xmp += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlEscaped(details.title) +
           "</rdf:li></rdf:Alt></dc:title>\n";
  xmp += "  </rdf:Description>\n"
         "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
         "   <xmp:CreatorTool>" + std::string(kCreator) + "</xmp:CreatorTool>\n"
         "   <xmp:CreateDate>" + date + "</xmp:CreateDate>\n"
         "   <xmp:ModifyDate>" + date + "</xmp:ModifyDate>\n"
         "   <xmp:MetadataDate>" + date + "</xmp:MetadataDate>\n"
         "  </rdf:Description>\n"
         "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
         "   <pdf:Producer>" + xmlEscaped(details.producer) + "</pdf:Producer>\n"
         "  </rdf:Description>\n"
         "  <rdf:Description rdf:about=\"\" xmlns:fx=\"" + kFacturXNamespace + "\">\n"
         "   <fx:DocumentType>INVOICE</fx:DocumentType>\n"
         "   <fx:DocumentFileName>" + kEmbeddedInvoiceName + "</fx:DocumentFileName>\n"
         "   <fx:Version>1.0</fx:Version>\n"
         "   <fx:ConformanceLevel>" + xmlEscaped(details.conformanceLevel) + "</fx:ConformanceLevel>\n"
         "  </rdf:Description>\n"
         // Properties outside the predefined schemas must be described in
         // the file itself.
         "  <rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
         "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
         "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
         "   <pdfaExtension:schemas>\n"
         "    <rdf:Bag>\n"
         "     <rdf:li rdf:parseType=\"Resource\">\n"
         "      <pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>\n"
         "      <pdfaSchema:namespaceURI>" + kFacturXNamespace + "</pdfaSchema:namespaceURI>\n"
         "      <pdfaSchema:prefix>fx</pdfaSchema:prefix>\n"
         "      <pdfaSchema:property>\n"
         "       <rdf:Seq>\n";
  // Names and descriptions go in unescaped, so the table must hold no markup characters.
  for (const auto& property : kFacturXProperties)
    xmp += std::string("        <rdf:li rdf:parseType=\"Resource\">\n") +
           "         <pdfaProperty:name>" + property.name + "</pdfaProperty:name>\n"
           "         <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
           "         <pdfaProperty:category>external</pdfaProperty:category>\n"
           "         <pdfaProperty:description>" + property.description + "</pdfaProperty:description>\n"
           "        </rdf:li>\n";
  xmp += "       </rdf:Seq>\n"
         "      </pdfaSchema:property>\n"
         "     </rdf:li>\n"
         "    </rdf:Bag>\n"
         "   </pdfaExtension:schemas>\n"
         "  </rdf:Description>\n"
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n";
  // Room for an editor to change the metadata in place.
  for (int line = 0; line < 20; ++line) xmp += std::string(99, ' ') + "\n";
  // The closing instruction has to follow the padding, so that the blank lines belong to the
  // packet; "w" marks it as writable in place.
  xmp += "<?xpacket end=\"w\"?>";
  return xmp;
}

}  // namespace

// The closing apostrophe is the tail argument: 12:00 UTC on 3 January 2027 in a zone one hour
// ahead gives "D:20270103130000+01'00'", where xmpDate gives "2027-01-03T13:00:00+01:00".
std::string pdfDate(std::time_t when) {
  const auto local = localTime(when);
  return formatted(local.fields, "D:%Y%m%d%H%M%S") + offsetText(local.offsetMinutes, "'", "'");
}

std::string xmpDate(std::time_t when) {
  const auto local = localTime(when);
  return formatted(local.fields, "%Y-%m-%dT%H:%M:%S") + offsetText(local.offsetMinutes, ":", "");
}

// Keeps the order of the list, so earlier directories win in loadSrgbProfile. Empty entries are
// skipped: "/a::/b" yields two places under /a, then two under /b.
std::vector<std::string> srgbProfilePlaces(std::string_view dataDirectories) {
  if (dataDirectories.empty()) dataDirectories = "/usr/local/share:/usr/share";
  std::vector<std::string> places;
  std::size_t start = 0;
  while (start <= dataDirectories.size()) {
    auto end = dataDirectories.find(':', start);
    if (end == std::string_view::npos) end = dataDirectories.size();
    const std::string directory(dataDirectories.substr(start, end - start));
    if (!directory.empty()) {
      places.push_back(directory + "/color/icc/sRGB.icc");         // icc-profiles-free
      places.push_back(directory + "/color/icc/colord/sRGB.icc");  // colord-data
    }
    // Steps past the colon. After the last entry, end equals the size, so start becomes size + 1
    // and the loop ends, also when the list ends in a colon.
    start = end + 1;
  }
  return places;
}

bool isRgbIccProfile(std::span<const std::uint8_t> bytes) {
  // Must come first: the reads below reach up to byte 39 and are not checked one by one.
  if (bytes.size() < kIccHeaderSize) return false;
  const auto majorVersion = bytes[8];
  // The size stated in the header must equal the number of bytes, which refuses a truncated file
  // as well as one with something appended. The space in "RGB " is part of the four-byte tag.
  return bigEndian32(bytes, 0) == bytes.size() && tagIs(bytes, 36, "acsp") && tagIs(bytes, 16, "RGB ") &&
         majorVersion >= 2 && majorVersion <= 4;
}

std::optional<std::vector<std::uint8_t>> loadSrgbProfile() {
  const char* dataDirectories = std::getenv("XDG_DATA_DIRS");
  // getenv gives null for an unset variable, and a string_view must not be built from null; the
  // empty string selects the default directories instead.
  for (const auto& place : srgbProfilePlaces(dataDirectories ? dataDirectories : "")) {
    auto file = platform::readWholeFile(place);
    // A file that cannot be read or fails the check does not end the search; the next place is
    // tried.
    if (file.error == 0 && isRgbIccProfile(file.bytes)) return std::move(file.bytes);
  }
  return std::nullopt;
}

PdfA3Result makeFacturX(std::span<const std::uint8_t> drawnPdf, std::string_view xml, const PdfA3Details& details,
                        std::span<const std::uint8_t> srgbProfile) {
  // A caller may pass a profile from anywhere, so it is checked here too; setOutputIntent later
  // declares three colour components without looking at the data.
  if (!isRgbIccProfile(srgbProfile)) return {{}, "sRGB-Farbprofil unbrauchbar"};
  ArchiveParts parts;
  parts.title = details.title;
  parts.creator = kCreator;
  parts.producer = details.producer;
  // Comes from the same moment as the dates in the XMP packet; taking the time anew for either
  // would let them differ.
  parts.date = pdfDate(details.created);
  parts.xmp = xmpPacket(details);
  parts.iccProfile.assign(srgbProfile.begin(), srgbProfile.end());
  parts.xml = xml;
  parts.xmlName = kEmbeddedInvoiceName;
  parts.xmlDescription = "Factur-X/ZUGFeRD invoice";
  PdfA3Result result;
  // On failure a fresh result is returned rather than `result`, so the PDF is empty whenever an
  // error is set.
  if (!archivePdf(drawnPdf.data(), drawnPdf.size(), parts, result.pdf)) return {{}, "PDF des Drucks fehlerhaft"};
  return result;
}

PdfA3Result makeFacturX(std::span<const std::uint8_t> drawnPdf, std::string_view xml, const PdfA3Details& details) {
  const auto profile = loadSrgbProfile();
  if (!profile) return {{}, "sRGB-Farbprofil fehlt (icc-profiles-free)"};
  // The longer overload only views the profile's bytes; the local optional keeps them alive until
  // it returns.
  return makeFacturX(drawnPdf, xml, details, *profile);
}

}  // namespace einvoice

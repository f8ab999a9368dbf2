#include "einvoice/pdfa3.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>

#include "platform/output_files.h"

namespace einvoice {
namespace {

constexpr const char* kFacturXNamespace = "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";
constexpr const char* kCreator = "belegix";
constexpr std::size_t kIccHeaderSize = 128;

struct LocalTime {
  std::tm fields{};
  long offsetMinutes = 0;
};

LocalTime localTime(std::time_t when) {
  LocalTime local;
  localtime_r(&when, &local.fields);
  local.offsetMinutes = local.fields.tm_gmtoff / 60;
  return local;
}

// "+HH" SEPARATOR "mm" of the offset from UTC.
std::string offsetText(long minutes, const char* separator, const char* tail) {
  char text[48];
  const long magnitude = minutes < 0 ? -minutes : minutes;
  std::snprintf(text, sizeof text, "%c%02ld%s%02ld%s", minutes < 0 ? '-' : '+', magnitude / 60, separator,
                magnitude % 60, tail);
  return text;
}

std::string formatted(const std::tm& fields, const char* format) {
  char text[32];
  const auto length = std::strftime(text, sizeof text, format, &fields);
  return std::string(text, length);
}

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

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

bool tagIs(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

struct FacturXProperty {
  const char* name;
  const char* description;
};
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
  xmp += "<?xpacket end=\"w\"?>";
  return xmp;
}

bool isOpaqueAlpha(QPDFObjectHandle value) { return !value.isNumber() || value.getNumericValue() >= 1; }

bool isNormalBlend(QPDFObjectHandle value) {
  return !value.isName() || value.getName() == "/Normal" || value.getName() == "/Compatible";
}

// Whether anything reachable from a page's resources composes with what
// lies below it: a soft mask, an alpha below one, a blend mode, a group.
bool composes(QPDFObjectHandle object, std::set<QPDFObjGen>& seen, int depth) {
  if (depth > 64) return true;  // too deep to tell: keep the page as it is
  if (object.isIndirect() && !seen.insert(object.getObjGen()).second) return false;
  if (object.isStream()) return composes(object.getDict(), seen, depth + 1);
  if (object.isArray()) {
    for (const auto& item : object.aitems())
      if (composes(item, seen, depth + 1)) return true;
    return false;
  }
  if (!object.isDictionary()) return false;
  for (auto [key, value] : object.ditems()) {
    if (key == "/SMask" && !(value.isName() && value.getName() == "/None")) return true;
    if ((key == "/CA" || key == "/ca") && !isOpaqueAlpha(value)) return true;
    if (key == "/BM" && !isNormalBlend(value)) return true;
    if (key == "/Group" || key == "/SMaskInData") return true;
    if (key != "/Parent" && composes(value, seen, depth + 1)) return true;
  }
  return false;
}

// The drawing library gives every page a transparency group; pages that
// draw only opaque ink do not need one.
void dropNeedlessGroups(QPDF& pdf) {
  for (auto page : pdf.getAllPages()) {
    auto resources = page.getKey("/Resources");
    if (!page.hasKey("/Group") || !resources.isDictionary()) continue;  // inherited resources: left alone
    std::set<QPDFObjGen> seen;
    if (!composes(resources, seen, 0)) page.removeKey("/Group");
  }
}

// A CIDFont of TrueType glyphs must say how its CIDs reach the glyphs; the
// drawing library numbers them as the subset's glyphs, which is Identity.
void nameCidToGlyphMaps(QPDF& pdf) {
  for (auto& object : pdf.getAllObjects()) {
    if (!object.isDictionary()) continue;
    auto subtype = object.getKey("/Subtype");
    if (subtype.isName() && subtype.getName() == "/CIDFontType2" && !object.hasKey("/CIDToGIDMap"))
      object.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));
  }
}

// Archives take images as they are: smoothing them is the viewer's choice
// (the drawing library asks for it when it draws a scan).
void clearInterpolation(QPDF& pdf) {
  for (auto& object : pdf.getAllObjects()) {
    if (!object.isStream()) continue;
    auto dict = object.getDict();
    auto subtype = dict.getKey("/Subtype");
    if (subtype.isName() && subtype.getName() == "/Image" && dict.hasKey("/Interpolate"))
      dict.replaceKey("/Interpolate", QPDFObjectHandle::newBool(false));
  }
}

void setInfo(QPDF& pdf, const PdfA3Details& details) {
  auto info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  if (!details.title.empty()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(details.title));
  info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(kCreator));
  info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(details.producer));
  const std::string date = pdfDate(details.created);
  info.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));
  info.replaceKey("/ModDate", QPDFObjectHandle::newString(date));
  pdf.getTrailer().replaceKey("/Info", info);
}

void setMetadata(QPDF& pdf, const PdfA3Details& details) {
  auto metadata = QPDFObjectHandle::newStream(&pdf, xmpPacket(details));
  metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
  metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
  pdf.getRoot().replaceKey("/Metadata", metadata);
}

void setOutputIntent(QPDF& pdf, std::span<const std::uint8_t> srgbProfile) {
  auto profile = QPDFObjectHandle::newStream(
      &pdf, std::string(reinterpret_cast<const char*>(srgbProfile.data()), srgbProfile.size()));
  profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
  auto intent = QPDFObjectHandle::parse(
      "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1)"
      " /RegistryName (http://www.color.org) /Info (sRGB IEC61966-2.1) >>");
  intent.replaceKey("/DestOutputProfile", profile);
  pdf.getRoot().replaceKey("/OutputIntents", QPDFObjectHandle::newArray({pdf.makeIndirectObject(intent)}));
}

void embedInvoice(QPDF& pdf, std::string_view xml, const PdfA3Details& details) {
  auto stream = QPDFEFStreamObjectHelper::createEFStream(pdf, std::string(xml));
  const std::string date = pdfDate(details.created);
  stream.setSubtype("text/xml").setModDate(date).setCreationDate(date);
  auto spec = QPDFFileSpecObjectHelper::createFileSpec(pdf, kEmbeddedInvoiceName, stream);
  spec.setDescription("Factur-X/ZUGFeRD invoice");
  auto specObject = spec.getObjectHandle();
  specObject.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
  QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(kEmbeddedInvoiceName, spec);
  pdf.getRoot().replaceKey("/AF", QPDFObjectHandle::newArray({specObject}));
}

}  // namespace

std::string pdfDate(std::time_t when) {
  const auto local = localTime(when);
  return formatted(local.fields, "D:%Y%m%d%H%M%S") + offsetText(local.offsetMinutes, "'", "'");
}

std::string xmpDate(std::time_t when) {
  const auto local = localTime(when);
  return formatted(local.fields, "%Y-%m-%dT%H:%M:%S") + offsetText(local.offsetMinutes, ":", "");
}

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
    start = end + 1;
  }
  return places;
}

bool isRgbIccProfile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kIccHeaderSize) return false;
  const auto majorVersion = bytes[8];
  return bigEndian32(bytes, 0) == bytes.size() && tagIs(bytes, 36, "acsp") && tagIs(bytes, 16, "RGB ") &&
         majorVersion >= 2 && majorVersion <= 4;
}

std::optional<std::vector<std::uint8_t>> loadSrgbProfile() {
  const char* dataDirectories = std::getenv("XDG_DATA_DIRS");
  for (const auto& place : srgbProfilePlaces(dataDirectories ? dataDirectories : "")) {
    auto file = platform::readWholeFile(place);
    if (file.error == 0 && isRgbIccProfile(file.bytes)) return std::move(file.bytes);
  }
  return std::nullopt;
}

PdfA3Result makeFacturX(std::span<const std::uint8_t> drawnPdf, std::string_view xml, const PdfA3Details& details,
                        std::span<const std::uint8_t> srgbProfile) {
  if (!isRgbIccProfile(srgbProfile)) return {{}, "sRGB-Farbprofil unbrauchbar"};
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("drawn invoice", reinterpret_cast<const char*>(drawnPdf.data()), drawnPdf.size());
    if (pdf.anyWarnings() || pdf.isEncrypted()) return {{}, "PDF des Drucks fehlerhaft"};
    dropNeedlessGroups(pdf);
    nameCidToGlyphMaps(pdf);
    clearInterpolation(pdf);
    setInfo(pdf, details);
    setMetadata(pdf, details);
    setOutputIntent(pdf, srgbProfile);
    embedInvoice(pdf, xml, details);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setMinimumPDFVersion("1.7");
    writer.setPreserveEncryption(false);
    // The ID is a digest of the content: the same print gives the same file.
    writer.setDeterministicID(true);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    const auto* begin = buffer->getBuffer();
    return {std::vector<std::uint8_t>(begin, begin + buffer->getSize()), {}};
  } catch (const std::exception&) {
    return {{}, "PDF des Drucks fehlerhaft"};
  }
}

PdfA3Result makeFacturX(std::span<const std::uint8_t> drawnPdf, std::string_view xml, const PdfA3Details& details) {
  const auto profile = loadSrgbProfile();
  if (!profile) return {{}, "sRGB-Farbprofil fehlt (icc-profiles-free)"};
  return makeFacturX(drawnPdf, xml, details, *profile);
}

}  // namespace einvoice

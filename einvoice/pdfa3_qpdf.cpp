#include "einvoice/pdfa3_qpdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <set>

namespace einvoice {
namespace {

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

void setInfo(QPDF& pdf, const ArchiveParts& parts) {
  auto info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  if (!parts.title.empty()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(parts.title));
  info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(parts.creator));
  info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(parts.producer));
  info.replaceKey("/CreationDate", QPDFObjectHandle::newString(parts.date));
  info.replaceKey("/ModDate", QPDFObjectHandle::newString(parts.date));
  pdf.getTrailer().replaceKey("/Info", info);
}

void setMetadata(QPDF& pdf, const ArchiveParts& parts) {
  auto metadata = QPDFObjectHandle::newStream(&pdf, parts.xmp);
  metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
  metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
  pdf.getRoot().replaceKey("/Metadata", metadata);
}

void setOutputIntent(QPDF& pdf, const ArchiveParts& parts) {
  auto profile = QPDFObjectHandle::newStream(&pdf, parts.iccProfile);
  profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
  auto intent = QPDFObjectHandle::parse(
      "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1)"
      " /RegistryName (http://www.color.org) /Info (sRGB IEC61966-2.1) >>");
  intent.replaceKey("/DestOutputProfile", profile);
  pdf.getRoot().replaceKey("/OutputIntents", QPDFObjectHandle::newArray({pdf.makeIndirectObject(intent)}));
}

void embedInvoice(QPDF& pdf, const ArchiveParts& parts) {
  auto stream = QPDFEFStreamObjectHelper::createEFStream(pdf, parts.xml);
  stream.setSubtype("text/xml").setModDate(parts.date).setCreationDate(parts.date);
  auto spec = QPDFFileSpecObjectHelper::createFileSpec(pdf, parts.xmlName, stream);
  spec.setDescription(parts.xmlDescription);
  auto specObject = spec.getObjectHandle();
  specObject.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
  QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(parts.xmlName, spec);
  pdf.getRoot().replaceKey("/AF", QPDFObjectHandle::newArray({specObject}));
}

}  // namespace

bool archivePdf(const std::uint8_t* drawn, std::size_t size, const ArchiveParts& parts, std::vector<std::uint8_t>& out) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("drawn invoice", reinterpret_cast<const char*>(drawn), size);
    if (pdf.anyWarnings() || pdf.isEncrypted()) return false;
    dropNeedlessGroups(pdf);
    nameCidToGlyphMaps(pdf);
    clearInterpolation(pdf);
    setInfo(pdf, parts);
    setMetadata(pdf, parts);
    setOutputIntent(pdf, parts);
    embedInvoice(pdf, parts);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setMinimumPDFVersion("1.7");
    writer.setPreserveEncryption(false);
    // The ID is a digest of the content: the same print gives the same file.
    writer.setDeterministicID(true);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    const auto* begin = buffer->getBuffer();
    out.assign(begin, begin + buffer->getSize());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace einvoice

// The archivable invoice PDF read back by tools that share no code with
// ours: qpdf's command line and poppler's tools.
#include "einvoice/pdfa3.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <filesystem>
#include <sstream>

#include "platform/output_files.h"
#include "printer_emulation/fonts.h"
#include "printer_emulation/render_fixture.h"

namespace {

namespace fs = std::filesystem;
using render_test::commandOutput;
using render_test::writeFile;

// The umlauts and the escaped ampersand would show any recoding or rewriting on the way into the
// PDF, since the attachment is later compared byte for byte.
const std::string kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\">"
    "<!-- Müller &amp; Söhne -->\n</rsm:CrossIndustryInvoice>\n";

// 2027-01-03 12:47:36 UTC.
constexpr std::time_t kJanuary = 1798980456;

// A missing profile marks the test as failed but does not end it, because a function that returns
// a value cannot use the ASSERT macros. The caller then goes on with an empty profile.
std::vector<std::uint8_t> srgbProfile() {
  auto profile = einvoice::loadSrgbProfile();
  if (!profile) ADD_FAILURE() << "no sRGB profile installed (icc-profiles-free or colord-data)";
  return profile.value_or(std::vector<std::uint8_t>{});
}

// Two pages of what an invoice prints: plain, bold and italic text, umlauts,
// a Greek letter outside the Western code page, and box lines.
std::vector<std::uint8_t> drawnInvoice() {
  // Some literals are split because a hex escape takes every hex digit that follows: "\xe1e" would
  // be read as one oversized character, not as a byte and the letter e. The same holds for the
  // escape byte before E and F. Each \x0c is a form feed that ends a page, which gives the two
  // pages the tests count.
  const std::string bytes =
      "Rechnung Nr. 4711  M\x81ller & S\x94hne  Stra\xe1" "e\r\n"
      "\x1b" "EFett\x1b" "F \x1b" "4Kursiv\x1b" "5  \xe0-Faktor 19 %\r\n"
      "\xc9\xcd\xcd\xcd\xbb\r\n\xc8\xcd\xcd\xcd\xbc\x0c"
      "Seite 2: Summe 80,34 EUR\r\n\x0c";
  const auto pages = render_test::interpret(bytes, printer_emulation::PrinterKind::ninePin);
  printer_emulation::RenderSettings settings;
  settings.title = "RECHN1";
  auto pdf = printer_emulation::renderPdf(pages, settings, printer_emulation::printerFonts());
  if (!pdf) ADD_FAILURE() << "the print was not drawn";
  return pdf.value_or(std::vector<std::uint8_t>{});
}

// The title carries an umlaut and an ampersand on purpose: the first tests the text encoding, the
// second the escaping in the XML metadata.
einvoice::PdfA3Details details(std::time_t when = kJanuary) {
  einvoice::PdfA3Details d;
  d.title = "Rechnung Müller & Söhne";
  d.producer = "belegix 0.1.0";
  d.created = when;
  return d;
}

// The objects a key refers to: "KEY N 0 R" or "KEY [ N 0 R M 0 R ]".
std::vector<int> references(const std::string& text, const std::string& key) {
  // The space after the key keeps a short name from matching the start of a longer one. The key is
  // plain text, so it may span several tokens, as "/EF << /F" does, to reach into a nested
  // dictionary. Only its first occurrence counts.
  const auto at = text.find(key + " ");
  if (at == std::string::npos) return {};
  std::istringstream words(text.substr(at + key.size()));
  std::string word;
  words >> word;
  const bool array = word == "[";
  // Without a bracket, the word just read was already the object number, so reading starts again
  // from the front.
  if (!array) words.seekg(0);
  std::vector<int> found;
  // Words are taken in threes: number, generation, R. "/Kids [ 5 0 R 8 0 R ]" gives 5 and 8 and
  // stops at the bracket; "/Root 3 0 R" gives 3 and stops after one round.
  for (std::string number, generation, r; words >> number && number != "]" && words >> generation >> r;) {
    // The digits are checked before std::stoi, which would throw on a word such as a name. A value
    // that is no reference therefore ends the search quietly.
    if (r != "R" || number.find_first_not_of("0123456789") != std::string::npos) break;
    found.push_back(std::stoi(number));
    if (!array) break;
  }
  return found;
}

// The value of a "Name:   value" line of a poppler report.
std::string field(const std::string& report, const std::string& name) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + ":", 0) == 0) {
      const auto start = line.find_first_not_of(' ', name.size() + 1);
      return start == std::string::npos ? "" : line.substr(start);
    }
  // A missing line yields a text of its own, so a failed comparison tells it apart from a field
  // that is present but blank.
  return "<no " + name + ">";
}

// The length is 34 for 32 lower-case hex digits, that is 16 bytes, between angle brackets.
// Searching from index 1, the first character that is no hex digit must be the closing bracket at
// index 33. The length is tested first, so front() and back() never see an empty text.
bool isHexDigest(const std::string& text) {
  return text.size() == 34 && text.front() == '<' && text.back() == '>' &&
         text.find_first_not_of("0123456789abcdef", 1) == 33;
}

// The made file on disk, and what the tools say about it.
class MadeFile {
 public:
  explicit MadeFile(const std::vector<std::uint8_t>& pdf) : path_(dir_.path() / "invoice.pdf") { writeFile(path_, pdf); }
  const fs::path& path() const { return path_; }
  // The file name goes between the tool's options and whatever must follow it, such as an output
  // name. Error output is joined to the result, so a tool's complaint appears in the text that the
  // checks search and print.
  std::string run(const std::string& tool, const std::string& after = "") const {
    return commandOutput(tool + " '" + path_.string() + "' " + after + " 2>&1");
  }
  // qpdf's text of one object ("trailer" or a number).
  std::string object(const std::string& which) const { return run("qpdf --show-object=" + which); }
  std::string object(int number) const { return object(std::to_string(number)); }
  // The first object a key of another object's text refers to.
  int reference(const std::string& text, const std::string& key) const {
    // On failure the test is marked and 0 is returned, which is no usable object number in a PDF.
    // The checks that follow then fail too, with their own messages, instead of crashing on an
    // empty list.
    const auto all = references(text, key);
    if (all.empty()) {
      ADD_FAILURE() << "no reference " << key << " in " << text;
      return 0;
    }
    return all.front();
  }
  const fs::path& directory() const { return dir_.path(); }

 private:
  // This must stay declared before path_, because members are initialised in declaration order and
  // path_ is built from the directory.
  testing_support::TempDirectory dir_;
  fs::path path_;
};

// The usual route in one call: draw the print, attach kXml and convert. A refusal is reported here
// but does not stop the caller.
einvoice::PdfA3Result made(std::time_t when = kJanuary) {
  auto result = einvoice::makeFacturX(drawnInvoice(), kXml, details(when), srgbProfile());
  EXPECT_TRUE(result.ok()) << result.error;
  return result;
}

std::string fileText(const fs::path& path) {
  const auto file = platform::readWholeFile(path.string());
  return std::string(file.bytes.begin(), file.bytes.end());
}

TEST(PdfA3, QpdfAndPopplerFindASoundFileWithEveryFontEmbeddedAndTheInvoiceAttached) {
  const MadeFile file(made().pdf);

  const auto check = file.run("qpdf --check");
  // A warning counts as a failure as well, since qpdf also reports damage that it was able to work
  // around.
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
  EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
  EXPECT_NE(check.find("File is not encrypted"), std::string::npos) << check;

  const auto list = file.run("pdfdetach -list");
  EXPECT_NE(list.find("1 embedded files"), std::string::npos) << list;
  EXPECT_NE(list.find("1: factur-x.xml"), std::string::npos) << list;
  const auto saved = file.directory() / "saved.xml";
  file.run("pdfdetach -save 1 -o '" + saved.string() + "'");
  // What comes out must be the very bytes that went in, not just equivalent XML.
  EXPECT_EQ(fileText(saved), kXml);

  // name, type (one word or more), encoding, emb, sub, uni, object, generation
  std::istringstream fonts(file.run("pdffonts"));
  std::string line;
  int fontCount = 0;
  bool simple = false, composite = false;
  for (int row = 0; std::getline(fonts, line); ++row) {
    // The first two rows are the column titles and the dashes under them.
    if (row < 2) continue;
    std::istringstream words(line);
    std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
    ASSERT_GE(columns.size(), 8u) << line;
    // Columns are counted from the end because a font type may be several words. A row "Name CID
    // TrueType Identity-H yes yes yes 12 0" has nine words, so index 9 - 5 = 4 is the embedded
    // flag. The assertion above ensures that this index exists.
    EXPECT_EQ(columns[columns.size() - 5], "yes") << "not embedded: " << line;
    simple = simple || line.find("WinAnsi") != std::string::npos;
    composite = composite || line.find("Identity-H") != std::string::npos;
    ++fontCount;
  }
  EXPECT_GE(fontCount, 3) << "plain, bold and italic faces";
  // Text within the Western code page uses a simple font, and the Greek letter forces a composite
  // one. Both kinds must occur, or the embedding check would have covered just one of them.
  EXPECT_TRUE(simple && composite) << "the Greek letter needs a second kind of font";

  const auto info = file.run("pdfinfo");
  EXPECT_EQ(field(info, "PDF version"), "1.7");
  EXPECT_EQ(field(info, "Pages"), "2");
  EXPECT_EQ(field(info, "Encrypted"), "no");
  // The dash after the file name sends the text to standard output, where run() collects it.
  EXPECT_NE(file.run("pdftotext", "-").find("Summe 80,34 EUR"), std::string::npos);
}

TEST(PdfA3, MetadataNamesTheArchiveLevelAndTheInvoiceProfile) {
  const MadeFile file(made().pdf);
  // The packet is read as raw text, so the spelling of prefixes and elements matters here, not
  // just their meaning.
  const auto meta = file.run("pdfinfo -meta");
  for (const char* expected :
       {"<pdfaid:part>3</pdfaid:part>", "<pdfaid:conformance>B</pdfaid:conformance>",
        "<fx:DocumentType>INVOICE</fx:DocumentType>", "<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>",
        "<fx:Version>1.0</fx:Version>", "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>",
        "xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\"",
        "<pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#</pdfaSchema:namespaceURI>",
        "<pdfaSchema:prefix>fx</pdfaSchema:prefix>", "<pdfaProperty:name>DocumentFileName</pdfaProperty:name>",
        "<pdfaProperty:name>DocumentType</pdfaProperty:name>", "<pdfaProperty:name>Version</pdfaProperty:name>",
        "<pdfaProperty:name>ConformanceLevel</pdfaProperty:name>", "<?xpacket end=\"w\"?>"})
    EXPECT_NE(meta.find(expected), std::string::npos) << expected << " missing in\n" << meta;
  // The packet must stay well-formed XML whatever the title holds.
  EXPECT_NE(meta.find("Rechnung Müller &amp; Söhne"), std::string::npos) << meta;
  testing_support::TempDirectory dir;
  writeFile(dir.path() / "meta.xml", std::vector<std::uint8_t>(meta.begin(), meta.end()));
  // xmllint prints nothing for well-formed input, so any output at all is an error.
  EXPECT_EQ(commandOutput("xmllint --noout '" + (dir.path() / "meta.xml").string() + "' 2>&1"), "");
}

TEST(PdfA3, CatalogCarriesOutputIntentPlainMetadataAndTheInvoiceAsAssociatedFile) {
  const auto profile = srgbProfile();
  // The profile is kept in a variable because the embedded copy is compared with it further down.
  const MadeFile file(einvoice::makeFacturX(drawnInvoice(), kXml, details(), profile).pdf);

  const auto trailer = file.object("trailer");
  const auto id = trailer.find("/ID [ ");
  ASSERT_NE(id, std::string::npos) << trailer;
  // "/ID [ " is 6 characters long, so the first digest starts at id + 6. It takes 34 characters
  // and one space follows, which puts the second at 6 + 34 + 1 = 41.
  EXPECT_TRUE(isHexDigest(trailer.substr(id + 6, 34)) && isHexDigest(trailer.substr(id + 41, 34))) << trailer;
  EXPECT_EQ(trailer.find("/Encrypt"), std::string::npos) << trailer;
  // From here on, objects are found by following references from the trailer to the catalog and
  // onward, so the numbering of the file may change freely.
  const auto catalog = file.object(file.reference(trailer, "/Root"));

  const auto intent = file.object(file.reference(catalog, "/OutputIntents"));
  EXPECT_NE(intent.find("/S /GTS_PDFA1"), std::string::npos) << intent;
  EXPECT_NE(intent.find("/Type /OutputIntent"), std::string::npos) << intent;
  const int iccObject = file.reference(intent, "/DestOutputProfile");
  // Three components per colour, as RGB needs.
  EXPECT_NE(file.object(iccObject).find("/N 3"), std::string::npos);
  const auto iccPath = file.directory() / "profile.icc";
  // The stream is written out decoded, since it may be compressed in the file. The shell
  // redirection goes after the file name and run() adds its error redirection behind it, so a
  // message from qpdf would end up in the saved profile and spoil the comparison.
  file.run("qpdf --show-object=" + std::to_string(iccObject) + " --filtered-stream-data", "> '" + iccPath.string() + "'");
  EXPECT_EQ(platform::readWholeFile(iccPath.string()).bytes, profile);

  const auto metadata = file.object(file.reference(catalog, "/Metadata"));
  EXPECT_NE(metadata.find("/Subtype /XML"), std::string::npos) << metadata;
  EXPECT_NE(metadata.find("/Type /Metadata"), std::string::npos) << metadata;
  EXPECT_EQ(metadata.find("/Filter"), std::string::npos) << "metadata is kept readable: " << metadata;

  // The number is kept because the name tree below must point at this same object: one file
  // specification serves both the associated file entry and the attachment list.
  const int specObject = file.reference(catalog, "/AF");
  const auto spec = file.object(specObject);
  for (const char* expected : {"/AFRelationship /Alternative", "/F (factur-x.xml)", "/UF (factur-x.xml)", "/Type /Filespec"})
    EXPECT_NE(spec.find(expected), std::string::npos) << expected << " missing in " << spec;
  const auto embedded = file.object(file.reference(spec, "/EF << /F"));
  // The name text/xml, its slash written as a hex escape (of either case).
  EXPECT_TRUE(embedded.find("/Subtype /text#2fxml") != std::string::npos ||
              embedded.find("/Subtype /text#2Fxml") != std::string::npos)
      << embedded;
  EXPECT_NE(embedded.find("/Type /EmbeddedFile"), std::string::npos) << embedded;
  // Finding the date somewhere is not enough; it must lie inside the /Params dictionary, so its
  // position has to be after the opening and before the first closing bracket pair that follows.
  // Only the day is compared.
  const auto params = embedded.find("/Params << "), modified = embedded.find("/ModDate (D:20270103");
  EXPECT_TRUE(params != std::string::npos && modified != std::string::npos && modified > params &&
              modified < embedded.find(">>", params))
      << embedded;

  const auto names = file.object(file.reference(catalog, "/Names << /EmbeddedFiles"));
  EXPECT_NE(names.find("/Names [ (factur-x.xml) " + std::to_string(specObject) + " 0 R ]"), std::string::npos)
      << names;
}

TEST(PdfA3, FontsAndPagesKeepNothingAnArchiveRefuses) {
  const MadeFile file(made().pdf);
  std::istringstream fonts(file.run("pdffonts"));
  std::string line;
  int composites = 0;
  while (std::getline(fonts, line)) {
    // This also drops the heading rows, which name no encoding.
    if (line.find("Identity-H") == std::string::npos) continue;
    std::istringstream words(line);
    std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
    // Second from the end is the font's object number, the last being its generation.
    const auto type0 = file.object(columns[columns.size() - 2]);
    const auto cidFont = file.object(file.reference(type0, "/DescendantFonts"));
    // A composite font refers to its descendant, and the glyph mapping is stated there, not in the
    // font that the page names.
    EXPECT_NE(cidFont.find("/CIDToGIDMap /Identity"), std::string::npos) << cidFont;
    ++composites;
  }
  // Without a composite font the loop would check nothing and still pass.
  EXPECT_GE(composites, 1);

  // Opaque ink needs no transparency group on its pages.
  const auto catalog = file.object(file.reference(file.object("trailer"), "/Root"));
  const auto pages = file.object(file.reference(catalog, "/Pages"));
  const auto kids = references(pages, "/Kids");
  // The count also shows that the pages hang directly under the root of the page tree, so each kid
  // below is a page and not a further branch.
  EXPECT_EQ(kids.size(), 2u) << pages;
  for (const int page : kids) EXPECT_EQ(file.object(page).find("/Group"), std::string::npos) << file.object(page);
}

// A PDF that cairo draws directly: each page drawn by one of the steps.
std::vector<std::uint8_t> cairoPdf(const std::vector<std::function<void(cairo_t*)>>& pages) {
  std::vector<std::uint8_t> drawn;
  // Cairo takes a plain C callback, so the lambda captures nothing and reaches the vector through
  // the pointer passed as its first argument. The page is A4 in points.
  auto* surface = cairo_pdf_surface_create_for_stream(
      [](void* out, const unsigned char* data, unsigned int length) {
        auto& bytes = *static_cast<std::vector<std::uint8_t>*>(out);
        bytes.insert(bytes.end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &drawn, 595, 842);
  auto* cr = cairo_create(surface);
  for (const auto& page : pages) {
    page(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing makes cairo write what is left of the file through the callback, so it has to happen
  // before drawn is returned.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return drawn;
}

// A scan drawn under a print: cairo asks viewers to smooth the image,
// which an archive forbids.
TEST(PdfA3, ScannedImagesAreNotSmoothed) {
  const auto drawn = cairoPdf({[](cairo_t* cr) {
    auto* scan = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 60);
    auto* paint = cairo_create(scan);
    cairo_set_source_rgb(paint, 0.9, 0.8, 0.7);
    cairo_paint(paint);
    cairo_destroy(paint);
    // The 40 x 60 pixel image becomes 400 x 600 points, which fits on the page.
    cairo_scale(cr, 10, 10);
    cairo_set_source_surface(cr, scan, 0, 0);
    cairo_paint(cr);
    // The drawing holds its own reference to the image, so the local one can be given up here.
    cairo_surface_destroy(scan);
  }});
  // The flag must be in the input first; otherwise its absence from the result would prove
  // nothing.
  ASSERT_NE(std::string(drawn.begin(), drawn.end()).find("/Interpolate true"), std::string::npos)
      << "the drawing asks for smoothing";
  const auto result = einvoice::makeFacturX(drawn, kXml, details(), srgbProfile());
  ASSERT_TRUE(result.ok()) << result.error;
  const MadeFile file(result.pdf);
  const auto qdf = file.directory() / "plain.pdf";
  // The rewritten copy has its streams unpacked and no object streams, so every dictionary can be
  // searched as plain text.
  file.run("qpdf --qdf --object-streams=disable", "'" + qdf.string() + "'");
  const auto text = fileText(qdf);
  // The image itself must survive; losing it would also make the flag disappear.
  EXPECT_NE(text.find("/Subtype /Image"), std::string::npos);
  EXPECT_EQ(text.find("/Interpolate true"), std::string::npos);
  EXPECT_EQ(file.run("qpdf --check").find("WARNING"), std::string::npos);
}

// The first page is opaque and the second uses half-transparent black. The group is needed to
// blend the second page correctly, so the decision has to be made page by page and not for the
// whole file.
TEST(PdfA3, APageWithTranslucentInkKeepsItsGroup) {
  const auto drawn = cairoPdf({[](cairo_t* cr) {
                                 cairo_rectangle(cr, 10, 10, 100, 100);
                                 cairo_fill(cr);
                               },
                               [](cairo_t* cr) {
                                 cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
                                 cairo_rectangle(cr, 10, 10, 100, 100);
                                 cairo_fill(cr);
                               }});
  const auto result = einvoice::makeFacturX(drawn, kXml, details(), srgbProfile());
  ASSERT_TRUE(result.ok()) << result.error;
  const MadeFile file(result.pdf);
  const auto catalog = file.object(file.reference(file.object("trailer"), "/Root"));
  const auto pages = file.object(file.reference(catalog, "/Pages"));
  const auto kids = references(pages, "/Kids");
  ASSERT_EQ(kids.size(), 2u) << pages;
  EXPECT_EQ(file.object(kids[0]).find("/Group"), std::string::npos);
  EXPECT_NE(file.object(kids[1]).find("/Group"), std::string::npos);
}

// Sets the time zone of the whole process for the life of the object and then puts back the former
// one. Programs started meanwhile inherit it too.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned. No value means the variable was unset, and the destructor then removes it instead
    // of leaving an empty one.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// One moment is written in two notations, +01'00' in the PDF dates and +01:00 in the metadata.
// Adding 181 days to 3 January gives 3 July, when Berlin is on summer time: 12:47 UTC becomes
// 14:47 with +02. St. John's lies 3 hours 30 minutes behind, giving 09:17, and so tests the minus
// sign and an offset that is not a whole hour.
TEST(PdfA3, InfoAndMetadataTellTheSameTitleProducerAndLocalDates) {
  const struct {
    const char* zone;
    std::time_t when;
    const char* pdf;
    const char* xmp;
  } cases[] = {
      {"UTC0", kJanuary, "D:20270103124736+00'00'", "2027-01-03T12:47:36+00:00"},
      {"Europe/Berlin", kJanuary, "D:20270103134736+01'00'", "2027-01-03T13:47:36+01:00"},
      {"Europe/Berlin", kJanuary + 181 * 86400, "D:20270703144736+02'00'", "2027-07-03T14:47:36+02:00"},
      {"America/St_Johns", kJanuary, "D:20270103091736-03'30'", "2027-01-03T09:17:36-03:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    // The zone must be in place before the file is made, as the local dates are worked out then.
    const TimeZone zone(c.zone);
    const MadeFile file(made(c.when).pdf);
    const auto info = file.object(file.reference(file.object("trailer"), "/Info"));
    EXPECT_NE(info.find(std::string("/CreationDate (") + c.pdf + ")"), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("/ModDate (") + c.pdf + ")"), std::string::npos) << info;
    const auto meta = file.run("pdfinfo -meta");
    for (const char* key : {"xmp:CreateDate", "xmp:ModifyDate"})
      EXPECT_NE(meta.find(std::string("<") + key + ">" + c.xmp + "</"), std::string::npos) << meta;
    const auto shown = file.run("pdfinfo");
    EXPECT_EQ(field(shown, "Title"), "Rechnung Müller & Söhne");
    EXPECT_EQ(field(shown, "Producer"), "belegix 0.1.0");
    // The creator is not part of the details passed in, so its text comes from the library.
    EXPECT_EQ(field(shown, "Creator"), "belegix");
    EXPECT_NE(meta.find("<pdf:Producer>belegix 0.1.0</pdf:Producer>"), std::string::npos);
    EXPECT_NE(meta.find("<xmp:CreatorTool>belegix</xmp:CreatorTool>"), std::string::npos);
  }
}

TEST(PdfA3, RefusesWhatCannotBecomeAnArchivableInvoice) {
  const auto drawn = drawnInvoice();
  const auto profile = srgbProfile();
  testing_support::TempDirectory dir;
  writeFile(dir.path() / "plain.pdf", drawn);
  commandOutput("qpdf --encrypt '' owner 256 -- '" + (dir.path() / "plain.pdf").string() + "' '" +
                (dir.path() / "locked.pdf").string() + "'");
  const auto locked = platform::readWholeFile((dir.path() / "locked.pdf").string()).bytes;
  // An empty file here would turn the encrypted case into a second copy of the empty print, and it
  // would pass for the wrong reason.
  ASSERT_FALSE(locked.empty());
  const auto cmyk = platform::readWholeFile("/usr/share/color/icc/ghostscript/default_cmyk.icc").bytes;
  const std::vector<std::uint8_t> garbage{'%', 'P', 'D', 'F', '-', '1', '.', '5', '\n', 'x'};
  auto truncated = profile;
  // Half a profile keeps its front part, so looking at the first bytes alone would not reveal the
  // damage.
  truncated.resize(profile.size() / 2);

  const struct {
    const char* what;
    std::vector<std::uint8_t> pdf, profile;
    const char* error;
  } cases[] = {
      {"not a PDF", garbage, profile, "PDF des Drucks fehlerhaft"},
      {"an empty print", {}, profile, "PDF des Drucks fehlerhaft"},
      {"an encrypted PDF", locked, profile, "PDF des Drucks fehlerhaft"},
      {"a truncated profile", drawn, truncated, "sRGB-Farbprofil unbrauchbar"},
      {"a CMYK profile", drawn, cmyk, "sRGB-Farbprofil unbrauchbar"},
  };
  for (const auto& c : cases) {
    const auto result = einvoice::makeFacturX(c.pdf, kXml, details(), c.profile);
    EXPECT_EQ(result.error, c.error) << c.what;
    // A refusal must not hand out a partial file next to its message.
    EXPECT_TRUE(result.pdf.empty()) << c.what;
  }
}

TEST(SrgbProfile, IsLookedForInEveryDataDirectoryAndMustBeAnRgbProfile) {
  // Each directory is tried under two names before the next one, in the order given, and the empty
  // entry between the two colons is skipped. An empty list falls back to /usr/local/share and then
  // /usr/share.
  EXPECT_EQ(einvoice::srgbProfilePlaces("/opt/share::/usr/share"),
            (std::vector<std::string>{"/opt/share/color/icc/sRGB.icc", "/opt/share/color/icc/colord/sRGB.icc",
                                      "/usr/share/color/icc/sRGB.icc", "/usr/share/color/icc/colord/sRGB.icc"}));
  EXPECT_EQ(einvoice::srgbProfilePlaces("").front(), "/usr/local/share/color/icc/sRGB.icc");
  EXPECT_EQ(einvoice::srgbProfilePlaces("").back(), "/usr/share/color/icc/colord/sRGB.icc");

  const auto good = srgbProfile();
  ASSERT_TRUE(einvoice::isRgbIccProfile(good));
  testing_support::TempDirectory first, second;
  // A damaged file in the first directory is passed over for a sound one in the next.
  fs::create_directories(first.path() / "color/icc");
  fs::create_directories(second.path() / "color/icc/colord");
  // The header of an ICC profile takes 128 bytes, so 200 bytes hold it whole and cut off what
  // follows.
  writeFile(first.path() / "color/icc/sRGB.icc", {good.begin(), good.begin() + 200});
  auto marked = good;
  marked[100] ^= 1;  // in the reserved header bytes, so still a profile, and ours
  writeFile(second.path() / "color/icc/colord/sRGB.icc", marked);
  const char* old = std::getenv("XDG_DATA_DIRS");
  // The value is copied because the setenv calls may overwrite the text behind old, which from
  // then on is only tested for null.
  const std::string kept = old ? old : "";
  ::setenv("XDG_DATA_DIRS", (first.path().string() + ":" + second.path().string()).c_str(), 1);
  const auto found = einvoice::loadSrgbProfile();
  ::setenv("XDG_DATA_DIRS", first.path().c_str(), 1);
  // With just the damaged file on offer the search must come back empty, not with the damaged
  // bytes.
  const auto none = einvoice::loadSrgbProfile();
  if (old) ::setenv("XDG_DATA_DIRS", kept.c_str(), 1);
  else ::unsetenv("XDG_DATA_DIRS");
  // The single changed bit sets this file apart from the installed profile, so equality proves
  // that it was read from the second directory.
  EXPECT_EQ(found, marked);
  EXPECT_FALSE(none.has_value());
}

}  // namespace

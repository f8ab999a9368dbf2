// The e-invoice targets zugferd:DIR and xrechnung:DIR, with an invoice
// maker standing in for the program's.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>

#include "printer_emulation/virtual_printer.h"
#include "render_fixture.h"
#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::DosError;
using platform::PrintJobInfo;
using printer_emulation::ArchivedPdf;
using printer_emulation::InvoiceText;
using printer_emulation::TargetKind;
using printer_emulation::VirtualPrinter;
using render_test::asBytes;

constexpr std::time_t kNoon = 1798977600;  // 2027-01-03 12:00 UTC

// The filledForm flag is what makes the print an invoice; a job with the same form but without the
// flag is written as a plain PDF. With moreSheetsFollow set, the invoice stays open after this
// sheet.
PrintJobInfo filledInvoice(bool moreSheetsFollow = false) {
  PrintJobInfo job{"RECHN1", 210, 297, "RECHN1", ' '};
  job.filledForm = true;
  job.moreSheetsFollow = moreSheetsFollow;
  return job;
}

// What the program's maker was asked, and what it answers.
struct FakeMaker {
  // The XML, then the reason for a refusal. An empty reason lets the print go on.
  InvoiceText answer{"<Rechnung>80.34</Rechnung>", {}};
  // Empty means that archiving succeeds.
  std::string archiveRefusal;
  std::vector<TargetKind> asked;
  std::vector<std::vector<std::uint8_t>> drawn;  // the PDFs handed over to be archived

  // The callbacks hold a pointer to this object, so it must stay in place and outlive the printer
  // that uses them. They read the answer at each call, which lets a test change it between two
  // prints.
  printer_emulation::InvoiceMaker maker() {
    return {[this](const PrintJobInfo&, TargetKind kind) {
              asked.push_back(kind);
              return answer;
            },
            [this](std::span<const std::uint8_t> pdf, const std::string& xml, const PrintJobInfo&) {
              // Recorded before the refusal is looked at, so a PDF whose archiving is refused is
              // listed too.
              drawn.emplace_back(pdf.begin(), pdf.end());
              if (!archiveRefusal.empty()) return ArchivedPdf{{}, archiveRefusal};
              // Not a real PDF, but a text that shows which file was written and which XML went
              // into it.
              const std::string archived = "ARCHIVED " + xml;
              return ArchivedPdf{{archived.begin(), archived.end()}, {}};
            }};
  }
};

// Members are destroyed in reverse order, so the printer goes first, then the maker its callbacks
// point to, and the directory it writes to last. Keep this order when adding fields.
struct Target {
  testing_support::TempDirectory dir;
  FakeMaker fake;
  std::unique_ptr<VirtualPrinter> printer;

  explicit Target(const std::string& kind) {
    printer = std::make_unique<VirtualPrinter>(*printer_emulation::parseVirtualTarget(kind + ":" + dir.path().string()),
                                               printer_emulation::Calibration{});
    // A fixed clock makes the file names predictable, and it gives several prints the same second.
    printer->setClock([] { return kNoon; });
    printer->setInvoiceMaker(fake.maker());
  }
  // One sheet as one job. A failed send returns at once and leaves the job unended, so after a
  // refusal the caller has to abandon it before the next print.
  platform::PrinterResult sheet(const std::string& bytes, const PrintJobInfo& job) {
    printer->beginJob(job);
    if (const auto sent = printer->send(asBytes(bytes)); !sent.ok()) return sent;
    return printer->endJob();
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    // The order of a directory iteration is unspecified; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string text(const std::string& name) const { return testing_support::readWholeFile(dir.path() / name); }
};

// Builds the expected file name without extension, for instance 20270103-120000-001-RECHN1 where
// local time is UTC. The number is padded to three digits.
std::string stemAt(std::time_t when, int number) {
  char text[32];
  std::tm local{};
  // The stem carries local time, so the expectation is formed the same way and holds in any time
  // zone.
  localtime_r(&when, &local);
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  char numbered[48];
  std::snprintf(numbered, sizeof numbered, "%s-%03d-RECHN1", text, number);
  return numbered;
}

// Reads the count from the report of pdfinfo. The 6 skips the characters of "Pages:", and atoi
// passes over the blanks that follow. A report without that line gives -1, which matches no
// expected count.
int pageCount(const std::vector<std::uint8_t>& pdf) {
  const auto info = render_test::popplerReport("pdfinfo", pdf);
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

TEST(InvoiceTarget, ZugferdWritesOnlyTheArchivedPdfOfTheDrawnPrint) {
  Target target("zugferd");
  ASSERT_TRUE(target.sheet("Summe 80,34\r\n\f", filledInvoice()).ok());
  const std::string stem = stemAt(kNoon, 1);
  // The whole directory is compared, so a separate XML or an unarchived PDF beside the result
  // would fail here.
  EXPECT_EQ(target.files(), std::vector<std::string>{stem + ".pdf"});
  EXPECT_EQ(target.text(stem + ".pdf"), "ARCHIVED <Rechnung>80.34</Rechnung>");
  EXPECT_EQ(target.fake.asked, std::vector<TargetKind>{TargetKind::zugferd});
  ASSERT_EQ(target.fake.drawn.size(), 1u);
  EXPECT_NE(render_test::find(render_test::wordsOf(target.fake.drawn.front()), "80,34"), nullptr);
}

TEST(InvoiceTarget, XrechnungWritesThePdfAndTheXmlUnderOneStem) {
  Target target("xrechnung");
  ASSERT_TRUE(target.sheet("Summe 80,34\r\n\f", filledInvoice()).ok());
  ASSERT_TRUE(target.sheet("Summe 12,00\r\n\f", filledInvoice()).ok());
  // Both prints fall into the same second of the fixed clock, and the running number alone keeps
  // their names apart.
  const std::string first = stemAt(kNoon, 1), second = stemAt(kNoon, 2);
  EXPECT_EQ(target.files(),
            (std::vector<std::string>{first + ".pdf", first + ".xml", second + ".pdf", second + ".xml"}));
  EXPECT_EQ(target.text(first + ".xml"), "<Rechnung>80.34</Rechnung>");
  const auto pdf = target.text(first + ".pdf");
  EXPECT_NE(render_test::find(render_test::wordsOf({pdf.begin(), pdf.end()}), "80,34"), nullptr);
  EXPECT_TRUE(target.fake.drawn.empty()) << "nothing is archived for xrechnung";
}

TEST(InvoiceTarget, TheSheetsOfASingleSheetPrintMakeOneInvoice) {
  Target target("zugferd");
  ASSERT_TRUE(target.sheet("Seite eins\r\n\f", filledInvoice(true)).ok());
  EXPECT_TRUE(target.files().empty()) << "nothing before the last sheet";
  ASSERT_TRUE(target.sheet("Seite zwei\r\n\f", filledInvoice(true)).ok());
  ASSERT_TRUE(target.sheet("Seite drei\r\n\f", filledInvoice(false)).ok());
  EXPECT_EQ(target.files().size(), 1u);
  EXPECT_EQ(target.fake.asked.size(), 1u) << "the invoice is made once, at the first sheet";
  ASSERT_EQ(target.fake.drawn.size(), 1u);
  // The three sheets came as three jobs, yet they reach the maker as one document with three
  // pages.
  EXPECT_EQ(pageCount(target.fake.drawn.front()), 3);

  // Stopped after its first sheet (the reset that follows comes unannounced):
  // no invoice of part of a form, and the next print starts afresh.
  ASSERT_TRUE(target.sheet("Seite eins\r\n\f", filledInvoice(true)).ok());
  // Sent without beginJob(), as the reset after a stopped print is. The escape \x1b ends before
  // the @, which is no hexadecimal digit.
  ASSERT_TRUE(target.printer->send(asBytes("\x1b@")).ok());
  ASSERT_TRUE(target.printer->endJob().ok());
  // Still the one file of the finished invoice: neither the first sheet nor the reset has produced
  // another.
  EXPECT_EQ(target.files().size(), 1u);
  ASSERT_TRUE(target.sheet("Ganz\r\n\f", filledInvoice()).ok());
  EXPECT_EQ(target.files().size(), 2u);
  // One page, not two: the sheet of the stopped print has not been carried over.
  EXPECT_EQ(pageCount(target.fake.drawn.back()), 1);
}

TEST(InvoiceTarget, ARefusedInvoiceWritesNothingAndSaysWhy) {
  struct Case {
    const char* kind;
    InvoiceText answer;
    std::string archiveRefusal;
    const char* refusal;
  };
  // The first two refusals come from making the XML, the third from archiving the drawn PDF. They
  // reach the user in the same wording, the fixed German opening followed by the reason.
  const Case cases[] = {
      {"zugferd",
       {{}, "BT-112 80.33, berechnet 80.34"},
       "",
       "E-Rechnung nicht erstellt: BT-112 80.33, berechnet 80.34"},
      {"xrechnung",
       {{}, "kein E-Rechnungsprofil RECHN1.ERE"},
       "",
       "E-Rechnung nicht erstellt: kein E-Rechnungsprofil RECHN1.ERE"},
      {"zugferd", {"<x/>", {}}, "sRGB-Farbprofil fehlt", "E-Rechnung nicht erstellt: sRGB-Farbprofil fehlt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    Target target(c.kind);
    target.fake.answer = c.answer;
    target.fake.archiveRefusal = c.archiveRefusal;
    const auto result = target.sheet("Summe 80,34\r\n\f", filledInvoice());
    // Either the send or the end of the job may report the refusal; sheet() passes on whichever
    // comes.
    EXPECT_EQ(result.error, DosError::refused);
    EXPECT_EQ(target.printer->refusal(), c.refusal);
    target.printer->abandonJob();  // what the printer output does with a refused run
    EXPECT_TRUE(target.files().empty());
    // The next print is a print of its own.
    target.fake.answer = {"<ok/>", {}};
    // Together with the new answer above this makes the maker accept again, so the print below
    // fails only if the refused job has left something behind.
    target.fake.archiveRefusal.clear();
    EXPECT_TRUE(target.sheet("Summe\r\n\f", filledInvoice()).ok());
    EXPECT_FALSE(target.files().empty());
  }
}

TEST(InvoiceTarget, WhatIsNoFilledFormIsWrittenAsAPlainPdf) {
  for (const char* kind : {"zugferd", "xrechnung"}) {
    SCOPED_TRACE(kind);
    Target target(kind);
    // A design print announces its form; the manual announces nothing.
    ASSERT_TRUE(target.sheet("Entwurf\r\n\f", PrintJobInfo{"RECHN1", 210, 297, "RECHN1", ' '}).ok());
    // No beginJob() goes before this one, so the printer knows nothing of a form and must still
    // write the pages.
    ASSERT_TRUE(target.printer->send(asBytes("Anleitung\r\n\f")).ok());
    ASSERT_TRUE(target.printer->endJob().ok());
    const auto files = target.files();
    ASSERT_EQ(files.size(), 2u);
    for (const auto& name : files) {
      EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
      EXPECT_EQ(target.text(name).rfind("%PDF-", 0), 0u) << name;
    }
    EXPECT_TRUE(target.fake.asked.empty());
  }

  // Without the program's maker a filled form is refused, never written plain.
  testing_support::TempDirectory dir;
  // Deliberately gets no setInvoiceMaker() call.
  VirtualPrinter bare(*printer_emulation::parseVirtualTarget("zugferd:" + dir.path().string()), {});
  bare.beginJob(filledInvoice());
  // The refusal already comes with the first byte, before a page is complete.
  EXPECT_EQ(bare.send(asBytes("x")).error, DosError::refused);
  EXPECT_EQ(bare.refusal().rfind("E-Rechnung nicht erstellt: ", 0), 0u);
}

TEST(InvoiceTarget, AMissingDirectoryIsNotReadyAndTheRetryWritesBothFiles) {
  Target target("xrechnung");
  // Not created yet. The printer under test is the one built below for this directory; the target
  // lends it just the maker.
  const fs::path dir = target.dir.path() / "out";
  VirtualPrinter printer(*printer_emulation::parseVirtualTarget("xrechnung:" + dir.string()), {});
  printer.setInvoiceMaker(target.fake.maker());
  printer.setClock([] { return kNoon; });
  printer.beginJob(filledInvoice());
  EXPECT_EQ(printer.send(asBytes("Summe\r\n\f")).error, DosError::printerNotReady);
  fs::create_directory(dir);
  // The send that failed is repeated with the same bytes, as a retry would do it.
  ASSERT_TRUE(printer.send(asBytes("Summe\r\n\f")).ok());
  // Removing a directory works only while it is empty, so this also shows that nothing is written
  // before the job ends.
  fs::remove(dir);
  EXPECT_EQ(printer.endJob().error, DosError::printerNotReady);
  fs::create_directory(dir);
  // The job is ended again without sending anything, so the printer must have kept the print
  // through the failure.
  ASSERT_TRUE(printer.endJob().ok());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The number is still 001: the failed attempts have not used one up.
  EXPECT_EQ(names, (std::vector<std::string>{stemAt(kNoon, 1) + ".pdf", stemAt(kNoon, 1) + ".xml"}));
  // The retries have not asked for the invoice a second time.
  EXPECT_EQ(target.fake.asked.size(), 1u);
}

// The PDF a person reads with the invoice shows the print where the form
// puts it, over the form's scan; the xrechnung PDF is the paper print,
// calibrated and without the scan.
TEST(InvoiceTarget, ZugferdDrawsOverTheScanUncalibratedXrechnungAsPaper) {
  // The 10 is the horizontal shift in millimetres. It appears again below as 10 * 72 / 25.4, about
  // 28.3 points.
  const printer_emulation::Calibration calibration{10, 5, 100};
  // Draws a small image and encodes it in memory, so the test needs no scan file. Cairo hands over
  // the PNG in pieces, and the callback appends them to the vector passed as its closure.
  const auto scanPng = [] {
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
    std::vector<std::uint8_t> png;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* out, const unsigned char* data, unsigned int length) {
          auto& bytes = *static_cast<std::vector<std::uint8_t>*>(out);
          bytes.insert(bytes.end(), data, data + length);
          return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    return png;
  }();
  const struct {
    const char* kind;
    double xMin;
    bool scan;
  } cases[] = {{"zugferd", 0, true}, {"xrechnung", 10 * 72 / 25.4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    testing_support::TempDirectory dir;
    FakeMaker fake;
    VirtualPrinter printer(*printer_emulation::parseVirtualTarget(std::string(c.kind) + ":" + dir.path().string()),
                           calibration);
    printer.setInvoiceMaker(fake.maker());
    // The callback refers to the image by reference, which is possible because the image outlives
    // the printers made in the loop.
    printer.setScanSource([&scanPng](const PrintJobInfo&) { return std::optional(scanPng); });
    printer.beginJob(filledInvoice());
    ASSERT_TRUE(printer.send(asBytes("Meier\r\n\f")).ok());
    ASSERT_TRUE(printer.endJob().ok());
    std::vector<std::uint8_t> pdf = fake.drawn.empty() ? std::vector<std::uint8_t>{} : fake.drawn.front();
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().extension() == ".pdf" && pdf.empty()) {
        const auto text = testing_support::readWholeFile(entry.path());
        pdf.assign(text.begin(), text.end());
      }
    // The words outlive the one found among them.
    const auto words = render_test::wordsOf(pdf);
    const auto* word = render_test::find(words, "Meier");
    ASSERT_NE(word, nullptr);
    // In points, with half a point of tolerance. The calibrated and the uncalibrated position lie
    // about 28 points apart, so they cannot be confused.
    EXPECT_NEAR(word->xMin, c.xMin, 0.5);
    // Two heading lines, then one line per image.
    const auto images = render_test::popplerReport("pdfimages -list", pdf);
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), c.scan ? 3 : 2) << images;
  }
}

}  // namespace

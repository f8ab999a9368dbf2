// The sample invoice filled in as a user fills it and printed to the
// e-invoice targets: what lands in the directory validates with the
// official rules, and its totals are the ones printed on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using e2e::readFile;
using e2e::TmuxSession;
using testing_support::TempDirectory;

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The text of the first element named tag (with its namespace prefix and
// attributes as written) after the start tag of within.
std::string elementText(const std::string& xml, const std::string& tag, const std::string& within) {
  const auto from = xml.find("<" + within + ">");
  if (from == std::string::npos) return "<no " + within + ">";
  const auto open = xml.find("<" + tag + ">", from);
  if (open == std::string::npos) return "<no " + tag + ">";
  const auto start = open + tag.size() + 2;
  return xml.substr(start, xml.find('<', start) - start);
}

// The amount printed at the end of the page's line that holds label.
std::string printedAmount(const std::string& pageText, const std::string& label) {
  const auto at = pageText.find(label);
  if (at == std::string::npos) return "<no " + label + ">";
  const std::string line = pageText.substr(at, pageText.find('\n', at) - at);
  const auto end = line.find_last_of("0123456789");
  if (end == std::string::npos) return "<no amount>";
  const auto start = line.find_last_not_of("0123456789.", end) + 1;
  return line.substr(start, end + 1 - start);
}

// The kit's verdict on an invoice: "" when it passes.
std::string kitProblems(const fs::path& xml, const char* rules) {
  const std::string out =
      e2e::run(std::string(KIT_DIRECTORY) + "/validate.sh " + rules + " " + quoted(xml.string()) + " 2>&1; echo \"exit $?\"");
  const std::string passed = "exit 0\n";
  return out.size() >= passed.size() && out.compare(out.size() - passed.size(), passed.size(), passed) == 0 ? "" : out;
}

void expectTotalsAsPrinted(const std::string& xml, const fs::path& pdf) {
  const std::string page = e2e::run("pdftotext -layout " + quoted(pdf.string()) + " -");
  const std::string totals = "ram:SpecifiedTradeSettlementHeaderMonetarySummation";
  EXPECT_EQ(elementText(xml, "ram:LineTotalAmount", totals), printedAmount(page, "Nettobetrag EUR")) << page;
  EXPECT_EQ(elementText(xml, "ram:TaxBasisTotalAmount", totals), printedAmount(page, "Nettobetrag EUR"));
  EXPECT_EQ(elementText(xml, "ram:TaxTotalAmount currencyID=\"EUR\"", totals), printedAmount(page, "Umsatzsteuer EUR"));
  EXPECT_EQ(elementText(xml, "ram:GrandTotalAmount", totals), printedAmount(page, "Gesamtbetrag EUR"));
  EXPECT_EQ(elementText(xml, "ram:DuePayableAmount", totals), printedAmount(page, "Gesamtbetrag EUR"));
  // The figures the user made: 1.5 x 19.99 = 29.99, then 5 (changed from 4)
  // x 9.38 = 46.90; net 76.89, 19 % VAT 14.61, total 91.50.
  EXPECT_EQ(printedAmount(page, "Gesamtbetrag EUR"), "91.50") << page;
}

// The distribution with the sample invoice's profile; the directory the
// invoices go to.
fs::path preparedDrives(const fs::path& home, const fs::path& driveA) {
  e2e::copyDistribution(home, driveA);
  fs::copy_file(fs::path(DIST_DIRECTORY) / "RECHN1.ERE", driveA / "RECHN1.ERE");
  fs::create_directory(home / "rechnungen");
  return home / "rechnungen";
}

class EInvoicePrint {
 public:
  explicit EInvoicePrint(const std::string& target)
      : out_(preparedDrives(home_.path(), driveA_.path())),
        session_(BELEGIX_BINARY, home_.path(),
                 "BELEGIX_DRIVE_A=" + quoted(driveA_.path().string()) +
                     " BELEGIX_PRINTER=" + quoted(target + ":" + out_.string())) {}

  TmuxSession& session() { return session_; }
  const fs::path& out() const { return out_; }
  const fs::path& driveA() const { return driveA_.path(); }
  const fs::path& home() const { return home_.path(); }

  void type(const std::string& text) {
    session_.keys("C-y");
    session_.literal(text);
    session_.keys("Enter");
  }

  // The invoice as a user fills it: every field of the head, two
  // positions, then back up to the second quantity, changed, and the form
  // left from there with Ctrl+PgDn.
  ::testing::AssertionResult fillSampleInvoice() {
    if (!session_.waitForText(13, "Startmenü :")) return ::testing::AssertionFailure() << "no start menu";
    if (auto chosen = e2e::chooseFormToFill(session_, "1"); !chosen) return chosen;
    if (!session_.waitForText(23, "F1=HILFE")) return ::testing::AssertionFailure() << session_.row(23);
    for (const char* text : {"Muster & Söhne GmbH", "Hauptstraße 1", "80331", "München", "143/123/45678",
                             "Kunde AG", "Ring 2", "10115", "Berlin", "einkauf@kunde.de"})
      type(text);
    session_.keys("Enter");  // the invoice date: today
    for (const char* text : {"02.01.27", "R-4711", "991-12345-67"}) type(text);
    for (const char* text : {"Beratung", "1.5", "Std", "19,99"}) type(text);
    session_.keys("Enter");  // the line amount is computed
    for (const char* text : {"Material", "4", "Stk", "9.38"}) type(text);
    session_.keys("Enter");
    for (int field = 0; field < 4; ++field) session_.keys("Up");  // back to the quantity of Material
    session_.keys("C-y");
    session_.literal("5");
    session_.keys("C-NPage");
    if (!session_.waitForText(24, "2:neuen Datensatz anlegen"))
      return ::testing::AssertionFailure() << session_.row(24);
    return ::testing::AssertionSuccess();
  }

  // P at the end-of-form menu and the sheet put in: what row 25 shows then.
  std::string print() {
    session_.literal("p");
    if (!session_.waitForText(25, "Formularseite einlegen")) return "no sheet prompt: " + session_.row(25);
    session_.keys("Space");
    std::string row;
    session_.waitFor([&] {
      row = session_.row(25);
      // The sheet prompt asks for a key too: only the menu or the refusal ends the wait.
      return row.find("P:Formular ausdrucken") != std::string::npos ||
             row.find("E-Rechnung nicht erstellt") != std::string::npos;
    });
    return row;
  }

 private:
  TempDirectory home_, driveA_;
  fs::path out_;
  TmuxSession session_;
};

TEST(EInvoicePrintEndToEnd, ZugferdRefusesWithoutAProfileThenWritesOneValidPdf) {
  EInvoicePrint run("zugferd");
  ASSERT_TRUE(run.fillSampleInvoice());

  // Without the profile nothing is written and row 25 says why.
  fs::rename(run.driveA() / "RECHN1.ERE", run.driveA() / "RECHN1.ERX");
  EXPECT_NE(run.print().find("E-Rechnung nicht erstellt: kein E-Rechnungsprofil RECHN1.ERE !  Taste drücken !"),
            std::string::npos);
  run.session().keys("Space");
  ASSERT_TRUE(run.session().waitForText(24, "2:neuen Datensatz anlegen")) << run.session().row(24);
  EXPECT_TRUE(filesIn(run.out()).empty());

  fs::rename(run.driveA() / "RECHN1.ERX", run.driveA() / "RECHN1.ERE");
  EXPECT_NE(run.print().find("P:Formular ausdrucken"), std::string::npos);
  const auto files = filesIn(run.out());
  ASSERT_EQ(files.size(), 1u) << "one file, no plain PDF and no temporary file beside it";
  EXPECT_EQ(files.front().substr(files.front().size() - 13), "-Rechnung.pdf");
  const fs::path pdf = run.out() / files.front();

  EXPECT_NE(e2e::run("qpdf --check " + quoted(pdf.string()) + " 2>&1").find("No syntax or stream encoding errors"),
            std::string::npos);
  EXPECT_NE(e2e::run("pdfinfo -meta " + quoted(pdf.string())).find("<pdfaid:part>3</pdfaid:part>"), std::string::npos);
  const std::string fonts = e2e::run("pdffonts " + quoted(pdf.string()));
  EXPECT_NE(fonts.find(" yes yes yes "), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font embedded:\n" << fonts;
  const fs::path xml = run.home() / "factur-x.xml";
  EXPECT_NE(e2e::run("pdfdetach -list " + quoted(pdf.string())).find("1: factur-x.xml"), std::string::npos);
  e2e::run("pdfdetach -save 1 -o " + quoted(xml.string()) + " " + quoted(pdf.string()));
  const std::string invoice = readFile(xml);
  EXPECT_EQ(kitProblems(xml, "--en16931"), "");
  EXPECT_EQ(elementText(invoice, "ram:ID", "rsm:ExchangedDocument"), "R-4711");
  expectTotalsAsPrinted(invoice, pdf);
}

TEST(EInvoicePrintEndToEnd, XrechnungWritesThePdfAndAValidXmlUnderOneStem) {
  EInvoicePrint run("xrechnung");
  ASSERT_TRUE(run.fillSampleInvoice());
  EXPECT_NE(run.print().find("P:Formular ausdrucken"), std::string::npos);
  const auto files = filesIn(run.out());
  ASSERT_EQ(files.size(), 2u);
  const std::string stem = files.front().substr(0, files.front().size() - 4);
  EXPECT_EQ(files, (std::vector<std::string>{stem + ".pdf", stem + ".xml"}));
  const std::string invoice = readFile(run.out() / (stem + ".xml"));
  EXPECT_EQ(kitProblems(run.out() / (stem + ".xml"), "--xrechnung"), "");
  EXPECT_NE(invoice.find("urn:xeinkauf.de:kosit:xrechnung_3.0"), std::string::npos);
  EXPECT_EQ(elementText(invoice, "ram:BuyerReference", "ram:ApplicableHeaderTradeAgreement"), "991-12345-67");
  expectTotalsAsPrinted(invoice, run.out() / (stem + ".pdf"));
}

}  // namespace

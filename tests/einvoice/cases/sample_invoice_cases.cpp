// The shipped invoice form and its shipped profile, records imported as a
// user would and issued with belegix-daten einvoice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "produced.h"
#include "records_tool/dist_home.h"
#include "support/drive_files.h"

namespace {

namespace fs = std::filesystem;
using records_tool_test::Home;

// A row has 27 columns: the name, 14 invoice fields and three positions of four columns each.
// Unused positions still need their commas, so an invoice with one position ends in eight empty
// columns.
const std::string kColumns =
    "Datensatz,Firma:,Straße:,PLZ:,Ort:,Steuer-Nr.:,Kunde:,Kd.-Straße:,Kd.-PLZ:,Kd.-Ort:,Kd.-E-Mail:,"
    "Rechnungsdatum:,Leistungsdatum:,Rechnungs-Nr.:,Ihr Zeichen:,"
    "1,S1Z22Sp24,S1Z22Sp35,S1Z22Sp46,2,S1Z23Sp24,S1Z23Sp35,S1Z23Sp46,3,S1Z24Sp24,S1Z24Sp35,S1Z24Sp46\r\n";
// Both parts end in a comma so that a row can be put together from them; the buyer stands apart
// because some records need another one or none.
const std::string kSeller = "Muster GmbH,Hauptstr. 1,80331,München,143/123/45678,";
const std::string kBuyer = "Stadt Nürnberg,Rathausplatz 2,90403,Nürnberg,rechnung@nuernberg.de,";

// The order is whatever the directory gives, so a test that expects several files sorts the names
// first.
std::vector<fs::path> filesIn(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
  return files;
}

// The first element of that name after the first "after" (the document's totals).
std::string elementOf(const std::string& xml, const std::string& element,
                      const std::string& after = "HeaderMonetarySummation") {
  // The tag is searched with its closing bracket, so an element with attributes is not found this
  // way. If "after" is missing, the inner find gives npos, the outer search then finds nothing,
  // and the result is empty.
  const auto start = xml.find("<" + element + ">", xml.find(after));
  if (start == std::string::npos) return "";
  // The 2 stands for the angle brackets: "<ram:TypeCode>" is the 12 characters of its name plus 2.
  // The text then runs up to the next "<".
  const auto from = start + element.size() + 2;
  return xml.substr(from, xml.find('<', from) - from);
}

// A home with its own target directory and the given rows already imported, so each test starts
// with records of its own. The target lies outside home, apart from the form and record files.
struct Invoices : Home {
  fs::path target = root.path() / "rechnungen";
  Invoices(const std::string& rows) {
    fs::create_directories(target);
    testing_support::writeWholeFile(home / "rechnungen.csv", kColumns + rows);
    // A constructor cannot use ASSERT, so a failed import is only reported here and the test goes
    // on.
    const auto imported = daten("import Rechnung rechnungen.csv");
    EXPECT_EQ(imported.status, 0) << imported.err;
  }
  records_tool_test::DatenRun issue(const std::string& options = "--all") const {
    return daten("einvoice Rechnung " + options + " --format xrechnung --target '" + target.string() + "'");
  }
};

// One position, three positions with units, a credit note, umlauts and "&".
TEST(SampleInvoiceCases, EveryRecordIsIssuedAsAValidXRechnungWithTheTotalsOfThePrint) {
  // The record names matter because the files are named after them: in "Müller & Söhne" both
  // blanks and the & become underscores, three in a row, while the umlauts stay.
  Invoices invoices(
      "Eins," + kSeller + kBuyer + "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75,,,,,,,,\r\n" +
      "Drei," + kSeller + kBuyer +
      "04.01.27,,2027-002,04011000-1234512345-06,Schrauben,100,Stk,0.12,Sand,2.5,kg,1.99,Anfahrt,1,pauschal,45\r\n" +
      "Gutschrift," + kSeller + kBuyer + "05.01.27,,2027-003,04011000-1234512345-06,Rückgabe,-1,pauschal,50,,,,,,,,\r\n" +
      "Müller & Söhne," + kSeller + "Müller & Söhne KG,Ölweg 3,01067,Dresden,buero@mueller-soehne.de," +
      "06.01.27,06.01.27,2027-004,Auftrag 7 & 8,Äpfel & Birnen,3,kg,2.50,,,,,,,,\r\n");
  const auto run = invoices.issue();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> names;
  for (const auto& file : filesIn(invoices.target)) names.push_back(file.filename().string());
  // std::sort compares bytes, which puts the expected names in the order Drei, Eins, Gutschrift,
  // Müller.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Drei.xml", "Eins.xml", "Gutschrift.xml", "Müller___Söhne.xml"}));

  // Amounts worked out by hand, as text, so the number of decimals is checked too. For "Drei" the
  // second line is rounded before adding, 4.975 to 4.98, which gives 61.98; 19 % of that is
  // 11.7762, so 11.78, and the total is 73.76.
  const struct {
    const char* file;
    const char* net;
    const char* vat;
    const char* total;
  } totals[] = {
      {"Eins.xml", "67.50", "12.83", "80.33"},  // 19 % of 67.50 is 12.825: a tie, away from zero
      {"Drei.xml", "61.98", "11.78", "73.76"},  // 12.00 + 4.98 (2.5 kg x 1.99 = 4.975) + 45.00
      {"Gutschrift.xml", "-50.00", "-9.50", "-59.50"},
      {"Müller___Söhne.xml", "7.50", "1.43", "8.93"},  // 1.425 away from zero
  };
  for (const auto& expected : totals) {
    const std::string xml = testing_support::readWholeFile(invoices.target / expected.file);
    // Each invoice line has a LineTotalAmount of its own. The default start at the document's
    // totals skips those and finds the sum.
    EXPECT_EQ(elementOf(xml, "ram:LineTotalAmount"), expected.net) << expected.file;
    // This element carries a currency attribute, which elementOf does not match, so the value is
    // searched together with the closing tag.
    EXPECT_NE(xml.find(std::string(">") + expected.vat + "</ram:TaxTotalAmount>"), std::string::npos)
        << expected.file;
    EXPECT_EQ(elementOf(xml, "ram:GrandTotalAmount"), expected.total) << expected.file;
    EXPECT_EQ(elementOf(xml, "ram:DuePayableAmount"), expected.total) << expected.file;
    // The files go on to the validation under a "sample-" prefix, which keeps them apart from
    // those of other tests in the same directory.
    fs::copy_file(invoices.target / expected.file, einvoice_cases::producedDirectory("xrechnung") /
                                                       ("sample-" + std::string(expected.file)),
                  fs::copy_options::overwrite_existing);
  }
  const std::string three = testing_support::readWholeFile(invoices.target / "Drei.xml");
  // The three units of "Drei" in the order of its lines: Stk gives H87, kg gives KGM and pauschal
  // gives LS.
  for (const char* unit : {"unitCode=\"H87\"", "unitCode=\"KGM\"", "unitCode=\"LS\""})
    EXPECT_NE(three.find(unit), std::string::npos) << unit;
  const std::string credit = testing_support::readWholeFile(invoices.target / "Gutschrift.xml");
  // TypeCode also occurs in the tax entries, so the search starts at the document's own element.
  EXPECT_EQ(elementOf(credit, "ram:TypeCode", "ExchangedDocument>"), "380");
  EXPECT_EQ(elementOf(credit, "ram:ChargeAmount", "LineItem"), "50") << "a credit note has a negative quantity, never a price";
  EXPECT_NE(credit.find(">-1</ram:BilledQuantity>"), std::string::npos);
  const std::string named = testing_support::readWholeFile(invoices.target / "Müller___Söhne.xml");
  EXPECT_NE(named.find("<ram:Name>Müller &amp; Söhne KG</ram:Name>"), std::string::npos);
  EXPECT_NE(named.find("<ram:BuyerReference>Auftrag 7 &amp; 8</ram:BuyerReference>"), std::string::npos);

  // Issued again: every file is there already and none is written over.
  const std::string before = testing_support::readWholeFile(invoices.target / "Eins.xml");
  // Naming two of the four records also checks that a list is followed: two messages, in the order
  // given, and none for the others.
  const auto again = invoices.issue("--records Eins,Drei");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err,
            "belegix-daten: Datensatz \"Eins\": Eins.xml gibt es schon\n"
            "belegix-daten: Datensatz \"Drei\": Drei.xml gibt es schon\n");
  // The message alone would not prove that the file was spared, so its contents are compared as
  // well.
  EXPECT_EQ(testing_support::readWholeFile(invoices.target / "Eins.xml"), before);
  EXPECT_EQ(filesIn(invoices.target).size(), 4u) << "no temporary file is left";
}

// The default format: one PDF/A-3 per record that carries its XML; tools
// that share no code with ours read it back.
TEST(SampleInvoiceCases, ZugferdIsOnePdfPerRecordWithTheInvoiceEmbeddedAndItsTotalsOnThePage) {
  // The rows for "Eins" and "Drei" match those of the XRechnung test, so both formats must come to
  // 80.33 and 73.76.
  Invoices invoices(
      "Eins," + kSeller + kBuyer + "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75,,,,,,,,\r\n" +
      "Drei," + kSeller + kBuyer +
      "04.01.27,,2027-002,04011000-1234512345-06,Schrauben,100,Stk,0.12,Sand,2.5,kg,1.99,Anfahrt,1,pauschal,45\r\n");
  // No --format here: the PDF with the embedded XML is what the command makes by default.
  const auto run = invoices.daten("einvoice Rechnung --all --target '" + invoices.target.string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> names;
  for (const auto& file : filesIn(invoices.target)) names.push_back(file.filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Drei.pdf", "Eins.pdf"})) << "nothing beside them";
  // Runs a command and returns its exit code with everything it printed. The output goes to a file
  // beside the target directory, not into it, so it does not count as a result.
  const auto shell = [&](const std::string& command) {
    const fs::path out = invoices.root.path() / "shell.out";
    const int status = std::system((command + " >'" + out.string() + "' 2>&1").c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. A command
    // ended by a signal gives -1 and cannot pass for success.
    return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::readWholeFile(out)};
  };
  for (const auto& [name, total] : {std::pair{"Eins", "80.33"}, std::pair{"Drei", "73.76"}}) {
    const std::string pdf = (invoices.target / (std::string(name) + ".pdf")).string();
    EXPECT_EQ(shell("qpdf --check '" + pdf + "'").first, 0) << name;
    // The attachment must have number 1, because the next command saves it by that number.
    EXPECT_NE(shell("pdfdetach -list '" + pdf + "'").second.find("1: factur-x.xml"), std::string::npos) << name;
    const auto xmlFile = einvoice_cases::producedDirectory("en16931") / ("sample-zugferd-" + std::string(name) + ".xml");
    // ASSERT, since the checks below read the extracted file.
    ASSERT_EQ(shell("pdfdetach -save 1 -o '" + xmlFile.string() + "' '" + pdf + "'").first, 0) << name;
    const std::string xml = testing_support::readWholeFile(xmlFile);
    EXPECT_NE(xml.find("<ram:ID>urn:cen.eu:en16931:2017</ram:ID>"), std::string::npos) << name;
    // The same total is looked for twice, in the XML and further down in the text of the page, so
    // the two cannot drift apart unnoticed.
    EXPECT_EQ(elementOf(xml, "ram:GrandTotalAmount"), total) << name;
    const std::string page = shell("pdftotext -layout '" + pdf + "' -").second;
    // The columns pdftotext lays out follow every text of the page, so only
    // the order is fixed.
    // The total after its label, whatever the spacing between them.
    const auto label = page.find("Gesamtbetrag EUR");
    ASSERT_NE(label, std::string::npos) << page;
    // Steps over the blanks behind the label, then compares just as many characters as the total
    // has.
    const auto value = page.find_first_not_of(' ', label + std::string_view("Gesamtbetrag EUR").size());
    EXPECT_EQ(page.substr(value, std::string_view(total).size()), total) << page;
  }
  // A PDF is protected like an XML file: issuing the record again is refused because the name is
  // taken.
  const auto again = invoices.daten("einvoice Rechnung --records Eins --target '" + invoices.target.string() + "'");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "belegix-daten: Datensatz \"Eins\": Eins.pdf gibt es schon\n");
}

// Each fault: the message names the record and the reason, and nothing is written.
TEST(SampleInvoiceCases, AnInvoiceThatFailsACheckIsNamedAndNothingIsWritten) {
  const std::string good = kSeller + kBuyer + "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75,,,,,,,,\r\n";
  // Each row spoils one thing, and the message is expected to give the number of the invoice term
  // concerned. The row without a buyer keeps five commas for the five columns left empty;
  // otherwise the later values would shift to the left.
  const struct {
    const char* what;
    std::string row;
    std::string message;
  } cases[] = {
      {"no buyer reference",
       "R," + kSeller + kBuyer + "03.01.27,02.01.27,2027-001,,Beratung,2,Std,33.75,,,,,,,,\r\n",
       "Datensatz \"R\": BT-10 fehlt (Käuferreferenz oder Leitweg-ID)"},
      {"no buyer",
       "R," + kSeller + ",,,,," + "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75,,,,,,,,\r\n",
       "Datensatz \"R\": BT-44 fehlt (Name des Käufers)"},
      {"a date that is no date",
       "R," + kSeller + kBuyer + "03.01.27,31.02.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75,,,,,,,,\r\n",
       "Datensatz \"R\": BT-72 \"31.02.27\" ist kein Datum"},
      {"a unit without a code",
       "R," + kSeller + kBuyer + "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Karton,33.75,,,,,,,,\r\n",
       "Datensatz \"R\": BT-130 Pos. 1: Einheit \"Karton\" hat keinen Code im Abschnitt [Einheiten]"},
      {"nothing filled in", "R," + kSeller + kBuyer + "03.01.27,02.01.27,2027-001,04011000-1234512345-06,,,,,,,,,,,,\r\n",
       "Datensatz \"R\": keine Position ausgefüllt"},
  };
  for (const auto& c : cases) {
    // A new home for each case, so neither records nor files of one case reach the next.
    Invoices invoices(c.row);
    const auto run = invoices.issue();
    EXPECT_EQ(run.status, 1) << c.what;
    // Only the first line is compared, because one fault can bring further messages: without a
    // buyer the address is missing as well.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "belegix-daten: " + c.message) << c.what;
    EXPECT_TRUE(filesIn(invoices.target).empty()) << c.what;
  }
}

// A record file whose stored total is not what its lines give (neither
// the fill-in nor the import stores one, so the test writes it there).
TEST(SampleInvoiceCases, AStoredTotalThatDiffersFromItsLinesIsRefusedWithBothValues) {
  Invoices invoices("Eins," + kSeller + kBuyer +
                    "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75,,,,,,,,\r\n"
                    "Zwei," + kSeller + kBuyer +
                    "03.01.27,02.01.27,2027-002,04011000-1234512345-06,Beratung,1,Std,10,,,,,,,,\r\n");
  // Both records are valid when imported. The file is changed afterwards, between import and
  // issue.
  const fs::path recordFile = invoices.home / "rechn1.PCH";  // as the import names it
  std::string records = testing_support::readWholeFile(recordFile);
  const auto total = records.find("80.33");  // the total of "Eins"; its VAT is 12.83
  ASSERT_NE(total, std::string::npos);
  // Five characters replace five, so nothing behind them in the record file moves. Only the first
  // match is changed; "Zwei" has a total of 11.90 and stays as it was.
  records.replace(total, 5, "80.34");
  testing_support::writeWholeFile(recordFile, records);
  const auto run = invoices.issue();
  EXPECT_EQ(run.status, 1);
  // One changed field brings two messages, since both the total with VAT and the amount due are
  // compared with the computed 80.33.
  EXPECT_EQ(run.err,
            "belegix-daten: Datensatz \"Eins\": BT-112 80.34, berechnet 80.33\n"
            "belegix-daten: Datensatz \"Eins\": BT-115 80.34, berechnet 80.33\n");
  EXPECT_EQ(filesIn(invoices.target), std::vector<fs::path>{invoices.target / "Zwei.xml"}) << "the others are written";
}

TEST(SampleInvoiceCases, AProfileNamingAFieldThatDoesNotExistStopsEveryRecordWithItsLine) {
  Invoices invoices("Eins," + kSeller + kBuyer +
                    "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75,,,,,,,,\r\n");
  std::string profile = testing_support::readWholeFile(invoices.home / "RECHN1.ERE");
  // The line is matched with its line end, so a longer field name with the same beginning would
  // not be taken for it. If the profile is reworded, the ASSERT below stops the test.
  const std::string line = "BT-10 = Ihr Zeichen:\r\n";
  const auto at = profile.find(line);
  ASSERT_NE(at, std::string::npos);
  const int lineNumber = 1 + static_cast<int>(std::count(profile.begin(), profile.begin() + at, '\n'));
  profile.replace(at, line.size(), "BT-10 = Ihre Zeichen\r\n");
  testing_support::writeWholeFile(invoices.home / "RECHN1.ERE", profile);
  const auto run = invoices.issue();
  EXPECT_EQ(run.status, 1);
  // The fault lies in the profile and not in a record, so the message gives file and line and
  // names no record.
  EXPECT_EQ(run.err, "belegix-daten: RECHN1.ERE:" + std::to_string(lineNumber) + ": kein Feld \"Ihre Zeichen\"\n");
  EXPECT_TRUE(filesIn(invoices.target).empty());

  // The same home can be used again because the first attempt wrote nothing. A missing profile has
  // its own message, without a line number.
  fs::remove(invoices.home / "RECHN1.ERE");
  const auto without = invoices.issue();
  EXPECT_EQ(without.status, 1);
  EXPECT_EQ(without.err, "belegix-daten: kein E-Rechnungsprofil RECHN1.ERE\n");
}

// "A&B" and "A_B" both make A_B.xml: the first is written, the second named.
TEST(SampleInvoiceCases, TwoRecordsOfOneFileNameWriteTheFirstAndNameTheSecond) {
  const std::string invoice =
      kSeller + kBuyer + "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75,,,,,,,,\r\n";
  // Both records have the same contents, so only their names decide: & is replaced by an
  // underscore, which the second name already contains.
  Invoices invoices("A&B," + invoice + "A_B," + invoice);
  const auto run = invoices.issue();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "belegix-daten: Datensatz \"A_B\": A_B.xml gibt es schon\n");
  // One file is left, and the status is still 1 because the second record was not issued.
  EXPECT_EQ(filesIn(invoices.target), std::vector<fs::path>{invoices.target / "A_B.xml"});
}

TEST(SampleInvoiceCases, UsageAndTargetErrors) {
  Invoices invoices("Eins," + kSeller + kBuyer +
                    "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75,,,,,,,,\r\n");
  // Status 2 stands for arguments that are wrong in themselves, 1 for a well-formed command that
  // fails on a missing directory or record.
  const struct {
    const char* args;
    int status;
    const char* message;
  } cases[] = {
      {"einvoice Rechnung --all --format pdf", 2, "belegix-daten: einvoice: --format verlangt zugferd oder xrechnung\n"},
      {"einvoice Rechnung --format xrechnung", 2,
       "belegix-daten: einvoice: genau eines von --all, --records oder --from/--to angeben\n"},
      {"einvoice Rechnung --all --format xrechnung --target fehlt", 1, "belegix-daten: fehlt: kein Verzeichnis\n"},
      {"einvoice Rechnung --records Keiner --format xrechnung", 1, "belegix-daten: kein Datensatz \"Keiner\"\n"},
  };
  for (const auto& c : cases) {
    const auto run = invoices.daten(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    // The + 1 keeps the line end in the comparison. If there were none, npos + 1 would wrap to 0
    // and leave an empty text, so a message without a line end fails.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.message) << c.args;
  }
  // Without --target the working directory takes the file.
  const auto here = invoices.daten("einvoice Rechnung --records Eins --format xrechnung");
  EXPECT_EQ(here.status, 0) << here.err;
  EXPECT_TRUE(fs::exists(invoices.home / "Eins.xml"));
}

}  // namespace

// belegix-daten print to the e-invoice printer targets: each record of the
// shipped invoice form is a print of its own and an e-invoice of its own;
// a record that fails a check is named and the others are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "produced.h"
#include "records_tool/dist_home.h"
#include "support/drive_files.h"

namespace {

namespace fs = std::filesystem;

// Header row of the import file: the record's name, the invoice fields by label, then the four
// columns of the first position. In "Beratung,2,Std,33.75" the description goes to 1, the quantity
// to S1Z22Sp24, the unit to S1Z22Sp35 and the price to S1Z22Sp46.
const std::string kColumns =
    "Datensatz,Firma:,Straße:,PLZ:,Ort:,Steuer-Nr.:,Kunde:,Kd.-Straße:,Kd.-PLZ:,Kd.-Ort:,Kd.-E-Mail:,"
    "Rechnungsdatum:,Leistungsdatum:,Rechnungs-Nr.:,Ihr Zeichen:,1,S1Z22Sp24,S1Z22Sp35,S1Z22Sp46\r\n";
// Seller and buyer, ten columns shared by the three records. The comma at the end lets the dates
// follow directly.
const std::string kParties =
    "Muster GmbH,Hauptstr. 1,80331,München,143/123/45678,Stadt Nürnberg,Rathausplatz 2,90403,Nürnberg,"
    "rechnung@nuernberg.de,";
// The faulty record stands in the middle, its delivery date being 31 February, so the tests also
// show that printing goes on after a refusal.
const std::string kRecords = "Eins," + kParties + "03.01.27,02.01.27,2027-001,04011000-1234512345-06,Beratung,2,Std,33.75\r\n" +
                             "Falsch," + kParties + "03.01.27,31.02.27,2027-002,04011000-1234512345-06,Beratung,1,Std,10\r\n" +
                             "Zwei," + kParties + "04.01.27,02.01.27,2027-003,04011000-1234512345-06,Sand,2.5,kg,1.99\r\n";

// The base is constructed first, so root, home and daten are ready when the target is named and
// the records are imported.
struct Printed : records_tool_test::Home {
  fs::path target = root.path() / "rechnungen";
  Printed() {
    fs::create_directories(target);
    testing_support::writeWholeFile(home / "rechnungen.csv", kColumns + kRecords);
    const auto imported = daten("import Rechnung rechnungen.csv");
    EXPECT_EQ(imported.status, 0) << imported.err;
  }
  // The three records printed to the target: "Falsch" refused, the others written.
  std::vector<std::string> printRefusingOne(const std::string& kind) const {
    // The status is 1 as soon as one record is refused, even though the other two are written.
    const auto run = daten("print Rechnung --all --target '" + kind + ":" + target.string() + "'");
    EXPECT_EQ(run.status, 1);
    // The whole error output is compared, so a message about one of the good records would fail as
    // well.
    EXPECT_EQ(run.err, "belegix-daten: Datensatz \"Falsch\": E-Rechnung nicht erstellt: BT-72 \"31.02.27\" ist kein Datum\n");
    return files();
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(target)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. The names start with time and number, so sorting
    // restores the print order and puts a .pdf before the .xml of the same stem.
    std::sort(names.begin(), names.end());
    return names;
  }
  int shell(const std::string& command) const { return std::system((command + " >/dev/null 2>&1").c_str()); }
};

// The file name as the printer target writes it: YYYYMMDD-HHMMSS-NNN-FORM.
bool isPrintFileName(const std::string& name, int number, const std::string& extension) {
  char numbered[8];
  std::snprintf(numbered, sizeof numbered, "-%03d-", number);
  // The first 20 characters are 15 for date and time and 5 for a number such as -001-; the 8 after
  // them are the length of "Rechnung". The size is tested first, so substr is not reached with a
  // name too short for it.
  return name.size() == 20 + 8 + extension.size() && name.substr(15, 5) == numbered &&
         name.substr(20) == "Rechnung" + extension;
}

TEST(PrintTargetCases, ZugferdWritesOneArchivedPdfPerRecordThatPassesItsChecks) {
  Printed printed;
  const auto files = printed.printRefusingOne("zugferd");
  ASSERT_EQ(files.size(), 2u) << "the refused record writes nothing, and no plain PDF lies beside them";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[static_cast<std::size_t>(i)]);
    // The numbers run 1 and 2 although the second of three records was refused: a refused record
    // uses up no number.
    EXPECT_TRUE(isPrintFileName(files[static_cast<std::size_t>(i)], i + 1, ".pdf"));
    const std::string pdf = (printed.target / files[static_cast<std::size_t>(i)]).string();
    EXPECT_EQ(printed.shell("qpdf --check '" + pdf + "'"), 0);
    // The XML is taken out of the PDF into the directory for validation, so what gets validated is
    // the embedded file itself.
    const auto xml = einvoice_cases::producedDirectory("en16931") / ("print-zugferd-" + std::to_string(i) + ".xml");
    ASSERT_EQ(printed.shell("pdfdetach -save 1 -o '" + xml.string() + "' '" + pdf + "'"), 0);
    // The second file belongs to the third record, hence 2027-003 after 2027-001.
    EXPECT_NE(testing_support::readWholeFile(xml).find(i == 0 ? "2027-001" : "2027-003"), std::string::npos);
  }
}

TEST(PrintTargetCases, XrechnungWritesThePdfAndTheXmlOfEachRecordUnderOneStem) {
  Printed printed;
  const auto files = printed.printRefusingOne("xrechnung");
  ASSERT_EQ(files.size(), 4u);
  // Sorted, the four names form pairs: PDF and XML at 0 and 1, then at 2 and 3. So i / 2 + 1 is
  // the print number, and cutting four characters removes ".pdf".
  for (std::size_t i = 0; i < 4; i += 2) {
    const std::string stem = files[i].substr(0, files[i].size() - 4);
    EXPECT_TRUE(isPrintFileName(files[i], static_cast<int>(i / 2 + 1), ".pdf")) << files[i];
    EXPECT_EQ(files[i + 1], stem + ".xml");
    // The directory outlives the test. Without overwrite_existing a second run would throw on the
    // file left by the first.
    fs::copy_file(printed.target / files[i + 1],
                  einvoice_cases::producedDirectory("xrechnung") / ("print-" + std::to_string(i) + ".xml"),
                  fs::copy_options::overwrite_existing);
  }
}

TEST(PrintTargetCases, WithoutAProfileNothingIsPrinted) {
  Printed printed;
  // Removed after the constructor's import, so the records are there and only the profile is
  // missing.
  fs::remove(printed.home / "RECHN1.ERE");
  const auto run = printed.daten("print Rechnung --all --target 'zugferd:" + printed.target.string() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("kein E-Rechnungsprofil"), std::string::npos) << run.err;
  EXPECT_TRUE(printed.files().empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tool_machine.h"

namespace records_tool_test {
namespace {

// Shows the text searched for and the whole text when it is missing.
void expectContains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\nin: " << text;
}

// Three invoices typed in the fill-in: commas, quotes and umlauts in texts,
// whole, decimal, comma-typed and negative amounts, a sum, an empty row, a
// date, and a clerk's name handed on to the signature by repeat number 1.
// Fields in order: sender (name, street, post code, city, tax number),
// recipient (name, street, post code, city, e-mail), invoice and delivery
// date, number, buyer reference, three positions of description, quantity,
// unit, unit price and line amount, net, VAT, total, clerk, signature.
const std::vector<TypedRecord> kInvoices = {
    {"Kunde 1",
     {"Möbel Huber, GmbH", "Am \"Markt\" 3", "80331", "München", "", "", "", "", "", "", "", "", "2026-17", "", "Stuhl", "2", "", "10.5", "", "Tisch", "1", "", "199,99", "", "", "", "", "", "", "", "", "", "Schmidt", ""}},
    {"Müller-Lüdenschd",
     {"Ölwerke Süd", "", "", "", "", "Herrn Müller", "Gasse 7", "12345", "Ort", "", "", "", "2026-18", "", "Gutschrift", "1", "", "5", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Weiß", ""}},
    {"Kunde 3",
     {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "Lampe", "12", "", "0", "", "Kabel", "3", "", "1.25", "", "Schalter", "1", "", "7", "", "", "", "", "Groß", "i.A. Groß"}},
};

struct Invoices : ToolMachine {
  Invoices() {
    addRepeatFieldsToInvoice();
    fillInvoices(kInvoices);
  }
};

TEST(RecordsTool, ExportedInvoicesReimportIntoACopyWithByteIdenticalRecordFiles) {
  Invoices m;
  const std::string header = m.read("rechn1.DAT");
  const std::string records = m.read("rechn1.PCH");
  ASSERT_EQ(header.size(), 500u + 3 * 18) << "the fill-in saved three records";

  const std::string csvPath = (m.machine.dir() / "rechnungen.csv").string();
  const auto exported = m.runOnC({"export", "Rechnung", csvPath});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string csv = m.machine.readFile(csvPath);
  expectContains(csv, "Datensatz,Firma:,Straße:,PLZ:,Ort:,");
  expectContains(csv, "Sachbearbeiter:,S1Z36Sp3\r\n");
  expectContains(csv, "Kunde 1,\"Möbel Huber, GmbH\",\"Am \"\"Markt\"\" 3\",80331,München,,,");
  expectContains(csv, ",\" 24.12.26\",,2026-17,,Stuhl,\"    2.00\",,\"      10.50\",\"         21.00\",Tisch,");
  // Net 21.00 + 199.99, 19 % VAT of it (41.9881) and the total, to the cent.
  expectContains(csv, "\"        220.99\",\"         41.99\",\"        262.98\",Schmidt,Schmidt\r\n");
  expectContains(csv, "Kunde 3,,,,,");  // fields left as designed are empty

  // The copy: the same directory, layout and header block, no records.
  for (const auto* name : {"FormNam.dat", "rechn1.TXT"}) m.machine.writeFile(m.file(name, 'D'), m.read(name));
  m.machine.writeFile(m.file("rechn1.DAT", 'D'), header.substr(0, 500));
  const auto imported = m.run({"import", "1", csvPath, "--drive", "D"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(m.read("rechn1.DAT", 'D'), header);
  EXPECT_EQ(m.read("rechn1.PCH", 'D'), records);
  EXPECT_FALSE(m.machine.fileExists(m.file("rechn1.PC$", 'D'))) << "no side file is left";
}

TEST(RecordsTool, ACsvWithBomQuotesCommasAndUmlautsImportsAsTyped) {
  ToolMachine m;
  const std::string csv = m.csv("personen.csv",
                                "\xEF\xBB\xBF"
                                "Vorname,Datensatz,Name,Tag. Monat Jahr\r\n"
                                "Jürgen,\"Groß, J.\",\"Groß \"\"Jü\"\"\",\"01. Mai 1970\"\r\n"
                                "Anna,Meier,Meier,\r\n");
  const auto imported = m.runOnC({"import", "Beispiel", csv});
  ASSERT_EQ(imported.status, 0) << imported.err;

  m.useForm("beisp2", 2);
  const auto names = storage::readIndexNames(m.state, m.state);
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, (std::vector<std::string>{frame::cp("Groß, J.        "), "Meier           "}));
  const auto values = storage::readRecordValues(m.state.files, m.state, 0);
  ASSERT_TRUE(values);
  // Name, Vorname, Geburtsdatum (no column: its template stays), the long
  // date as typed, the signature (no column).
  EXPECT_EQ(*values, (std::vector<std::string>{frame::padded(frame::cp("Groß \"Jü\""), 27),
                                               frame::padded(frame::cp("Jürgen"), 27), "Geburtsdatum ",
                                               frame::padded(" 01. Mai 1970", 18), frame::padded("Unterschrift", 27)}));
  const auto second = storage::readRecordValues(m.state.files, m.state, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->at(3), std::string(18, ' ')) << "\"\" is an empty field";
  EXPECT_EQ(m.read("beisp2.DAT").size(), 500u + 2 * 18);
}

// Every refusal: the message with file, line and column, status 1, and
// the record files as they were.
TEST(RecordsTool, BadCsvFilesAreRefusedWithTheirPlaceAndNothingIsWritten) {
  Invoices m;
  const std::string header = m.read("rechn1.DAT");
  const std::string records = m.read("rechn1.PCH");
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;  // after "FILE:"
    std::vector<std::string> options = {};
  };
  const std::string head = "Datensatz,Firma:,S1Z22Sp24\r\n";
  const std::vector<Case> cases = {
      {"no CP437 code", head + "Neu,Preis 5 €,1\r\n", "2:2: Zeichen \"€\" gibt es im Zeichensatz nicht"},
      {"refused by the line editor", head + "Neu,Nr. #5,1\r\n",
       "2:2: Zeichen \"#\" ist in einem Eintrag nicht erlaubt"},
      {"a field mark", head + "Neu,»x,1\r\n", "2:2: Zeichen \"»\" ist in einem Eintrag nicht erlaubt"},
      {"line graphics", head + "Neu,a╔b,1\r\n", "2:2: Zeichen \"╔\" ist in einem Eintrag nicht erlaubt"},
      {"a control character", head + "Neu,a\tb,1\r\n", "2:2: Zeichen \"<U+0009>\" gibt es im Zeichensatz nicht"},
      {"terminal controls in a header", "Datensatz,F\x1b[2J\xc2\x9b\x7f\r\n",
       "1:2: unbekannte Spalte \"F<U+001B>[2J<U+009B><U+007F>\""},
      {"line break in a value", head + "Neu,\"a\r\nb\",1\r\n", "2:2: Zeilenumbruch im Wert"},
      {"longer than the field", head + "Neu," + std::string(31, 'x') + ",1\r\n",
       "2:2: Wert zu lang (31 Zeichen, Platz für 30)"},
      {"thousands mark", head + "Neu,a,\"1.234,56\"\r\n", "2:3: keine Zahl: \"1.234,56\""},
      {"letters in a number", head + "Neu,a,12a\r\n", "2:3: keine Zahl: \"12a\""},
      {"exponent", head + "Neu,a,1e5\r\n", "2:3: keine Zahl: \"1e5\""},
      {"no room before the comma", head + "Neu,a,12345678\r\n", "2:3: die Zahl \"12345678\" hat vor dem Komma"},
      // Two places: a thousands point is never read as a decimal point.
      {"1.000 into two places", head + "Neu,a,1.000\r\n",
       "2:3: zu viele Nachkommastellen – Tausenderpunkt? \"1.000\""},
      {"12.500 into two places", head + "Neu,a,12.500\r\n",
       "2:3: zu viele Nachkommastellen – Tausenderpunkt? \"12.500\""},
      {"a blank inside a number", head + "Neu,a,1 234\r\n", "2:3: keine Zahl: \"1 234\""},
      {"a sign after a blank", head + "Neu,a,- 5\r\n", "2:3: keine Zahl: \"- 5\""},
      {"too few columns", head + "Neu,a\r\n", "2:3: die Zeile hat 2 Spalten, die Kopfzeile 3"},
      {"too many columns", head + "Neu,a,1,2\r\n", "2:4: die Zeile hat 4 Spalten, die Kopfzeile 3"},
      {"unknown header", "Datensatz,Firmenname\r\nNeu,a\r\n", "1:2: unbekannte Spalte \"Firmenname\""},
      {"header twice", "Datensatz,Firma:,Firma:\r\n", "1:3: Spalte \"Firma:\" kommt doppelt vor (auch Spalte 2)"},
      {"no record column", "Firma\r\nx\r\n", "1:1: die Spalte \"Datensatz\" fehlt"},
      {"empty name", head + ",a,1\r\n", "2:1: der Datensatzname ist leer"},
      {"deleted mark", head + "?Neu,a,1\r\n", "2:1: ein Datensatzname darf nicht mit \"?\" beginnen"},
      {"name too long", head + std::string(17, 'n') + ",a,1\r\n", "2:1: Wert zu lang (17 Zeichen, Platz für 16)"},
      {"name with ^", head + "Neu^2,a,1\r\n", "2:1: Zeichen \"^\" ist in einem Namen nicht erlaubt"},
      {"name twice", head + "Neu,a,1\r\nNeu,b,2\r\n", "3:1: der Name \"Neu\" steht schon in Zeile 2"},
      {"name exists", head + "Kunde 1,a,1\r\n",
       "2:1: den Datensatz \"Kunde 1\" gibt es schon (--overwrite ersetzt ihn)"},
      {"empty file", "", "1:1: die Datei ist leer (keine Kopfzeile)"},
      {"binary file",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       "1:1: keine Textdatei in UTF-8 (ungültiges Byte)"},
      {"a line just under 1 MiB", head + "Neu," + std::string(1000 * 1000, 'x') + ",1\r\n",
       "2:2: Wert zu lang (1000000 Zeichen, Platz für 30)"},
      {"a header just under 1 MiB", "Datensatz," + std::string(1000 * 1000, 'y') + "\r\n",
       "1:2: unbekannte Spalte \"" + std::string(60, 'y') + "...\""},
      {"a line over 1 MiB", head + "Neu,a,1\r\nZwei," + std::string(1 << 20, 'x') + ",1\r\n",
       "3: die Zeile ist länger als 1 MiB"},
      {"a header over 1 MiB", "Datensatz," + std::string(10 * 1024 * 1024, 'y') + "\r\n",
       "1: die Zeile ist länger als 1 MiB"},
      {"a long header cut before an umlaut", "Datensatz," + std::string(59, 'y') + "ä\r\n",
       "1:2: unbekannte Spalte \"" + std::string(59, 'y') + "...\""},
      {"quote left open", head + "Neu,\"a,1\r\n", "2:2: Anführungszeichen nicht geschlossen"},
      {"dry run finds the same", head + "Neu,a,x\r\n", "2:3: keine Zahl: \"x\"", {"--dry-run"}},
  };
  for (const auto& c : cases) {
    const std::string path = m.csv("bad.csv", c.bytes);
    std::vector<std::string> args = {"import", "Rechnung", path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = m.runOnC(args);
    EXPECT_EQ(result.status, 1) << c.what;
    expectContains(result.err, "belegix-daten: " + path + ":" + c.message);
    EXPECT_LT(result.err.size(), 300u) << c.what;
    EXPECT_EQ(m.read("rechn1.DAT"), header) << c.what;
    EXPECT_EQ(m.read("rechn1.PCH"), records) << c.what;
  }
}

TEST(RecordsTool, EveryRefusedRowIsReportedAndAGoodFileAfterwardsIsStoredWhole) {
  Invoices m;
  const std::string head = "Datensatz,Firma:,S1Z22Sp24\r\n";
  const auto refused = m.runOnC({"import", "1", m.csv("two.csv", head + "A,#,1\r\nB,b,x\r\nC,c,3\r\n")});
  EXPECT_EQ(refused.status, 1);
  expectContains(refused.err, "two.csv:2:2:");
  expectContains(refused.err, "two.csv:3:3:");
  EXPECT_EQ(m.read("rechn1.DAT").size(), 500u + 3 * 18);

  const auto stored =
      m.runOnC({"import", "1", m.csv("good.csv", head + "A,a,-4\r\nKunde 1,neu,\" 7,5 \"\r\n"), "--overwrite"});
  ASSERT_EQ(stored.status, 0) << stored.err;
  const auto exported = m.runOnC({"export", "1"});
  // The new record behind the others; the one of the same name replaced
  // in its place, its fields without a column as they were.
  expectContains(exported.out, "\r\nKunde 1,neu,\"Am \"\"Markt\"\" 3\",80331,München,,,");
  expectContains(exported.out, "\"    7.50\"");
  expectContains(exported.out, "\r\nA,a,,");
  expectContains(exported.out, "\"   -4.00\"");
  EXPECT_LT(exported.out.find("Kunde 1,neu"), exported.out.find("Müller-Lüdenschd"));
  EXPECT_EQ(m.read("rechn1.DAT").size(), 500u + 4 * 18);
}

// An overwrite names some columns: the record's other fields keep what was
// stored, and every formula follows the new quantity, whatever its own
// column says.
TEST(RecordsTool, AnOverwriteKeepsTheFieldsWithoutAColumnAndRecomputesEveryFormula) {
  Invoices m;
  const auto rowOf = [](const std::string& csv, const std::string& name) {
    const auto start = csv.find("\r\n" + name + ",") + 2;
    return csv.substr(start, csv.find("\r\n", start) - start);
  };
  const std::string before = rowOf(m.runOnC({"export", "1"}).out, "Kunde 1");
  const auto stored = m.runOnC(
      {"import", "1", m.csv("menge.csv", "Datensatz,S1Z22Sp24,S1Z22Sp60\r\nKunde 1,3,999\r\n"), "--overwrite"});
  ASSERT_EQ(stored.status, 0) << stored.err;
  std::string expected = before;
  // Quantity 3 × 10.50 = 31.50; net 231.49, 19 % VAT 43.98 (43.9831), total 275.47.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"\"    2.00\"", "\"    3.00\""},
           {"\"         21.00\"", "\"         31.50\""},
           {"\"        220.99\",\"         41.99\",\"        262.98\"",
            "\"        231.49\",\"         43.98\",\"        275.47\""}}) {
    ASSERT_NE(expected.find(from), std::string::npos) << from << " in " << expected;
    expected.replace(expected.find(from), from.size(), to);
  }
  EXPECT_EQ(rowOf(m.runOnC({"export", "1"}).out, "Kunde 1"), expected);
}

// A new record's fields without a column hold what a walk through the
// fill-in with Enter leaves: the same record file as the program's own.
TEST(RecordsTool, ANewRecordsFieldsWithoutAColumnAreWhatAnEnterWalkLeaves) {
  const platform::Date today = platform::systemDate();
  ToolMachine walked;
  walked.machine.console.setDate(today);
  walked.addRepeatFieldsToInvoice();
  std::vector<std::string> typed(34, "");
  typed[0] = "Möbel Huber";
  typed[32] = "Weiß";  // the clerk; the signature follows it
  walked.fillInvoices({{"Neu", typed}});

  ToolMachine imported;
  imported.addRepeatFieldsToInvoice();
  const auto run = imported.runOnC(
      {"import", "1", imported.csv("neu.csv", "Datensatz,Firma:,Sachbearbeiter:\r\nNeu,Möbel Huber,Weiß\r\n")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(imported.read("rechn1.PCH"), walked.read("rechn1.PCH"));
  EXPECT_EQ(imported.read("rechn1.DAT"), walked.read("rechn1.DAT"));
  const std::string row = imported.runOnC({"export", "1"}).out;
  EXPECT_EQ(row.find("TT.MM.JJ"), std::string::npos) << row;
  EXPECT_EQ(row.find('#'), std::string::npos) << row;
  expectContains(row, "Weiß,Weiß\r\n");
}

// A deleted entry is left out of the export, and the next new record takes
// its place, as saving a new record in the fill-in does.
TEST(RecordsTool, DeletedEntriesAreLeftOutAndTheirPlacesReused) {
  Invoices m;
  m.useForm("rechn1", 1);
  EXPECT_TRUE(storage::deleteRecord(m.state, m.state, {1, frame::padded(frame::cp("Müller-Lüdenschd"), 16)}));
  const auto without = m.runOnC({"export", "1"});
  EXPECT_EQ(without.out.find("Lüdenschd"), std::string::npos);
  EXPECT_NE(without.out.find("\r\nKunde 3,"), std::string::npos);

  const auto imported = m.runOnC({"import", "1", m.csv("neu.csv", "Datensatz,Firma:\r\nNeu,Neue Firma\r\n")});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(m.read("rechn1.DAT").size(), 500u + 3 * 18) << "no new index entry";
  const std::string exported = m.runOnC({"export", "1"}).out;
  EXPECT_LT(exported.find("\r\nKunde 1,"), exported.find("\r\nNeu,Neue Firma,"));
  EXPECT_LT(exported.find("\r\nNeu,Neue Firma,"), exported.find("\r\nKunde 3,"));
}

// A disk that fails while the import is switched in: before the first
// rename nothing changes; between the two renames the old index still
// names only its own records, whose places the new record file keeps.
TEST(RecordsTool, AFailedSwitchLeavesTheOldRecordsOrIsFinishedByTheNextOpen) {
  Invoices m;
  const std::string header = m.read("rechn1.DAT");
  const std::string records = m.read("rechn1.PCH");
  const std::string before = m.runOnC({"export", "1"}).out;
  const std::string csv = m.csv("new.csv", "Datensatz,Firma:\r\nNeu,Neue Firma\r\n");

  m.machine.dos.injectFault(platform::FileOperation::write, platform::DosError::diskFull, 1, 0);
  const auto full = m.runOnC({"import", "1", csv});
  EXPECT_EQ(full.status, 1);
  expectContains(full.err, "Diskette voll !");
  EXPECT_EQ(m.read("rechn1.DAT"), header);
  EXPECT_EQ(m.read("rechn1.PCH"), records);

  // Once the record file is in, the import stands: the header file follows
  // when the form is next opened.
  m.machine.dos.injectFault(platform::FileOperation::rename, platform::DosError::diskError, 1, 1);
  const auto halfway = m.runOnC({"import", "1", csv});
  EXPECT_EQ(halfway.status, 1);
  expectContains(halfway.err, "das Öffnen des Formulars schließt den Import ab");
  EXPECT_EQ(m.read("rechn1.DAT"), header);
  EXPECT_EQ(m.read("rechn1.PCH").substr(0, records.size()), records);
  const std::string finished = m.runOnC({"export", "1"}).out;
  EXPECT_EQ(finished.substr(0, before.size()), before);
  expectContains(finished.substr(before.size()), "Neu,Neue Firma,");
  for (const auto* side : {"rechn1.PC$", "rechn1.DA$"}) EXPECT_FALSE(m.machine.fileExists(m.file(side))) << side;
}

// Whichever read of an import into a form without records is given up
// (the form's pages included, from which its record length is made), the
// import stores all of it or nothing, and never says the fields outgrew
// a length that was made from pages that did not arrive.
TEST(RecordsTool, AnImportWhoseReadIsGivenUpAnywhereStoresAllOrNothing) {
  const auto drive = [](ToolMachine& m) {
    std::map<std::string, std::string> files;
    for (const auto& name : m.machine.entries(m.machine.dir('C'))) files[name] = m.read(name);
    return files;
  };
  ToolMachine clean;
  const std::string header = clean.runOnC({"export", "2"}).out;
  const std::string rows = header + "Meier,Meier,Hans,,,\r\nSchulz,Schulz,Eva,,,\r\n";
  const auto before = drive(clean);
  const auto cleanRun = clean.runOnC({"import", "2", clean.csv("neu.csv", rows)});
  ASSERT_EQ(cleanRun.status, 0) << header << cleanRun.err;
  const auto imported = drive(clean);

  for (int readsThatWork = 0;; ++readsThatWork) {
    SCOPED_TRACE(readsThatWork);
    ToolMachine m;
    const std::string csv = m.csv("neu.csv", rows);
    m.machine.dos.resetCounts();
    m.machine.dos.injectFault(platform::FileOperation::read, platform::DosError::diskError, 1, readsThatWork);
    const auto run = m.runOnC({"import", "2", csv});
    if (m.machine.dos.calls(platform::FileOperation::read) <= readsThatWork) break;  // every read worked
    EXPECT_EQ(drive(m), run.status == 0 ? imported : before);
    EXPECT_EQ(run.err.find("Satzlänge"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace records_tool_test

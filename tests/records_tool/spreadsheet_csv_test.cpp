// CSV as German spreadsheets write and read it: the separator found from
// the header, Windows-1252, amounts with a decimal comma and thousands
// points, dates in three writings, and the export they read as numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "records_tool/csv.h"
#include "support/drive_files.h"
#include "support/needed_service.h"
#include "tool_machine.h"

namespace records_tool_test {
namespace {

void expectContains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\nin: " << text;
}

// The cell of a record and column in the tool's plain export.
std::string exportedCell(ToolMachine& m, const std::string& form, const std::string& record,
                         const std::string& column) {
  const auto table = records_tool::readCsv(m.runOnC({"export", form}).out);
  EXPECT_FALSE(table.problem);
  const auto& headers = table.rows.at(0).fields;
  const auto at = std::find(headers.begin(), headers.end(), column) - headers.begin();
  for (const auto& row : table.rows)
    if (row.fields.at(0) == record) return row.fields.at(static_cast<std::size_t>(at));
  return "<no record " + record + ">";
}

// Two invoices typed in the fill-in (with a clerk's repeat fields):
// "Kunde 1" of 24.12.2026 with three items, and the credit note
// "Kunde \"2\"".
void typeTwoInvoices(ToolMachine& m) {
  m.addRepeatFieldsToInvoice();
  // The typed texts by field number; the other fields are left with Enter.
  const auto typed = [](const std::vector<std::pair<std::size_t, std::string>>& texts) {
    std::vector<std::string> fields(34, "");
    for (const auto& [field, text] : texts) fields[field] = text;
    return fields;
  };
  const auto first = typed({{0, "Möbel Huber; GmbH"}, {14, "Stuhl"}, {15, "2"}, {17, "10.5"}, {19, "Tisch"},
                            {20, "1"}, {22, "1234,5"}, {32, "Weiß"}});
  const auto second = typed({{0, "Ölwerke Süd"}, {14, "Gutschrift"}, {15, "1"}, {17, "-19.99"}});
  m.fillInvoices({{"Kunde 1", first}, {"Kunde \"2\"", second}});
}

// Each value in one dialect: the text the field stores (as the plain
// export shows it), or the refusal, with the record files as they were.
TEST(SpreadsheetCsv, ValuesOfEachDialectAreStoredInTheFieldsOwnFormOrRefused) {
  struct Case {
    std::string separator;  // of the file
    std::vector<std::string> options;
    std::string form;    // "1" the invoice, "2" the sample with a long date
    std::string column;  // its header
    std::string value;   // as the file holds it
    std::string stored;  // or, after "!", the refusal after FILE:
  };
  const std::string menge = "S1Z22Sp24", preis = "S1Z22Sp46", datum = "Rechnungsdatum:", lang = "Tag. Monat Jahr";
  const std::vector<Case> cases = {
      // As before: a decimal point or comma, never a thousands point.
      {",", {}, "1", preis, "1234.56", "    1234.56"},
      {",", {}, "1", preis, "\"1234,56\"", "    1234.56"},
      {",", {}, "1", preis, "\"1.234,56\"", "!2:3: keine Zahl: \"1.234,56\""},
      {",", {}, "1", menge, "1.000", "!2:3: zu viele Nachkommastellen – Tausenderpunkt? \"1.000\""},
      {"\t", {}, "1", preis, "1234,56", "    1234.56"},
      // ";" reads German numbers: "." only before groups of three digits.
      {";", {}, "1", preis, "1234,56", "    1234.56"},
      {";", {}, "1", preis, "1.234,56", "    1234.56"},
      {";", {}, "1", preis, "-1.234,56", "   -1234.56"},
      {";", {}, "1", preis, "1.234", "    1234.00"},
      {";", {}, "1", preis, "0,5", "       0.50"},
      {";", {}, "1", menge, "12.500", "12500.00"},
      {";", {}, "1", menge, "123.456", "!2:3: die Zahl \"123.456\" hat vor dem Komma des Feldes keinen Platz"},
      {";", {}, "1", preis, "1234.56", "!2:3: keine Zahl in deutscher Schreibweise: \"1234.56\""},
      {";", {}, "1", preis, "12.5", "!2:3: keine Zahl in deutscher Schreibweise: \"12.5\""},
      {";", {}, "1", preis, "1.2345,6", "!2:3: keine Zahl in deutscher Schreibweise: \"1.2345,6\""},
      {";", {}, "1", menge, "1,234", "!2:3: zu viele Nachkommastellen – Tausenderpunkt? \"1,234\""},
      {";", {"--numbers", "plain"}, "1", preis, "1234.56", "    1234.56"},
      {",", {"--numbers", "de"}, "1", preis, "\"1.234,56\"", "    1234.56"},
      {",", {"--numbers", "de"}, "1", preis, "1234.56", "!2:3: keine Zahl in deutscher Schreibweise: \"1234.56\""},
      // Dates in any of three writings, stored as the field writes them.
      {";", {}, "1", datum, "01.02.27", " 01.02.27"},
      {";", {}, "1", datum, "01.02.2027", " 01.02.27"},
      {",", {}, "1", datum, "2027-02-01", " 01.02.27"},
      {",", {}, "1", datum, "1.2.2027", " 01.02.27"},
      {",", {}, "1", datum, "29.02.2028", " 29.02.28"},
      {",", {}, "1", datum, "\" TT.MM.JJ\"", " TT.MM.JJ"},  // the design stays
      {",", {}, "1", datum, "29.02.2027", "!2:3: kein Datum: \"29.02.2027\""},
      {",", {}, "1", datum, "2027-2-1", "!2:3: kein Datum: \"2027-2-1\""},
      {",", {}, "1", datum, "morgen", "!2:3: kein Datum: \"morgen\""},
      {";", {}, "2", lang, "01.02.2027", " 01. Februar 2027"},
      {";", {}, "2", lang, "2026-12-24", " 24. Dezember 2026"},
      {";", {}, "2", lang, "3. März 1980", " 03. März 1980"},
      {";", {}, "2", lang, "1.13.2027", "!2:3: kein Datum: \"1.13.2027\""},
  };
  ToolMachine m;
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.separator + " " + c.column + " " + c.value);
    const std::string name = "N" + std::to_string(++number);
    const std::string second = c.form == "1" ? "Firma:" : "Name";
    const std::string path = m.csv("werte.csv", "Datensatz" + c.separator + second + c.separator + c.column + "\r\n" +
                                                    name + c.separator + "a" + c.separator + c.value + "\r\n");
    const std::string base = c.form == "1" ? "rechn1" : "beisp2";
    const std::string header = m.read(base + ".DAT"), records = m.read(base + ".PCH");
    std::vector<std::string> args = {"import", c.form, path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto run = m.runOnC(args);
    if (c.stored.starts_with('!')) {
      EXPECT_EQ(run.status, 1);
      expectContains(run.err, path + ":" + c.stored.substr(1));
      EXPECT_EQ(m.read(base + ".DAT"), header);
      EXPECT_EQ(m.read(base + ".PCH"), records);
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(exportedCell(m, c.form, name, c.column), c.stored);
  }
}

// The separator is the one that splits the header into known columns,
// unless --delimiter gives it; none or two: refused, saying what was seen.
TEST(SpreadsheetCsv, TheSeparatorIsFoundFromTheHeaderOrRefusedWithWhatWasSeen) {
  ToolMachine m;
  struct Case {
    std::string header;
    std::vector<std::string> options;
    std::string result;  // "" imported, else the refusal after FILE:
  };
  const std::vector<Case> cases = {
      {"Datensatz;Firma:;Kunde:", {}, ""},
      {"Datensatz\tFirma:\tKunde:", {}, ""},
      {"Datensatz,Firma:,Kunde:", {}, ""},
      {"\"Datensatz\";\"Firma:\"", {}, ""},
      {"Datensatz;Firma:", {"--delimiter", "tab"}, "1:1: unbekannte Spalte \"Datensatz;Firma:\""},
      {"Datensatz;Firma:", {"--delimiter", ";"}, ""},
      {"Name;Vorname", {},
       "1: Trennzeichen nicht erkannt: weder \",\" noch \";\" noch Tabulator teilt die Kopfzeile \"Name;Vorname\" in "
       "bekannte Spalten (--delimiter gibt es an)"},
      {"Datensatz,x;Firma:", {},
       "1: Trennzeichen mehrdeutig: \",\" und \";\" teilen die Kopfzeile gleich gut in bekannte Spalten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const char separator = c.header.find('\t') != std::string::npos ? '\t'
                           : c.header.find(';') != std::string::npos && c.header.find(',') == std::string::npos ? ';'
                                                                                                                 : ',';
    const std::string row = "Neu" + std::string(1, separator) + "Huber" + std::string(1, separator) + "Kunde";
    const std::string path = m.csv("kopf.csv", c.header + "\r\n" + (c.header.find("Kunde") != std::string::npos
                                                                         ? row
                                                                         : "Neu" + std::string(1, separator) + "x") +
                                                   "\r\n");
    const std::string records = m.read("rechn1.PCH");
    std::vector<std::string> args = {"import", "1", path, "--dry-run"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto run = m.runOnC(args);
    if (c.result.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, "Keine Fehler: 1 neue und 0 ersetzte Datensätze würden gespeichert.\n");
    } else {
      EXPECT_EQ(run.status, 1);
      expectContains(run.err, path + ":" + c.result);
    }
    EXPECT_EQ(m.read("rechn1.PCH"), records);
  }
}

// Real files: what LibreOffice Calc writes in its German CSV export, in
// UTF-8 and in Windows-1252 (see fixtures/README.md).
TEST(SpreadsheetCsv, TheGermanCsvOfACalcSheetImportsInBothEncodings) {
  const std::string utf8 = testing_support::readWholeFile(FIXTURE_DIRECTORY "/rechnungen-calc-utf8.csv");
  const std::string cp1252 = testing_support::readWholeFile(FIXTURE_DIRECTORY "/rechnungen-calc-cp1252.csv");
  ASSERT_NE(utf8.find("1.234,56"), std::string::npos);
  ToolMachine fromUtf8, from1252, told1252, wrong;
  const auto first = fromUtf8.runOnC({"import", "1", fromUtf8.csv("u.csv", utf8)});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(exportedCell(fromUtf8, "1", "Müller 1", "Firma:"), "Möbel Huber; München");
  EXPECT_EQ(exportedCell(fromUtf8, "1", "Müller 1", "1"), "Tisch \"Eiche\"");
  EXPECT_EQ(exportedCell(fromUtf8, "1", "Müller 1", "S1Z22Sp46"), "    1234.56");
  EXPECT_EQ(exportedCell(fromUtf8, "1", "Müller 1", "Rechnungsdatum:"), " 01.02.27");
  EXPECT_EQ(exportedCell(fromUtf8, "1", "Größe 2", "Gesamtbetrag EUR"), "        -23.79");

  const std::string path = from1252.csv("w.csv", cp1252);
  const auto guessed = from1252.runOnC({"import", "1", path});
  ASSERT_EQ(guessed.status, 0) << guessed.err;
  EXPECT_EQ(guessed.err, "belegix-daten: " + path + ": Datei als Windows-1252 gelesen\n");
  EXPECT_EQ(from1252.read("rechn1.PCH"), fromUtf8.read("rechn1.PCH"));
  EXPECT_EQ(from1252.read("rechn1.DAT"), fromUtf8.read("rechn1.DAT"));

  const auto told = told1252.runOnC({"import", "1", told1252.csv("w.csv", cp1252), "--encoding", "cp1252"});
  ASSERT_EQ(told.status, 0) << told.err;
  EXPECT_EQ(told.err, "");
  EXPECT_EQ(told1252.read("rechn1.PCH"), fromUtf8.read("rechn1.PCH"));

  const auto refused = wrong.runOnC({"import", "1", wrong.csv("w.csv", cp1252), "--encoding", "utf8"});
  EXPECT_EQ(refused.status, 1);
  expectContains(refused.err, "w.csv:2:1: keine Textdatei in UTF-8 (ungültiges Byte)");
  EXPECT_FALSE(fs::exists(wrong.file("rechn1.PCH")));

  // The euro sign is Windows-1252's, not the screen's.
  const auto euro = wrong.runOnC({"import", "1", wrong.csv("e.csv", "Datensatz;Firma:\r\nNeu;5 \x80\r\n")});
  EXPECT_EQ(euro.status, 1);
  expectContains(euro.err, "e.csv:2:2: Zeichen \"€\" gibt es im Zeichensatz nicht");
  EXPECT_FALSE(fs::exists(wrong.file("rechn1.PCH")));
}

// Invoices typed in the fill-in, exported for a German spreadsheet: what
// it reads as numbers and dates, and back into a copy without records the
// same record files, byte for byte, in either encoding.
TEST(SpreadsheetCsv, AGermanExportReadsAsNumbersAndDatesAndComesBackByteIdentical) {
  ToolMachine m;
  typeTwoInvoices(m);
  const std::string header = m.read("rechn1.DAT"), records = m.read("rechn1.PCH");

  const auto exported = m.runOnC({"export", "1", "--format", "de"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string& csv = exported.out;
  EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF" "Datensatz;Firma:;Straße:;")) << csv.substr(0, 40);
  // Text without trailing blanks, quoted where it holds ";"; amounts with a
  // decimal comma and no blanks; dates as TT.MM.JJJJ; CR LF.
  expectContains(csv, "\r\nKunde 1;\"Möbel Huber; GmbH\";;;;;;;;;;24.12.2026;");  // the fill-in's date
  expectContains(csv, ";Stuhl;2,00;;10,50;21,00;Tisch;1,00;;1234,50;1234,50;");
  expectContains(csv, ";1255,50;238,55;1494,05;Weiß;Weiß\r\n");
  expectContains(csv, "\r\n\"Kunde \"\"2\"\"\";Ölwerke Süd;");
  expectContains(csv, ";Gutschrift;1,00;;-19,99;-19,99;");
  EXPECT_EQ(csv.find("  "), std::string::npos) << "no padding";
  const std::string plain = m.runOnC({"export", "1"}).out;
  EXPECT_TRUE(plain.starts_with("Datensatz,Firma:,")) << "without --format as before";
  expectContains(plain, ",\" 24.12.26\",");
  expectContains(plain, ",Stuhl,\"    2.00\",,\"      10.50\",");

  for (const std::vector<std::string>& encoding : {std::vector<std::string>{}, {"--encoding", "cp1252"}}) {
    std::vector<std::string> args = {"export", "1", (m.machine.dir() / "de.csv").string(), "--format", "de"};
    args.insert(args.end(), encoding.begin(), encoding.end());
    ASSERT_EQ(m.runOnC(args).status, 0);
    const std::string bytes = m.machine.readFile(m.machine.dir() / "de.csv");
    if (!encoding.empty()) {
      EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
      expectContains(bytes, "\r\nKunde 1;\"M\xF6" "bel Huber; GmbH\";");
    }
    ToolMachine copy;
    for (const auto* name : {"FormNam.dat", "rechn1.TXT"}) copy.machine.writeFile(copy.file(name), m.read(name));
    copy.machine.writeFile(copy.file("rechn1.DAT"), header.substr(0, 500));
    std::vector<std::string> import = {"import", "1", copy.csv("de.csv", bytes)};
    import.insert(import.end(), encoding.begin(), encoding.end());
    const auto imported = copy.runOnC(import);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(copy.read("rechn1.DAT"), header);
    EXPECT_EQ(copy.read("rechn1.PCH"), records);
  }
}

// A cell of a flat OpenDocument sheet: its type and value as the file
// says them (a float's or a date's value, a string's text).
struct SheetCell {
  std::string type;
  std::string value;
  bool operator==(const SheetCell&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SheetCell& cell) { return out << cell.type << " " << cell.value; }

// The first table's rows, the repeated cells written out (empty ones only
// as far as a later cell of the row needs them).
std::vector<std::vector<SheetCell>> sheetRows(const pugi::xml_document& sheet) {
  std::vector<std::vector<SheetCell>> rows;
  const auto table = sheet.select_node("//table:table").node();
  for (const auto& row : table.children("table:table-row")) {
    std::vector<SheetCell> cells;
    std::size_t empty = 0;
    for (const auto& cell : row.children("table:table-cell")) {
      const std::size_t repeated = std::max(1u, cell.attribute("table:number-columns-repeated").as_uint());
      const std::string type = cell.attribute("office:value-type").value();
      if (type.empty()) {
        empty += repeated;
        continue;
      }
      cells.resize(cells.size() + empty);
      empty = 0;
      std::string value = type == "float"  ? cell.attribute("office:value").value()
                          : type == "date" ? cell.attribute("office:date-value").value()
                                           : cell.child("text:p").text().get();
      cells.insert(cells.end(), repeated, SheetCell{type, value});
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

// What a German spreadsheet makes of the export: LibreOffice Calc reads it
// with the options of a German CSV (";", quotes, UTF-8, German) and saves
// it as a flat OpenDocument sheet, whose cells say their types: amounts are
// numbers, dates are dates, texts stay texts.
TEST(SpreadsheetCsv, CalcReadsTheGermanExportsAmountsAsNumbersAndDatesAsDates) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    SKIP_FOR_MISSING_SERVICE("soffice (Debian libreoffice-calc-nogui) is not installed");
  }
  ToolMachine m;
  typeTwoInvoices(m);
  const fs::path csv = m.machine.dir() / "rechnungen.csv";
  ASSERT_EQ(m.runOnC({"export", "1", csv.string(), "--format", "de"}).status, 0);
  // A profile of its own, so that runs side by side do not meet.
  const fs::path place = m.machine.dir() / "calc";
  const std::string command = "timeout 300 soffice -env:UserInstallation=file://" + (place / "profile").string() +
                              " --headless --infilter='CSV:59,34,76,1,,1031' --convert-to fods --outdir '" +
                              place.string() + "' '" + csv.string() + "' >'" + (place / "log").string() + "' 2>&1";
  fs::create_directories(place);
  const int status = std::system(command.c_str());
  const fs::path converted = place / "rechnungen.fods";
  ASSERT_TRUE(status == 0 && fs::exists(converted))
      << "status " << status << ": " << testing_support::readWholeFile(place / "log");
  pugi::xml_document sheet;
  ASSERT_TRUE(sheet.load_file(converted.c_str()));
  const auto rows = sheetRows(sheet);
  ASSERT_EQ(rows.size(), 3u) << "the header and two records";

  // By the texts of header and name (Calc takes the header "1" for a number).
  const auto cellOf = [&](const std::string& record, const std::string& column) {
    const auto& headers = rows[0];
    const auto at = static_cast<std::size_t>(
        std::find_if(headers.begin(), headers.end(), [&](const SheetCell& cell) { return cell.value == column; }) -
        headers.begin());
    for (const auto& row : rows)
      if (!row.empty() && row[0] == SheetCell{"string", record} && at < headers.size())
        return at < row.size() ? row[at] : SheetCell{};
    return SheetCell{"", "<no record or column>"};
  };
  struct Case {
    std::string record, column;
    SheetCell cell;
  };
  const Case cases[] = {
      {"Kunde 1", "Firma:", {"string", "Möbel Huber; GmbH"}},
      {"Kunde 1", "1", {"string", "Stuhl"}},
      {"Kunde 1", "S1Z22Sp24", {"float", "2"}},
      {"Kunde 1", "S1Z22Sp46", {"float", "10.5"}},
      {"Kunde 1", "S1Z23Sp46", {"float", "1234.5"}},
      {"Kunde 1", "Gesamtbetrag EUR", {"float", "1494.05"}},
      {"Kunde 1", "Rechnungsdatum:", {"date", "2026-12-24"}},
      {"Kunde \"2\"", "Firma:", {"string", "Ölwerke Süd"}},
      {"Kunde \"2\"", "S1Z22Sp60", {"float", "-19.99"}},
      {"Kunde \"2\"", "Rechnungsdatum:", {"date", "2026-12-24"}},
  };
  for (const auto& c : cases) EXPECT_EQ(cellOf(c.record, c.column), c.cell) << c.record << " " << c.column;
}

}  // namespace
}  // namespace records_tool_test

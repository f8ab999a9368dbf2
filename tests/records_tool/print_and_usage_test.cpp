/*
 * Drives the records tool through a simulated machine and checks what a user would see: exit
 * status, messages, printed bytes and the files on the drive. The print tests first fill invoices
 * in through the program itself, then let the tool print them and compare the paper. The command
 * line tests tell two kinds of failure apart: status 2 for a call that is formed wrongly, status 1
 * for one that is formed correctly but cannot be carried out. Paper collects across runs, so it is
 * cleared before each output that is examined on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_machine.h"

namespace records_tool_test {
namespace {

// The first words start with E, Z and D, which lets a later test read the print order from
// initials. The amounts are typed in three ways on purpose: whole, with a comma and with a point.
const std::vector<TypedRecord> kThree = {
    {"Erster", {"Erste Firma", "", "", "", "", "", "", "", "", "", "", "", "1", "", "Stuhl", "2", "", "10"}},
    {"Zweiter", {"Zweite Firma", "", "", "", "", "", "", "", "", "", "", "", "2", "", "Tisch", "1", "", "99,5"}},
    {"Dritter", {"Dritte Firma", "", "", "", "", "", "", "", "", "", "", "", "3", "", "Lampe", "3", "", "1.25"}},
};

// The rest of an invoice pass: the remaining fields left with Enter.
std::vector<TypedRecord> completed(std::vector<TypedRecord> records) {
  // The records above stop after 18 fields; resizing appends 15 empty strings, each standing for a
  // field passed with Enter.
  for (auto& record : records) record.fields.resize(33);
  return records;
}

TEST(RecordsToolPrint, ThreeRecordsInOneRunEqualThreePrintsFromTheFillInInOrder) {
  ToolMachine m;
  m.fillInvoices(completed(kThree));
  // The work files as the fill-in left them: the tool must not touch them.
  const std::string templateFile = m.machine.readFile(m.machine.dir() / "Blatt.tmp");
  const std::string entryFile = m.machine.readFile(m.machine.dir() / "Feld.tmp");

  // Drops whatever the fill-in put on paper, so that the bytes and the job count below belong to
  // the tool's run alone.
  m.machine.paper.clear();
  const auto batch = m.runOnC({"print", "Rechnung", "--all"});
  ASSERT_EQ(batch.status, 0) << batch.err;
  const std::string batchBytes = m.machine.printed();
  EXPECT_EQ(m.machine.paper.jobsEnded(), 1) << "one print run";
  EXPECT_EQ(m.machine.readFile(m.machine.dir() / "Blatt.tmp"), templateFile);
  EXPECT_EQ(m.machine.readFile(m.machine.dir() / "Feld.tmp"), entryFile);

  m.machine.paper.clear();
  for (const auto& record : kThree) m.printFromFillIn(record.name);
  const std::string singleBytes = m.machine.printed();
  ASSERT_FALSE(singleBytes.empty());
  // Byte equality covers control codes and page breaks as well as text, so the batch may add
  // nothing between records.
  EXPECT_EQ(batchBytes, singleBytes);
  EXPECT_NE(batchBytes.find("Zweite Firma"), std::string::npos);
  EXPECT_LT(batchBytes.find("Erste Firma"), batchBytes.find("Zweite Firma"));
  EXPECT_LT(batchBytes.find("Zweite Firma"), batchBytes.find("Dritte Firma"));
}

TEST(RecordsToolPrint, SelectionsByNamesAndRangesInIndexOrder) {
  ToolMachine m;
  m.fillInvoices(completed(kThree));
  // Prints form 1 with the given selection and returns one initial per printed invoice, in paper
  // order.
  const auto firmsPrinted = [&](const std::vector<std::string>& selection) {
    m.machine.paper.clear();
    std::vector<std::string> args = {"print", "1"};
    args.insert(args.end(), selection.begin(), selection.end());
    const auto result = m.runOnC(args);
    EXPECT_EQ(result.status, 0) << result.err;
    std::string firms;
    const std::string bytes = m.machine.printed();
    // The blank after the word keeps a label such as "Firma:" from matching. From each hit the
    // search goes back to the blank before the preceding word and takes its first letter: " Zweite
    // Firma " gives Z.
    for (std::size_t at = 0; (at = bytes.find(" Firma ", at)) != std::string::npos; ++at)
      firms += bytes.substr(bytes.rfind(' ', at - 1) + 1, 1);
    return firms;
  };
  EXPECT_EQ(firmsPrinted({"--all"}), "EZD");
  // Listed names print in the order given, not in that of the index; only ranges and --all follow
  // the index.
  EXPECT_EQ(firmsPrinted({"--records", "Dritter,Erster"}), "DE");
  // Both ends of a range belong to it.
  EXPECT_EQ(firmsPrinted({"--from", "Zweiter", "--to", "Dritter"}), "ZD");
  EXPECT_EQ(firmsPrinted({"--from=Erster", "--to=Erster"}), "E");

  // A deleted entry lies between: the range passes over it.
  m.useForm("rechn1", 1);
  // Entries count from zero, so 1 is the middle record. The deletion works on the form selected in
  // m.state, which is why useForm has to come first.
  EXPECT_TRUE(storage::deleteRecord(m.state, m.state, {1, "Zweiter        "}));
  EXPECT_EQ(firmsPrinted({"--from", "Erster", "--to", "Dritter"}), "ED");

  m.machine.paper.clear();
  // Erster exists, yet it must not be printed: the whole selection is checked before the first
  // page, and each wrong name gets its own message. A deleted record counts as missing.
  const auto missing = m.runOnC({"print", "1", "--records", "Erster,Keiner,Zweiter"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("kein Datensatz \"Keiner\""), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("kein Datensatz \"Zweiter\""), std::string::npos) << "deleted: " << missing.err;
  EXPECT_TRUE(m.machine.printed().empty()) << "a wrong selection prints nothing";
  const auto backwards = m.runOnC({"print", "1", "--from", "Dritter", "--to", "Erster"});
  EXPECT_EQ(backwards.status, 1);
}

TEST(RecordsToolPrint, APrinterThatIsNotReadyStopsTheRunWithAMessage) {
  ToolMachine m;
  m.fillInvoices(completed(kThree));
  m.machine.printer.injectNotReady(1000, 50);
  const auto result = m.runOnC({"print", "1", "--all"});
  EXPECT_EQ(result.status, 1);
  // The message names the first record, so the run gave up there instead of trying the others.
  EXPECT_NE(result.err.find("Datensatz \"Erster\": Drucker ist nicht bereit ! Druck abgebrochen"), std::string::npos)
      << result.err;
}

TEST(RecordsToolCommandLine, UsageErrorsGiveStatusTwoAndTheUsage) {
  ToolMachine m;
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"sort"},
      {"print", "1"},
      {"print", "1", "--all", "--records", "a"},
      {"print", "1", "--from", "a"},
      {"print", "1", "--all", "--target="},
      {"export"},
      {"export", "1", "a.csv", "b.csv"},
      {"import", "1"},
      {"import", "1", "x.csv", "--all"},
      {"list", "--overwrite"},
      {"list", "--drive", "G"},
      {"list", "--drive"},
      {"list", "--colour"},
      {"list", "--drive", "A", "--drive", "B"},
  };
  for (const auto& args : cases) {
    const auto result = m.run(args);
    std::string shown;
    for (const auto& arg : args) shown += arg + " ";
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_NE(result.err.find("Aufruf: belegix-daten"), std::string::npos) << shown;
    // The usage goes to stderr here, which keeps redirected output empty; help that was asked for
    // goes to stdout with status 0.
    EXPECT_EQ(result.out, "") << shown;
  }
}

TEST(RecordsToolCommandLine, HelpPerCommandOptionsAnywhereAndFormsByNumberOrName) {
  ToolMachine m;
  const auto help = m.run({"print", "--help"});
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(help.out.rfind("Aufruf: belegix-daten print FORMULAR", 0), 0u) << help.out;
  EXPECT_EQ(m.run({"--help"}).out.rfind("Aufruf: belegix-daten [--drive L] BEFEHL", 0), 0u);
  EXPECT_EQ(m.run({"--version"}).out, "belegix-daten test\n");

  const std::string listing =
      "Nr. Name             Seiten Datensätze\n"
      "  1 Rechnung              1          0\n"
      "  2 Beispiel              1          0\n";
  EXPECT_EQ(m.run({"--drive", "C", "list"}).out, listing);
  EXPECT_EQ(m.run({"list", "--drive=c"}).out, listing);
  EXPECT_EQ(m.run({"list", "--drive", "B"}).out, "Keine Formulare auf Laufwerk B.\n");
  EXPECT_FALSE(m.machine.fileExists(m.machine.dir('B') / "FormNam.dat")) << "listing creates no file";

  // With no records stored, an export consists of the header row alone.
  const std::string header = "Datensatz,Name,Vorname,Geburtsdatum,Tag. Monat Jahr,Unterschrift\r\n";
  for (const auto* form : {"2", "Beispiel", "beispiel"}) {
    const auto exported = m.runOnC({"export", form});
    EXPECT_EQ(exported.status, 0) << form << exported.err;
    EXPECT_EQ(exported.out, header) << form;
  }
  const auto unknown = m.runOnC({"export", "Bestellung"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "belegix-daten: kein Formular namens \"Bestellung\"\n");
  EXPECT_EQ(m.runOnC({"export", "3"}).err, "belegix-daten: kein Formular mit der Nummer 3\n");
  EXPECT_FALSE(m.machine.fileExists(m.file("beisp2.PCH"))) << "exporting creates no record file";

  // Overwrites the form's own file, so the exports of form 2 that must succeed come before it.
  m.machine.writeFile(m.file("beisp2.DAT"), std::string(500, '0'));  // no pages, no grid
  const auto damaged = m.runOnC({"export", "2"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.err, "belegix-daten: Formular \"Beispiel\": die Formulardatei ist beschädigt\n");
}

TEST(RecordsToolCommandLine, FilesThatCannotBeReadOrWrittenAreReported) {
  ToolMachine m;
  const std::string missing = (m.machine.dir() / "fehlt.csv").string();
  const auto notThere = m.runOnC({"import", "2", missing});
  EXPECT_EQ(notThere.status, 1);
  EXPECT_EQ(notThere.err, "belegix-daten: " + missing + ": No such file or directory\n");
  const std::string nowhere = (m.machine.dir() / "kein" / "ordner.csv").string();
  const auto unwritable = m.runOnC({"export", "2", nowhere});
  EXPECT_EQ(unwritable.status, 1);
  // Only the beginning is compared, as the reason after the path is left open.
  EXPECT_EQ(unwritable.err.rfind("belegix-daten: " + nowhere + ": ", 0), 0u) << unwritable.err;
}

TEST(RecordsToolCommandLine, DryRunChecksButWritesNothing) {
  ToolMachine m;
  const std::string before = m.read("beisp2.DAT");
  const std::string csv = m.csv("p.csv", "Datensatz,Name\r\nA,Alpha\r\nB,Beta\r\n");
  // The second pass also proves the first stored nothing: had A and B been saved, they would no
  // longer count as new.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--dry-run", "import", "Beispiel", csv},
                                                                {"import", "Beispiel", csv, "--dry-run"}}) {
    const auto dry = m.runOnC(args);
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "Keine Fehler: 2 neue und 0 ersetzte Datensätze würden gespeichert.\n");
  }
  EXPECT_EQ(m.read("beisp2.DAT"), before);
  EXPECT_FALSE(m.machine.fileExists(m.file("beisp2.PCH")));
}

}  // namespace
}  // namespace records_tool_test

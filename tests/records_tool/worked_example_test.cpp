// The README's worked example with the real program: the sample form
// "Beispiel" of the distribution disk, three persons from a CSV file, and
// all of them printed in one run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dist_home.h"
#include "support/drive_files.h"

namespace {

namespace fs = std::filesystem;
using records_tool_test::Home;

TEST(WorkedExample, ThreePersonsImportedExportedAndPrintedInOneRun) {
  Home demo;
  testing_support::writeWholeFile(demo.home / "personen.csv",
                                  "Datensatz,Name,Vorname,Tag. Monat Jahr\r\n"
                                  "Meier,Meier,Anna,\"03. März 1980\"\r\n"
                                  "\"Müller, H.\",Müller,Hans,\r\n"
                                  "Schulz,Schulz,\"Peter \"\"Pit\"\"\",12. Mai 1975\r\n");
  EXPECT_EQ(demo.daten("list").out,
            "Nr. Name             Seiten Datensätze\n"
            "  1 Rechnung              1          0\n"
            "  2 Beispiel              1          0\n");
  const auto dry = demo.daten("import Beispiel personen.csv --dry-run");
  EXPECT_EQ(dry.status, 0) << dry.err;
  const auto imported = demo.daten("import Beispiel personen.csv");
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "") << "no progress when stderr is no terminal";

  const auto exported = demo.daten("export Beispiel");
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.out,
            "Datensatz,Name,Vorname,Geburtsdatum,Tag. Monat Jahr,Unterschrift\r\n"
            "Meier,Meier,Anna,Geburtsdatum,\" 03. März 1980\",Unterschrift\r\n"
            "\"Müller, H.\",Müller,Hans,Geburtsdatum,,Unterschrift\r\n"
            "Schulz,Schulz,\"Peter \"\"Pit\"\"\",Geburtsdatum,\" 12. Mai 1975\",Unterschrift\r\n");

  const auto printed = demo.daten("print 2 --all --target ausdruck.prn");
  EXPECT_EQ(printed.status, 0) << printed.err;
  const std::string bytes = testing_support::readWholeFile(demo.home / "ausdruck.prn");
  // One form after the other, each with its entries; a field left as
  // designed prints its design text, once per form.
  int forms = 0;
  for (std::size_t at = 0; (at = bytes.find("Geburtsdatum", at)) != std::string::npos; ++at) ++forms;
  EXPECT_EQ(forms, 3);
  EXPECT_LT(bytes.find("Meier"), bytes.find("M\x81ller"));
  EXPECT_LT(bytes.find("M\x81ller"), bytes.find("Schulz"));
  EXPECT_FALSE(fs::exists(demo.home / "Blatt.tmp"));
  EXPECT_FALSE(fs::exists(demo.home / "Feld.tmp"));

  // The PDF target: the whole run is one file, a page per form.
  fs::create_directories(demo.home / "ausdruck");
  const auto pdf = demo.daten("print Beispiel --all --target pdf:ausdruck");
  EXPECT_EQ(pdf.status, 0) << pdf.err;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(demo.home / "ausdruck")) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string info = "pdfinfo '" + files[0].string() + "' >'" + (demo.root.path() / "info").string() + "'";
  ASSERT_EQ(std::system(info.c_str()), 0);
  EXPECT_NE(testing_support::readWholeFile(demo.root.path() / "info").find("Pages:           3\n"), std::string::npos);

  const auto usage = demo.daten("print 2");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("genau eines von --all, --records oder --from/--to"), std::string::npos) << usage.err;
}

}  // namespace

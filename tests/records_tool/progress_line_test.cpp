// The progress line of long runs: shown on stderr when it is a terminal,
// never when stderr goes to a file, where only errors appear.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "dist_home.h"
#include "support/drive_files.h"

namespace records_tool_test {
namespace {

constexpr int kRecords = 3000;

// Persons for "Beispiel", their names starting with prefix.
std::string personsCsv(const std::string& prefix, int count) {
  std::string csv = "Datensatz,Name,Vorname,Tag. Monat Jahr\r\n";
  for (int i = 1; i <= count; ++i) csv += prefix + std::to_string(i) + ",Name " + std::to_string(i) + ",Vorname,\r\n";
  return csv;
}

TEST(ProgressLine, OnATerminalImportAndPrintShowRecordsDoneOfTotalAndARate) {
  Home demo;
  testing_support::writeWholeFile(demo.home / "viele.csv", personsCsv("P", kRecords));
  const DatenRun imported = demo.datenOnTerminal({"import", "Beispiel", "viele.csv"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  // Redrawn in place; the last one shows the whole run, then the line ends.
  EXPECT_TRUE(std::regex_search(imported.err, std::regex("\rImport: [0-9]+ / 3000 \\([0-9]+/s\\) ")))
      << imported.err;
  EXPECT_NE(imported.err.find("\rImport: 3000 / 3000 ("), std::string::npos) << imported.err;
  EXPECT_TRUE(imported.err.ends_with(") \r\n")) << imported.err;

  const DatenRun printed = demo.datenOnTerminal({"print", "Beispiel", "--from", "P1", "--to", "P12", "--target", "p.prn"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_TRUE(std::regex_search(printed.err, std::regex("\rDruck: 12 / 12 \\([0-9]+/s\\) \r\n"))) << printed.err;
}

TEST(ProgressLine, WithStderrInAFileOnlyErrorsAppear) {
  Home demo;
  testing_support::writeWholeFile(demo.home / "viele.csv", personsCsv("P", kRecords));
  const DatenRun imported = demo.daten("import Beispiel viele.csv");
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(imported.err, "");
  const DatenRun exported = demo.daten("export Beispiel alle.csv");
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.err, "");

  // Two refused rows among many: their messages, one a line, and nothing else.
  std::string bad = personsCsv("Q", kRecords);
  bad += "Q1,doppelt,,\r\n";
  bad += "Zu viele,Spalten,,,\r\n";
  testing_support::writeWholeFile(demo.home / "fehler.csv", bad);
  const DatenRun refused = demo.daten("import Beispiel fehler.csv");
  EXPECT_EQ(refused.status, 1);
  std::istringstream lines(refused.err);
  int messages = 0;
  for (std::string line; std::getline(lines, line); ++messages) EXPECT_TRUE(line.starts_with("belegix-daten: ")) << line;
  EXPECT_EQ(messages, 2) << refused.err;
  EXPECT_EQ(refused.err.find('\r'), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace records_tool_test

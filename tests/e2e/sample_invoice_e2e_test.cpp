#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::readFile;
using e2e::TmuxSession;
using testing_support::TempDirectory;

// The shipped invoice with two positions: 1.5 x 19.99 = 29.985 goes up to
// 29.99 (a tie away from zero); 4 x 9.38 = 37.52; net 67.51; 19 % VAT =
// 12.8269 gives 12.83; total 80.34. Ties to even would give 29.98, 67.50,
// 12.82 (19 % of 67.50 is a tie too), 80.32.
TEST(SampleInvoiceEndToEnd, TwoPositionsAreRightToTheCentOnScreenAndOnPaper) {
  TempDirectory home;
  TempDirectory driveA;
  const fs::path printer = home.path() / "lp.out";
  e2e::copyDistribution(home.path(), driveA.path());
  TmuxSession session(
      BELEGIX_BINARY, home.path(),
      "BELEGIX_DRIVE_A=" + e2e::quoted(driveA.path().string()) + " BELEGIX_PRINTER=" + e2e::quoted(printer.string()));
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  ASSERT_TRUE(e2e::chooseFormToFill(session, "1"));
  ASSERT_TRUE(session.waitForText(23, "F1=HILFE")) << session.row(23);

  const auto enter = [&](int times) {
    for (int i = 0; i < times; ++i) session.keys("Enter");
  };
  const auto type = [&](const std::string& text) {
    session.keys("C-y");
    session.literal(text);
    session.keys("Enter");
  };
  // A row of the page view that holds text, once it shows expected.
  const auto shows = [&](const std::string& text, const std::string& expected) {
    std::string seen;
    const bool found = session.waitFor([&] {
      for (const auto& row : session.rows())
        if (row.find(text) != std::string::npos) {
          seen = row;
          return row.find(expected) != std::string::npos;
        }
      return false;
    });
    return found ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << text << ": " << seen;
  };
  enter(14);  // sender, recipient, both dates, invoice number, buyer reference
  type("Beratung");
  type("1.5");
  type("Std");
  type("19,99");
  enter(1);  // the line amount is computed
  type("Material");
  type("4");
  enter(1);  // no unit
  type("9.38");
  enter(1);
  EXPECT_TRUE(shows("Beratung", "│»    1.50«│»Std     «│»      19.99«│»         29.99«║"));
  EXPECT_TRUE(shows("Material", "│»    4.00«│»        «│»       9.38«│»         37.52«║"));
  enter(5);  // the third position stays empty
  enter(1);  // net
  EXPECT_TRUE(shows("Nettobetrag EUR", "│»         67.51«║"));
  enter(3);  // VAT, total, signature
  ASSERT_TRUE(session.waitForText(24, "2:neuen Datensatz anlegen")) << session.row(24);
  EXPECT_TRUE(shows("Umsatzsteuer EUR", "│»         12.83«║"));
  EXPECT_TRUE(shows("Gesamtbetrag EUR", "│»         80.34«║"));

  session.literal("p");
  ASSERT_TRUE(session.waitForText(25, "Formularseite einlegen")) << session.row(25);  // single sheets
  session.keys("Space");
  ASSERT_TRUE(session.waitForText(25, "P:Formular ausdrucken")) << session.row(25);

  // On blank paper the whole design is printed, row r as line r, the marks
  // as blanks; the amount rows hold no control codes, one byte a column.
  std::vector<std::string> lines;
  const std::string printed = readFile(printer);
  for (std::size_t start = 0, end; start <= printed.size(); start = end + 2) {
    end = printed.find("\r\n", start);
    if (end == std::string::npos) end = printed.size();
    lines.push_back(printed.substr(start, end - start));
  }
  ASSERT_GT(lines.size(), 29u);
  const auto amountAt = [&](int row, int firstColumn, int width) {
    return lines[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(firstColumn - 1),
                                                           static_cast<std::size_t>(width));
  };
  EXPECT_EQ(amountAt(22, 25, 8), "    1.50");
  EXPECT_EQ(amountAt(22, 47, 11), "      19.99");
  EXPECT_EQ(amountAt(22, 61, 14), "         29.99");
  EXPECT_EQ(amountAt(23, 61, 14), "         37.52");
  EXPECT_EQ(amountAt(24, 61, 14), std::string(14, ' ')) << "an empty position prints nothing";
  EXPECT_EQ(amountAt(26, 61, 14), "         67.51");
  EXPECT_EQ(amountAt(27, 61, 14), "         12.83");
  EXPECT_EQ(amountAt(29, 61, 14), "         80.34");
  EXPECT_NE(lines[21].find("Beratung"), std::string::npos) << lines[21];
  EXPECT_NE(lines[21].find("Std"), std::string::npos) << lines[21];

  // Through the virtual printer with the shipped printer adaptation: one A4
  // page that carries the amounts where the form has them.
  const fs::path pdf = home.path() / "rechnung.pdf";
  e2e::run(std::string(PDF_BINARY) + " --form-con " + e2e::quoted((home.path() / "FORM.CON").string()) + " " +
           e2e::quoted(printer.string()) + " -o " + e2e::quoted(pdf.string()));
  const std::string info = e2e::run("pdfinfo " + e2e::quoted(pdf.string()));
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  const std::string text = e2e::run("pdftotext -layout " + e2e::quoted(pdf.string()) + " -");
  for (const char* amount : {"29.99", "37.52", "67.51", "12.83", "80.34", "R E C H N U N G"})
    EXPECT_NE(text.find(amount), std::string::npos) << amount << " in\n" << text;
}

}  // namespace

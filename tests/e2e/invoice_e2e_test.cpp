#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fill_in_steps.h"
#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::readFile;
using e2e::TmuxSession;
using testing_support::TempDirectory;

constexpr char kStartMark = '\xaf', kEndMark = '\xae', kFormulaMark = '\xf8';  // », «, ° in CP437

// An entry field of the layout file: where it stands and its template.
struct LayoutField {
  int row = 0;
  int startColumn = 0;  // the column of the start mark
  std::string content;  // between the marks (CP437)
  bool transfer() const {
    return content.size() > 1 && content[0] == '#' && std::isalpha(static_cast<unsigned char>(content[1]));
  }
  bool formula() const { return content.find(kFormulaMark) != std::string::npos && content.find(kFormulaMark) < 3; }
  bool numeric() const { return !content.empty() && content[0] == '^'; }
  bool date() const { return content == " TT.MM.JJ"; }
};

// The fields of page 1 of a layout file, in row and column order; a field
// without an end mark stops before the row's last column.
std::vector<LayoutField> fieldsOf(const std::string& layout, int rows, int columns) {
  std::vector<LayoutField> fields;
  for (int row = 1; row <= rows; ++row) {
    const std::string line =
        layout.substr(static_cast<std::size_t>((row - 1) * columns), static_cast<std::size_t>(columns));
    for (int column = 1; column <= columns; ++column) {
      if (line[static_cast<std::size_t>(column - 1)] != kStartMark) continue;
      int stop = column + 1;
      while (stop < columns && line[static_cast<std::size_t>(stop - 1)] != kEndMark) ++stop;
      fields.push_back(
          {row, column, line.substr(static_cast<std::size_t>(column), static_cast<std::size_t>(stop - column - 1))});
      column = stop;
    }
  }
  return fields;
}

// The fields of the shipped invoice on a drive, from its header's grid.
std::vector<LayoutField> invoiceFields(const fs::path& drive) {
  const std::string header = readFile(drive / "RECHN1.DAT");
  const int rows = std::stoi(header.substr(39, 2));
  const int columns = std::stoi(header.substr(41, 2));
  return fieldsOf(readFile(drive / "RECHN1.TXT"), rows, columns);
}

// The lines of a printer file without their CR LF.
std::vector<std::string> printedLines(const fs::path& printer) {
  const std::string printed = readFile(printer);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start <= printed.size(); start = end + 2) {
    end = printed.find("\r\n", start);
    if (end == std::string::npos) end = printed.size();
    lines.push_back(printed.substr(start, end - start));
  }
  return lines;
}

// A printed amount in hundredths; the text must be a number with at most
// two decimals.
std::int64_t hundredths(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  if (first == std::string::npos) return 0;
  const std::string number = text.substr(first, last - first + 1);
  const auto point = number.find('.');
  const std::string whole = number.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
  EXPECT_LE(fraction.size(), 2u) << text;
  EXPECT_EQ((whole + fraction).find_first_not_of("0123456789"), std::string::npos) << text;
  fraction.resize(2, '0');
  return std::stoll(whole) * 100 + std::stoll(fraction);
}

// The shipped invoice on drive A, filled through item "1.", saved as a
// record, loaded into a fresh fill-in, walked with Enter and saved over:
// the record file keeps its bytes, and the print of the loaded record has
// a total that is the sum of its printed amounts.
TEST(InvoiceEndToEnd, ARecordLoadedWalkedAndOverwrittenKeepsItsBytesAndPrintsItsSum) {
  TempDirectory home;
  TempDirectory driveA;
  TempDirectory spool;
  const fs::path printer = spool.path() / "lp0";
  e2e::copyDistribution(home.path(), driveA.path());
  const auto fields = invoiceFields(driveA.path());
  ASSERT_FALSE(fields.empty());

  TmuxSession session(
      BELEGIX_BINARY, home.path(),
      "BELEGIX_DRIVE_A=" + e2e::quoted(driveA.path().string()) + " BELEGIX_PRINTER=" + e2e::quoted(printer.string()));
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  const auto openInvoice = [&] {
    ASSERT_TRUE(e2e::chooseFormToFill(session, "1"));
    ASSERT_TRUE(session.waitForText(23, "F1=HILFE")) << session.row(23);
  };
  const auto leave = [&] { ASSERT_TRUE(e2e::leaveFillIn(session)); };

  // Unit prices whose sum needs more digits than single precision holds;
  // quantities 1, 2, 3 (the transfer fields a, c, e; prices are b, d, f).
  const std::vector<std::string> amounts = {"12.50", "23456789", "0.12"};
  openInvoice();
  std::size_t nextAmount = 0;
  int quantity = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& field = fields[i];
    if (field.formula() || field.date()) {
      // computed, or today's date
    } else if (field.transfer() && std::string("ace").find(field.content[1]) != std::string::npos) {
      session.keys("C-y");
      session.literal(std::to_string(++quantity));
    } else if (field.transfer()) {
      session.keys("C-y");
      session.literal(amounts.at(nextAmount++ % amounts.size()));
    } else {
      session.keys("C-y");
      session.literal(std::string("T").append(std::to_string(i)).substr(0, field.content.size()));
    }
    session.keys("Enter");
  }
  ASSERT_TRUE(session.waitForText(24, "2:neuen Datensatz anlegen")) << session.row(24);
  session.literal("2");
  ASSERT_TRUE(session.waitForText(23, "Unter welchem Namen")) << session.row(23);
  session.literal("Kunde");
  session.keys("Enter");
  ASSERT_TRUE(session.waitForText(23, "SPACE:", 8000)) << session.row(23);
  const std::string saved = readFile(driveA.path() / "rechn1.PCH");
  ASSERT_FALSE(saved.empty());
  leave();

  // A fresh fill-in: the record is loaded in the first field.
  openInvoice();
  session.keys("F4");
  ASSERT_TRUE(session.waitForText(23, "Bitte Namen des Eintrages")) << session.row(23);
  session.literal("Kunde");
  session.keys("Enter");
  ASSERT_TRUE(session.waitForText(25, "Bitte ESC, ENTER, s oder l drücken !")) << session.row(25);
  session.keys("Enter");
  ASSERT_TRUE(session.waitForText(23, "F1=HILFE")) << session.row(23);
  for (std::size_t i = 0; i < fields.size(); ++i) session.keys("Enter");
  ASSERT_TRUE(session.waitForText(24, "1:Datensatz(Kunde")) << session.row(24);
  session.literal("1");
  ASSERT_TRUE(session.waitForText(25, "Datensatz überschrieben !")) << session.row(25);
  ASSERT_TRUE(session.waitForText(24, "1:Datensatz(Kunde")) << session.row(24);
  EXPECT_EQ(readFile(driveA.path() / "rechn1.PCH"), saved) << "the record as it was saved";

  session.literal("p");
  ASSERT_TRUE(session.waitForText(25, "Formularseite einlegen")) << session.row(25);  // single sheets
  session.keys("Space");
  ASSERT_TRUE(session.waitForText(25, "P:Formular ausdrucken")) << session.row(25);
  leave();
  session.keys("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);

  // Row r of the page is printed line r; the amount rows hold no control
  // codes, so each column is one byte.
  const auto lines = printedLines(printer);
  const auto printedText = [&](const LayoutField& field) {
    const auto& line = lines.at(static_cast<std::size_t>(field.row - 1));
    return line.substr(static_cast<std::size_t>(field.startColumn), field.content.size());
  };
  // Line amounts (A, B, C), net (N), VAT (M) and the total as printed.
  std::int64_t items = 0, net = -1, vat = -1, total = -1;
  int itemCount = 0;
  for (const auto& field : fields) {
    if (!field.formula()) continue;
    const char name = field.content[0] == '#' ? field.content[1] : '=';
    const std::int64_t value = hundredths(printedText(field));
    if (name == 'N') {
      net = value;
    } else if (name == 'M') {
      vat = value;
    } else if (name == '=') {
      total = value;
    } else {
      items += value;
      ++itemCount;
    }
  }
  EXPECT_EQ(itemCount, 3);
  EXPECT_EQ(items, 1 * 1250 + 2 * 2345678900 + 3 * 12);
  EXPECT_EQ(net, items);
  EXPECT_EQ(vat, (net * 19 + 50) / 100) << "19 % to the cent";  // no exact half here
  EXPECT_EQ(total, net + vat);
}

// Totals follow their items: the invoice filled with 1.5 x 19.99 and
// 3 x 0.33, then the first quantity changed to 10 and left with Ctrl+PgDn
// straight to the end-of-form menu. Printed to a file and saved, the line,
// net, VAT and total are those of the changed quantity: 199.90, 200.89,
// 38.17, 239.06.
TEST(InvoiceEndToEnd, AQuantityChangedAndLeftWithCtrlPgDnIsPrintedAndSavedWithItsTotals) {
  TempDirectory home;
  TempDirectory driveA;
  const fs::path printer = home.path() / "lp.out";
  e2e::copyDistribution(home.path(), driveA.path());
  const auto fields = invoiceFields(driveA.path());
  const auto find = [&](std::string_view templateStart) {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].content.rfind(templateStart, 0) == 0) return i;
    ADD_FAILURE() << "no field " << templateStart;
    return std::size_t{0};
  };
  const std::string formula(1, kFormulaMark);
  const std::size_t quantity1 = find("#a"), price1 = find("#b"), quantity2 = find("#c"), price2 = find("#d");
  const std::size_t line1 = find("#A" + formula), line2 = find("#B" + formula), net = find("#N" + formula),
                    vat = find("#M" + formula), total = find(formula + "N+M");

  TmuxSession session(
      BELEGIX_BINARY, home.path(),
      "BELEGIX_DRIVE_A=" + e2e::quoted(driveA.path().string()) + " BELEGIX_PRINTER=" + e2e::quoted(printer.string()));
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));
  ASSERT_TRUE(e2e::chooseFormToFill(session, "1"));
  ASSERT_TRUE(session.waitForText(23, "F1=HILFE")) << session.row(23);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const char* typed = i == quantity1 ? "1.5" : i == price1 ? "19.99" : i == quantity2 ? "3" : i == price2 ? "0.33" : "";
    if (*typed != '\0') {
      session.keys("C-y");
      session.literal(typed);
    }
    session.keys("Enter");
  }
  ASSERT_TRUE(session.waitForText(24, "2:neuen Datensatz anlegen")) << session.row(24);
  session.keys("Enter");  // "Einträge ändern": back to the first field
  ASSERT_TRUE(session.waitForText(23, "F1=HILFE")) << session.row(23);
  for (std::size_t i = 0; i < quantity1; ++i) session.keys("Enter");
  session.keys("C-y");
  session.literal("10");
  session.keys("C-NPage");
  ASSERT_TRUE(session.waitForText(24, "2:neuen Datensatz anlegen")) << session.row(24);

  session.literal("p");
  ASSERT_TRUE(session.waitForText(25, "Formularseite einlegen")) << session.row(25);  // single sheets
  session.keys("Space");
  ASSERT_TRUE(session.waitForText(25, "P:Formular ausdrucken")) << session.row(25);
  ASSERT_TRUE(e2e::saveRecordAndLeave(session, "Zehn"));
  session.keys("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));

  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {quantity1, "10.00"}, {line1, "199.90"}, {line2, "0.99"}, {net, "200.89"}, {vat, "38.17"}, {total, "239.06"}};
  // On paper: row r of the page is line r, each column one byte.
  const auto lines = printedLines(printer);
  const auto trimmed = [](std::string text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  for (const auto& [index, amount] : expected) {
    const auto& field = fields[index];
    const auto& line = lines.at(static_cast<std::size_t>(field.row - 1));
    EXPECT_EQ(trimmed(line.substr(static_cast<std::size_t>(field.startColumn), field.content.size())), amount)
        << "printed, field " << index;
  }
  // In the record: its values in field order, each ended by CR LF after
  // the head (CR LF, the name, ":", CR LF).
  const std::string record = readFile(driveA.path() / "rechn1.PCH");
  const auto head = record.find("Zehn");
  ASSERT_NE(head, std::string::npos);
  std::vector<std::string> values;
  for (std::size_t start = record.find("\r\n", head) + 2, end; values.size() < fields.size(); start = end + 2) {
    end = record.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    values.push_back(record.substr(start, end - start));
  }
  for (const auto& [index, amount] : expected) EXPECT_EQ(trimmed(values[index]), amount) << "stored, field " << index;
}

}  // namespace

// Totals follow their items, however the end-of-form menu is reached: what
// the menu prints and saves holds the line amounts, net, VAT and total of
// the items as they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fill_machine.h"
#include "sample_invoice.h"
#include "storage/records.h"

namespace filling {
namespace {

using namespace fill_machine;

const Key ctrlY = Key::character(25);
const Key f4 = Key::scan(scan::f4);

std::vector<Key> typed(const std::string& text) {
  std::vector<Key> keys;
  for (const char c : text) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Two positions, net, VAT and total on page 1; a signature on page 2.
std::vector<DesignRow> invoiceDesign() {
  return {{1, 1, "»#a   ,  « »#b      ,  « »#A°a*b     ,  «"},
          {1, 2, "»#c   ,  « »#d      ,  « »#B°c*d     ,  «"},
          {1, 4, "Netto " + std::string(24, ' ') + "»#N°A+B     ,  «"},
          {1, 5, "MwSt  " + std::string(24, ' ') + "»#M°N*19/100,  «"},
          {1, 6, "Summe " + std::string(24, ' ') + "»°N+M       ,  «"},
          {2, 1, "Unterschrift »          «"}};
}
constexpr int kFieldsOnPage1 = 9;
// The first position's quantity and amount, net, VAT and total.
struct Figures {
  std::string quantity, line, net, vat, total;
};

struct TotalsMachine : FillMachine {
  TotalsMachine() {
    makeForm(2, 6, 60, invoiceDesign());
    state.header.feedMode = frame::FeedMode::tractor;  // no sheet prompts while printing
    // Record "R": 1.5 x 19.99 and 3 x 0.33, walked with Enter and saved.
    machine.console.type("1.5").press(enter).type("19.99").press(enter).press(enter);
    machine.console.type("3").press(enter).type("0.33").press(enter);
    press({enter, enter, enter, enter, enter});  // amount, net, VAT, total, signature
    machine.console.type("2").type("R").press(enter);
    press({escape, yes});
    run();
    // Record "S": its quantity says 10 but its amounts are those of 1.5, as
    // a record saved before totals followed their items could be.
    frame::Page entries;
    EXPECT_TRUE(storage::readPage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, 1, entries));
    const std::string ten = cp("   10.00");
    std::copy(ten.begin(), ten.end(), &entries.at(1, 2));
    EXPECT_TRUE(storage::writePage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, 1, entries));
    EXPECT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, cp("S")).saved);
  }

  std::vector<Key> loadRecord(const std::string& name) const {
    return std::vector<Key>{f4} + typed(name) + std::vector<Key>{enter, enter};
  }

  // The figures of a stored record: its values in field order hold the
  // first position's quantity and amount at 0 and 2, net, VAT, total at 6..8.
  Figures stored(const std::string& name) {
    const auto names = storage::readIndexNames(state, state);
    EXPECT_TRUE(names.has_value());
    const auto at = std::find(names->begin(), names->end(), frame::padded(name, storage::kRecordNameWidth));
    EXPECT_NE(at, names->end()) << name;
    const auto values = storage::readRecordValues(state.files, state, static_cast<int>(at - names->begin()));
    EXPECT_TRUE(values.has_value());
    if (!values || values->size() < 9) return {};
    return {trimmed((*values)[0]), trimmed((*values)[2]), trimmed((*values)[6]), trimmed((*values)[7]),
            trimmed((*values)[8])};
  }

  // The printed lines of the run, without their line ends.
  std::vector<std::string> printedLines() const {
    std::vector<std::string> lines;
    const std::string paper = machine.printed();
    for (std::size_t start = 0, end; start < paper.size(); start = end + 2) {
      end = paper.find("\r\n", start);
      if (end == std::string::npos) end = paper.size();
      lines.push_back(paper.substr(start, end - start));
    }
    return lines;
  }
};

bool operator==(const Figures& a, const Figures& b) {
  return a.quantity == b.quantity && a.line == b.line && a.net == b.net && a.vat == b.vat && a.total == b.total;
}
std::ostream& operator<<(std::ostream& out, const Figures& f) {
  return out << f.quantity << " -> " << f.line << ", net " << f.net << ", VAT " << f.vat << ", total " << f.total;
}

// Menge of position 1 of record "R" changed to 10: 10 x 19.99 = 199.90,
// net 199.90 + 0.99 = 200.89, VAT 38.17, total 239.06.
const Figures kChanged{"10.00", "199.90", "200.89", "38.17", "239.06"};

TEST(Totals, FollowTheirItemsHoweverTheEndOfFormMenuIsReached) {
  const std::vector<Key> changeQuantity = std::vector<Key>{ctrlY} + typed("10");
  const struct {
    const char* name;
    std::string record;
    std::vector<Key> toMenu;  // from the first field of page 1 after loading
  } ways[] = {
      {"Enter walk", "R", changeQuantity + std::vector<Key>(kFieldsOnPage1 + 1, enter)},
      {"Ctrl+PgDn", "R", changeQuantity + std::vector<Key>{ctrlPageDown}},
      {"PgDn to the later page", "R", changeQuantity + std::vector<Key>{pageDown, enter}},
      {"F4, ESC, then Ctrl+PgDn", "R",
       changeQuantity + std::vector<Key>{f4, escape} + std::vector<Key>{ctrlPageDown}},
      {"a loaded record whose amounts lag behind", "S", {ctrlPageDown}},
  };
  const struct {
    const char* name;
    std::vector<Key> keys;
  } actions[] = {
      {"print", {Key::character('p')}},
      {"overwrite", {Key::character('1')}},
      {"save new", std::vector<Key>{Key::character('2')} + typed("N") + std::vector<Key>{enter}},
  };
  for (const auto& way : ways) {
    for (const auto& action : actions) {
      SCOPED_TRACE(std::string(way.name) + " then " + action.name);
      TotalsMachine m;
      m.press(m.loadRecord(way.record) + way.toMenu + action.keys);
      m.press({escape, yes});
      m.run();
      // The entries hold them: the menu has printed and saved these.
      const auto entry = [&](int row, int column, int width) { return trimmed(m.entryText(1, row, column, width)); };
      EXPECT_EQ((Figures{entry(1, 2, 8), entry(1, 27, 14), entry(4, 32, 14), entry(5, 32, 14), entry(6, 32, 14)}),
                kChanged);
      const std::string actionName = action.name;
      if (actionName == "print") {
        // Only the entries, each at its column; the first line begins with
        // the printer's set-up, all lines then hold the 60 columns.
        const auto lines = m.printedLines();
        ASSERT_GE(lines.size(), 6u);
        const std::size_t setUp = lines[0].size() - lines[1].size();
        const auto printed = [&](int row, int column, int width) {
          const auto& line = lines[static_cast<std::size_t>(row - 1)];
          return trimmed(line.substr((row == 1 ? setUp : 0) + static_cast<std::size_t>(column - 1),
                                     static_cast<std::size_t>(width)));
        };
        EXPECT_EQ((Figures{printed(1, 2, 8), printed(1, 27, 14), printed(4, 32, 14), printed(5, 32, 14),
                           printed(6, 32, 14)}),
                  kChanged);
      } else {
        EXPECT_EQ(m.stored(actionName == "overwrite" ? way.record : "N"), kChanged);
      }
    }
  }
}

// F4 loads a record whose amounts lag behind: the page shown holds the
// totals its items give, as the entry file does.
TEST(Totals, ARecordLoadedWithF4ShowsTheTotalsTheEntryFileHolds) {
  TotalsMachine m;
  ASSERT_TRUE(loadFillPage(m.state.files, m.state, 2));
  m.machine.console.type("S").press(enter).press(enter);
  runRecordDialog(m.state, m.state, m.state);
  EXPECT_EQ(m.machine.console.keysLeft(), 0u);
  ASSERT_EQ(m.state.currentPage, 1);
  const auto shown = [&](int row, int column, int width) {
    return trimmed(platform::fromCp437(std::string(m.state.entryPage.row(row).substr(
        static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width)))));
  };
  EXPECT_EQ((Figures{shown(1, 2, 8), shown(1, 27, 14), shown(4, 32, 14), shown(5, 32, 14), shown(6, 32, 14)}),
            kChanged);
  frame::Page stored;
  ASSERT_TRUE(storage::readPage(m.state.files, storage::pageGridOf(m.state.header), storage::kEntryFile, 1, stored));
  EXPECT_EQ(frame::Page(m.state.entryPage), stored);
}

// The shipped invoice as the user meets it: two positions filled, the
// first quantity changed and left with Ctrl+PgDn; the menu's screen, the
// entries and the printout show the new line, net, VAT and total.
TEST(Totals, TheSampleInvoiceFollowsAQuantityLeftWithCtrlPgDn) {
  FillMachine m;
  SampleInvoice invoice(m);
  m.state.header.feedMode = frame::FeedMode::tractor;  // no sheet prompts while printing
  m.press(invoice.walk({{kQuantity1, "1.5"}, {kPrice1, "19.99"}, {kQuantity2, "3"}, {kPrice2, "0.33"}}));
  m.press({enter});  // "Einträge ändern": back to the first field
  m.press(invoice.walkTo(kQuantity1, {}) + std::vector<Key>{ctrlY} + typed("10") +
          std::vector<Key>{ctrlPageDown});
  m.press({Key::character('p'), escape, yes});
  m.run();
  const std::vector<std::string> expected = {"10.00", "199.90", "0.99", "200.89", "38.17", "239.06"};
  const std::vector<const char*> fields = {kQuantity1, kLine1, kLine2, kNet, kVat, kTotal};
  const auto& waits = m.machine.console.screensAtKeyWaits();
  const auto& atMenu = waits.at(waits.size() - 3);  // where "p" was pressed
  ASSERT_EQ(textAt(atMenu, 23, 1, 6), "SPACE:");
  std::vector<std::string> entries, shown;
  for (const char* field : fields) {
    entries.push_back(invoice.entry(field));
    shown.push_back(invoice.shown(atMenu, field));
  }
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(shown, expected);
  for (const auto& amount : expected) EXPECT_NE(m.machine.printed().find(amount), std::string::npos) << amount;
  EXPECT_EQ(m.machine.printed().find("29.99"), std::string::npos);
}

// Fields never visited, the walk left with Ctrl+PgDn before the third
// position: they print and save what a walk with Enter leaves in them,
// never their marks.
TEST(Totals, FieldsNeverVisitedAreLeftAsAWalkWithEnterLeavesThem) {
  FillMachine m;
  SampleInvoice invoice(m);
  m.state.header.feedMode = frame::FeedMode::tractor;  // no sheet prompts while printing
  m.press(invoice.walkTo(kQuantity2, {{kQuantity1, "2"}, {kPrice1, "33.75"}}) + std::vector<Key>{ctrlPageDown});
  m.press({Key::character('p'), escape, yes});
  m.run();
  EXPECT_EQ(m.machine.printed().find_first_of("#\xf8"), std::string::npos) << m.machine.printed();
  EXPECT_EQ(invoice.entry(kNet), "67.50");
  EXPECT_EQ(invoice.entry(kVat), "12.83");
  EXPECT_EQ(invoice.entry(kTotal), "80.33");
}

}  // namespace
}  // namespace filling

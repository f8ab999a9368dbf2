/*
 * Feeds small profile texts to parseProfile and compares the outcome with hand-counted field
 * indexes, line numbers and exact messages. One text that parses comes first, then texts with
 * faults, where the profile stays empty and problems holds one entry for each bad line. The last
 * test checks the header lookup, fieldNamed, on its own.
 */
#include "einvoice/profile.h"

#include <gtest/gtest.h>

namespace einvoice {
namespace {

// A header's index here is the field number the tests expect, so moving an entry shifts them:
// S1Z20Sp35 is 4, Gesamtbetrag EUR is 7.
const std::vector<std::string> kHeaders = {"Rechnungs-Nr.:", "Rechnungsdatum:", "Empfänger:", "1", "S1Z20Sp35",
                                           "S1Z20Sp46",      "S1Z20Sp60",       "Gesamtbetrag EUR"};

TEST(Profile, MapsTermsToFieldsFixedValuesPositionsUnitsAndCategories) {
  // The text opens with a UTF-8 byte order mark and mixes CRLF with LF; none of these bytes may
  // end up in a term or value. Quotes tell the two kinds of value apart: a bare 1 is the header at
  // index 3, "19" is a fixed text.
  const auto result = parseProfile(
      "\xEF\xBB\xBF; Rechnungsnummer\r\n"
      "BT-1 = Rechnungs-Nr.:\r\n"
      "  BT-2   =   rechnungsdatum:   \r\n"  // any letter case, blanks around dropped
      "BT-44 = EMPFÄNGER:\n"
      "BT-40 = \"DE\"\n"
      "BT-22 = \"Bar = bezahlt\"\n"
      "BT-112 = Gesamtbetrag EUR\n"
      "\n"
      "[Position]\n"
      "BT-153 = 1\n"
      "BT-129 = S1Z20Sp35\n"
      "BT-152 = \"19\"\n"
      "[Einheiten]\n"
      "Stk = H87\n"
      "\"pauschal\" = \"LS\"\n"
      "[Kategorie E]\n"
      "BT-120 = \"Kleinunternehmer\"\n",
      "RECHN1.ERE", kHeaders);
  ASSERT_TRUE(result.profile) << (result.problems.empty() ? "" : result.problems[0]);
  const Profile& profile = *result.profile;
  EXPECT_EQ(profile.document.at("BT-1").field, 0);
  EXPECT_EQ(profile.document.at("BT-1").line, 2);
  EXPECT_EQ(profile.document.at("BT-2").field, 1);
  EXPECT_EQ(profile.document.at("BT-44").field, 2);
  EXPECT_FALSE(profile.document.at("BT-40").isField());
  EXPECT_EQ(profile.document.at("BT-40").fixed, "DE");
  EXPECT_EQ(profile.document.at("BT-22").fixed, "Bar = bezahlt");
  EXPECT_EQ(profile.document.at("BT-112").field, 7);
  ASSERT_EQ(profile.positions.size(), 1u);
  EXPECT_EQ(profile.positions[0].at("BT-153").field, 3);
  EXPECT_EQ(profile.positions[0].at("BT-129").field, 4);
  EXPECT_EQ(profile.positions[0].at("BT-152").fixed, "19");
  EXPECT_EQ(profile.units.at("Stk"), "H87");
  EXPECT_EQ(profile.units.at("pauschal"), "LS");
  EXPECT_EQ(profile.categories.at("E").at("BT-120").fixed, "Kleinunternehmer");
}

TEST(Profile, RefusesEveryFaultWithFileLineAndReason) {
  // Each text holds exactly one fault, as the loop expects one problem. Lines count from 1,
  // comment and section lines included.
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"BT-999 = \"x\"", "RECHN1.ERE:1: unbekannter Begriff \"BT-999\""},
      {"; ok\nBT-1 = Rechnungsnummer", "RECHN1.ERE:2: kein Feld \"Rechnungsnummer\""},
      {"BT-1 = \"4711\"", "RECHN1.ERE:1: BT-1 muss ein Feld sein, kein fester Wert"},
      {"BT-112 = \"80.33\"", "RECHN1.ERE:1: BT-112 muss ein Feld sein, kein fester Wert"},
      {"[Position]\nBT-146 = \"12.00\"", "RECHN1.ERE:2: BT-146 muss ein Feld sein, kein fester Wert"},
      {"BT-1 Rechnungs-Nr.:", "RECHN1.ERE:1: Zeile ohne \"=\""},
      {"BT-1 =", "RECHN1.ERE:1: BT-1 ohne Feld oder festen Wert"},
      {"BT-129 = S1Z20Sp35", "RECHN1.ERE:1: BT-129 gehört in einen Abschnitt [Position]"},
      {"[Position]\nBT-1 = Rechnungs-Nr.:", "RECHN1.ERE:2: BT-1 gehört nicht in einen Abschnitt [Position]"},
      {"[Positionen]", "RECHN1.ERE:1: unbekannter Abschnitt [Positionen]"},
      {"[Position", "RECHN1.ERE:1: Abschnitt ohne \"]\""},
      {"BT-40 = \"DE\"\nBT-40 = \"AT\"", "RECHN1.ERE:2: BT-40 doppelt"},
      {"[Einheiten]\nStk =", "RECHN1.ERE:2: Einheit und Code verlangt (Stk = H87)"},
      {"BT-3 = \"381\"", "RECHN1.ERE:1: BT-3 ist immer 380 (eine Gutschrift hat negative Mengen)"},
  };
  for (const auto& c : cases) {
    const auto result = parseProfile(c.text, "RECHN1.ERE", kHeaders);
    EXPECT_FALSE(result.profile) << c.text;
    ASSERT_EQ(result.problems.size(), 1u) << c.text;
    EXPECT_EQ(result.problems[0], c.problem);
  }
}

TEST(Profile, ReportsEveryBadLineNotOnlyTheFirst) {
  // The valid BT-40 line does not save the profile: one bad line withholds all of it.
  const auto result = parseProfile("BT-1 = x\nBT-2 = y\nBT-40 = \"DE\"\n", "A.ERE", kHeaders);
  EXPECT_FALSE(result.profile);
  EXPECT_EQ(result.problems, (std::vector<std::string>{"A.ERE:1: kein Feld \"x\"", "A.ERE:2: kein Feld \"y\""}));
}

TEST(Profile, AHeaderMatchesExactlyBeforeAnyCaseAndSeveralAnyCaseMatchesAreAmbiguous) {
  const std::vector<std::string> headers = {"Ort", "ORT", "Straße"};
  // A result of -1 means no header fits, -2 that several do. ORT finds index 1 by exact spelling,
  // while ort fits both Ort and ORT. The ß is not folded to SS, so STRASSE finds nothing.
  EXPECT_EQ(fieldNamed("ORT", headers), 1);
  EXPECT_EQ(fieldNamed("ort", headers), -2);
  EXPECT_EQ(fieldNamed("STRASSE", headers), -1);
  EXPECT_EQ(fieldNamed("straße", headers), 2);
  EXPECT_EQ(fieldNamed("Plz", headers), -1);
}

}  // namespace
}  // namespace einvoice

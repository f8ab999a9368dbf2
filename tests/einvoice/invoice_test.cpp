/*
 * Form texts become dates and exact decimal amounts here, and a whole form becomes either an
 * invoice or a list of problems. The small readers are tried alone first. After that, filledForm
 * builds a form, testProfile maps that same form, and readInvoice combines the two for a chosen
 * format. The tests share one correct line, kGoodLine, and with() makes changed copies of it, so a
 * case states only what differs. Expected problems are compared as complete lists in order, so an
 * extra or reworded message fails a test as surely as a lost one.
 */
#include "einvoice/invoice.h"

#include <gtest/gtest.h>

#include "einvoice/test_form.h"

namespace einvoice {
namespace {

using einvoice_test::filledForm;
using einvoice_test::testProfile;

// The day must exist in its year: 29.02.28 passes because 2028 is a leap year, while 29.02.27 is
// no date. A two-digit year lands in the 2000s, and a three-digit year is refused rather than
// guessed at.
TEST(InvoiceDates, TheFormsDateTextsAreReadAndAnythingElseIsNoDate) {
  const struct {
    const char* text;
    const char* iso;  // "" for no date
  } cases[] = {
      {" 03.01.27", "20270103"},      {"3.1.2027", "20270103"},       {"03. Januar 2027", "20270103"},
      {" 15. März 1989    ", "19890315"}, {"29.02.28", "20280229"},   {"29.02.27", ""},
      {" TT.MM.JJ", ""},              {" Tag. Monat Jahr  ", ""},     {"31.04.27", ""},
      {"03.13.27", ""},               {"03.01.127", ""},              {"3. Maerz 2027", ""},
      {"03/01/27", ""},               {"", ""},                       {"0.01.27", ""},
  };
  // A missing date is compared as "", so one table holds both outcomes.
  for (const auto& c : cases) EXPECT_EQ(isoDate(c.text).value_or(""), c.iso) << c.text;
}

// A comma or a point may mark the decimals, but "1.234,56" has both and is refused, since a
// thousands mark could be mistaken for a decimal one. Leading blanks are skipped, and trailing
// zeros vanish in the plain text, so "-4.00" gives "-4".
TEST(InvoiceNumbers, OnlyWholeNumbersWithOneDecimalMarkAreAmounts) {
  const struct {
    const char* text;
    const char* plain;  // "" for no number
  } cases[] = {{"   80.33", "80.33"}, {"-4.00", "-4"},    {"7,5", "7.5"},      {"1234567890123456.78", "1234567890123456.78"},
               {"1.234,56", ""},     {"12a", ""},        {"1e5", ""},         {"", ""},
               {"-", ""},            {"*****", ""},      {"#a   ,", ""},      {"- 5", ""}};
  for (const auto& c : cases) {
    const auto value = exactNumber(c.text);
    EXPECT_EQ(value ? value->plainText() : "", c.plain) << c.text;
  }
  // Halves round away from zero on both sides: 12.825 gives 12.83, where rounding to even would
  // give 12.82, and -0.125 gives -0.13.
  EXPECT_EQ(fixedText(filling::Decimal::read("12.825"), 2), "12.83");
  EXPECT_EQ(fixedText(filling::Decimal::read("-0.125"), 2), "-0.13");
  EXPECT_EQ(fixedText(filling::Decimal::read("7"), 2), "7.00");
}

// The figures agree with each other: 2 x 33.75 = 67.50, 19 % of that is 12.825, rounded to 12.83,
// and 67.50 + 12.83 = 80.33. Changing one of them usually means changing the expected messages
// below.
const std::map<std::string, std::string> kGoodLine = {
    {"Name1:", "Beratung"}, {"Menge1:", "2"},    {"Satz1:", "19"},   {"Preis1:", "33.75"},
    {"Betrag1:", "67.50"},  {"Netto:", "67.50"}, {"USt:", "12.83"}, {"Gesamt:", "80.33"}};

// The map is taken by value, so kGoodLine itself stays as it is. A change replaces the text under
// its header or adds a new header; an empty text blanks the field.
std::map<std::string, std::string> with(std::map<std::string, std::string> values,
                                        const std::map<std::string, std::string>& changes) {
  for (const auto& [header, value] : changes) values[header] = value;
  return values;
}

// Amounts are recalculated from the lines, not from the form's own sums. With VAT 12.82 and total
// 80.32 the form adds up, yet both are reported, because the total is checked against 67.50 +
// 12.83. In the line net case 0.5 x 0.25 = 0.125 rounds to 0.13, and only that line is reported
// although the net total no longer matches it. The negative price case has -2 x -33.75 = 67.50, so
// its amounts agree and the sign alone is refused.
TEST(InvoiceChecks, EachFaultIsRefusedWithWhatTheFormShowsAndWhatTheLinesGive) {
  const struct {
    const char* what;
    std::map<std::string, std::string> values;
    Format format;
    std::vector<std::string> problems;
  } cases[] = {
      {"total", with(kGoodLine, {{"Gesamt:", "80.34"}}), Format::xrechnung, {"BT-112 80.34, berechnet 80.33"}},
      {"VAT rounded to even", with(kGoodLine, {{"USt:", "12.82"}, {"Gesamt:", "80.32"}}), Format::zugferd,
       {"BT-110 12.82, berechnet 12.83", "BT-112 80.32, berechnet 80.33"}},
      {"line net", with(kGoodLine, {{"Menge1:", "0.5"}, {"Preis1:", "0.25"}, {"Betrag1:", "0.12"}}),
       Format::xrechnung, {"BT-131 Pos. 1 0.12, berechnet 0.13"}},
      {"negative price", with(kGoodLine, {{"Menge1:", "-2"}, {"Preis1:", "-33.75"}}), Format::xrechnung,
       {"BT-146 Pos. 1: Preis -33.75 negativ (eine Gutschrift hat negative Mengen)"}},
      {"no number", with(kGoodLine, {{"Menge1:", "zwei"}}), Format::xrechnung,
       {"BT-129 Pos. 1: \"zwei\" ist keine Zahl"}},
      {"no quantity", with(kGoodLine, {{"Menge1:", ""}}), Format::xrechnung, {"BT-129 Pos. 1 fehlt (Menge)"}},
      {"zero rate with a rate", with(kGoodLine, {{"Art1:", "Z"}}), Format::xrechnung,
       {"BT-152 Pos. 1: Satz 19 passt nicht zur Kategorie Z"}},
      {"standard rate without a rate", with(kGoodLine, {{"Satz1:", ""}}), Format::xrechnung,
       {"BT-152 Pos. 1 fehlt (Umsatzsteuersatz in Prozent)"}},
      {"unknown category", with(kGoodLine, {{"Art1:", "K"}}), Format::xrechnung,
       {"BT-151 Pos. 1: Umsatzsteuerkategorie \"K\" nicht unterstützt (S, Z, E, AE)"}},
      {"no invoice number", with(kGoodLine, {{"Nr.:", ""}}), Format::zugferd, {"BT-1 fehlt (Rechnungsnummer)"}},
      {"no date", with(kGoodLine, {{"Datum:", " TT.MM.JJ"}}), Format::zugferd,
       {"BT-2 \"TT.MM.JJ\" ist kein Datum"}},
      {"buyer reference only for XRechnung", with(kGoodLine, {{"Zeichen:", ""}}), Format::xrechnung,
       {"BT-10 fehlt (Käuferreferenz oder Leitweg-ID)"}},
      {"no line at all", {}, Format::zugferd, {"keine Position ausgefüllt"}},
      {"reverse charge without the buyer's VAT identifier",
       with(kGoodLine, {{"Art1:", "AE"}, {"Satz1:", ""}, {"USt:", "0.00"}, {"Gesamt:", "67.50"}}), Format::xrechnung,
       {"Kategorie AE verlangt BT-48 (Umsatzsteuer-Identifikationsnummer des Käufers) oder BT-47"}},
  };
  for (const auto& c : cases) {
    const auto form = filledForm(c.values);
    // The profile is made from the same form that is read, so each case needs its own.
    const auto result = readInvoice(form, testProfile(form), c.format);
    EXPECT_FALSE(result.invoice) << c.what;
    EXPECT_EQ(result.problems, c.problems) << c.what;
  }
  // The same blank field that stops an XRechnung above must not stop a ZUGFeRD invoice.
  const auto form = filledForm(with(kGoodLine, {{"Zeichen:", ""}}));
  EXPECT_TRUE(readInvoice(form, testProfile(form), Format::zugferd).invoice) << "no buyer reference in ZUGFeRD";
}

// Near 1.2 x 10^15 neighbouring doubles lie 0.25 apart, so binary floating point could not hold
// these cents. Exact VAT is 234567899123456.7882, rounded to .79.
TEST(InvoiceChecks, EighteenDigitAmountsAreExactToTheCent) {
  const auto form = filledForm({{"Name1:", "Anlage"}, {"Menge1:", "1"}, {"Satz1:", "19"},
                                {"Preis1:", "1234567890123456.78"}, {"Betrag1:", "1234567890123456.78"},
                                {"Netto:", "1234567890123456.78"}, {"USt:", "234567899123456.79"},
                                {"Gesamt:", "1469135789246913.57"}});
  const auto result = readInvoice(form, testProfile(form), Format::xrechnung);
  ASSERT_TRUE(result.invoice) << result.problems.at(0);
  EXPECT_EQ(fixedText(result.invoice->taxTotal, 2), "234567899123456.79");  // .7882
  EXPECT_EQ(fixedText(result.invoice->grandTotal, 2), "1469135789246913.57");
  // Only the last digit of the total differs, .58 for .57, and it must still be noticed.
  const auto oneCentOff = filledForm({{"Name1:", "Anlage"}, {"Menge1:", "1"}, {"Satz1:", "19"},
                                      {"Preis1:", "1234567890123456.78"}, {"Betrag1:", "1234567890123456.78"},
                                      {"Netto:", "1234567890123456.78"}, {"USt:", "234567899123456.79"},
                                      {"Gesamt:", "1469135789246913.58"}});
  EXPECT_EQ(readInvoice(oneCentOff, testProfile(oneCentOff), Format::xrechnung).problems,
            std::vector<std::string>{"BT-112 1469135789246913.58, berechnet 1469135789246913.57"});
}

TEST(InvoiceChecks, AnExemptCategoryNeedsItsReasonAndTheStandardRateHasNone) {
  const auto exempt = with(kGoodLine, {{"Art1:", "E"}, {"Satz1:", ""}, {"USt:", "0.00"}, {"Gesamt:", "67.50"}});
  const auto form = filledForm(exempt);
  Profile profile = testProfile(form);
  EXPECT_TRUE(readInvoice(form, profile, Format::xrechnung).invoice);
  // Without the category's own section no reason is left for E.
  profile.categories.erase("E");
  EXPECT_EQ(readInvoice(form, profile, Format::xrechnung).problems,
            std::vector<std::string>{"Kategorie E verlangt BT-120 oder BT-121 (Grund der Steuerbefreiung)"});
  profile.document["BT-121"] = Source{-1, "VATEX-EU-O", 1};  // one reason for every exempt category
  const auto invoice = readInvoice(form, profile, Format::xrechnung).invoice;
  ASSERT_TRUE(invoice);
  EXPECT_EQ(invoice->taxes.at(0).reasonCode, "VATEX-EU-O");

  const auto standard = filledForm(kGoodLine);
  Profile withReason = testProfile(standard);
  // Indexing creates the section for S if the profile has none.
  withReason.categories["S"]["BT-120"] = Source{-1, "frei", 1};
  EXPECT_EQ(readInvoice(standard, withReason, Format::xrechnung).problems,
            std::vector<std::string>{"Kategorie S hat keinen Grund der Steuerbefreiung (Abschnitt [Kategorie S])"});

  Profile noTaxIdentifier = testProfile(standard);
  // One missing entry breaks two separate rules: the seller needs an identifier and also a tax
  // number. Below, BT-30 answers the first message and BT-32 the second.
  noTaxIdentifier.document.erase("BT-31");
  EXPECT_EQ(readInvoice(standard, noTaxIdentifier, Format::zugferd).problems,
            (std::vector<std::string>{
                "BT-31 fehlt (Umsatzsteuer-Identifikationsnummer des Verkäufers; ersatzweise BT-29 oder BT-30)",
                "BT-31 oder BT-32 fehlt (Umsatzsteuer-Identifikationsnummer oder Steuernummer des Verkäufers)"}));
  noTaxIdentifier.document["BT-30"] = Source{-1, "HRB 12345", 1};
  noTaxIdentifier.document["BT-32"] = Source{-1, "143/123/45678", 1};
  EXPECT_TRUE(readInvoice(standard, noTaxIdentifier, Format::zugferd).invoice) << "a register number and a tax number";
}

}  // namespace
}  // namespace einvoice

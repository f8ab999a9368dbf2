// Invoices of a form of their own, issued in both formats: what the sample
// invoice cannot show (two VAT rates, 18-digit amounts, exempt sales).
#include <gtest/gtest.h>

#include "einvoice/test_form.h"
#include "produced.h"
#include "support/drive_files.h"

namespace {

using einvoice_test::filledForm;
using einvoice_test::testProfile;

// One invoice: the form's fields by label with the text filled in, and the fragments expected in
// its XML. The name also becomes the file name of the XML, so two cases with one name would
// overwrite each other.
struct Case {
  const char* name;
  std::map<std::string, std::string> values;
  std::vector<std::string> inXml;  // parts the XML must hold
};

// The totals are filled in by hand and must agree with what the lines give. In the first case 7 %
// of 19.90 is 1.393 and 19 % of 99.99 is 18.9981; rounded per rate to 1.39 and 19.00 they add up
// to the 20.39 in the USt field, and 119.89 + 20.39 = 140.28.
TEST(FormCases, EachInvoiceIsIssuedWithItsComputedVatInBothFormats) {
  // The tie cases come as a pair with opposite signs. 0.5 x 0.25 = 0.125 becomes 0.13 and -0.125
  // becomes -0.13, where rounding half up would give -0.12. The large amounts are whole numbers
  // below 2^53, which a double holds exactly: 19 % of 1234567890123400 is 234567899123446, and the
  // sum is 1469135789246846.
  const std::vector<Case> cases = {
      {"rates-7-and-19",
       {{"Name1:", "Bücher"}, {"Menge1:", "10"}, {"Satz1:", "7"}, {"Preis1:", "1.99"}, {"Betrag1:", "19.90"},
        {"Name2:", "Beratung"}, {"Menge2:", "3"}, {"Satz2:", "19"}, {"Preis2:", "33.33"}, {"Betrag2:", "99.99"},
        {"Netto:", "119.89"}, {"USt:", "20.39"}, {"Gesamt:", "140.28"}},
       {"<ram:CalculatedAmount>1.39</ram:CalculatedAmount>",  // 1.393
        "<ram:BasisAmount>19.90</ram:BasisAmount>", "<ram:RateApplicablePercent>7</ram:RateApplicablePercent>",
        "<ram:CalculatedAmount>19.00</ram:CalculatedAmount>",  // 18.9981
        "<ram:BasisAmount>99.99</ram:BasisAmount>", "<ram:GrandTotalAmount>140.28</ram:GrandTotalAmount>"}},
      {"ties-at-the-cent",
       {{"Name1:", "Muster"}, {"Menge1:", "0.5"}, {"Satz1:", "19"}, {"Preis1:", "0.25"}, {"Betrag1:", "0.13"},
        {"Name2:", "Porto"}, {"Menge2:", "1"}, {"Satz2:", "19"}, {"Preis2:", "67.37"}, {"Betrag2:", "67.37"},
        {"Netto:", "67.50"}, {"USt:", "12.83"}, {"Gesamt:", "80.33"}},
       {"<ram:LineTotalAmount>0.13</ram:LineTotalAmount>",  // 0.125 away from zero
        "<ram:CalculatedAmount>12.83</ram:CalculatedAmount>"}},  // 12.825
      {"credit-note-ties",
       {{"Name1:", "Muster zurück"}, {"Menge1:", "-0.5"}, {"Satz1:", "19"}, {"Preis1:", "0.25"}, {"Betrag1:", "-0.13"},
        {"Name2:", "Porto zurück"}, {"Menge2:", "-1"}, {"Satz2:", "19"}, {"Preis2:", "67.37"}, {"Betrag2:", "-67.37"},
        {"Netto:", "-67.50"}, {"USt:", "-12.83"}, {"Gesamt:", "-80.33"}},
       {"<ram:TypeCode>380</ram:TypeCode>", "<ram:BilledQuantity unitCode=\"C62\">-0.5</ram:BilledQuantity>",
        "<ram:DuePayableAmount>-80.33</ram:DuePayableAmount>"}},
      // 18 digits, each one exact: the official rules add amounts in binary
      // floating point, so the validated file keeps to sums a double holds
      // exactly (InvoiceChecks tests 18 digits that no double holds).
      {"eighteen-digits",
       {{"Name1:", "Anlage"}, {"Menge1:", "1"}, {"Satz1:", "19"}, {"Preis1:", "1234567890123400.00"},
        {"Betrag1:", "1234567890123400.00"}, {"Netto:", "1234567890123400.00"}, {"USt:", "234567899123446.00"},
        {"Gesamt:", "1469135789246846.00"}},
       {"<ram:ChargeAmount>1234567890123400</ram:ChargeAmount>",
        "<ram:CalculatedAmount>234567899123446.00</ram:CalculatedAmount>",
        "<ram:GrandTotalAmount>1469135789246846.00</ram:GrandTotalAmount>"}},
      {"reverse-charge",
       {{"USt-IdNr. des Käufers:", "ATU12345678"}, {"Name1:", "Montage"}, {"Menge1:", "8"}, {"Art1:", "AE"},
        {"Preis1:", "95"}, {"Betrag1:", "760.00"}, {"Netto:", "760.00"}, {"USt:", "0.00"}, {"Gesamt:", "760.00"}},
       {"<ram:ID schemeID=\"VA\">ATU12345678</ram:ID>", "<ram:CategoryCode>AE</ram:CategoryCode>",
        "<ram:ExemptionReasonCode>VATEX-EU-AE</ram:ExemptionReasonCode>"}},
      {"exempt-umlauts-and-ampersand",
       {{"Käufer:", "Bäckerei Groß & Söhne"}, {"Bemerkung:", "☺Gemäß § 19 UStG☺ & ohne Steuer"},
        {"Name1:", "Brötchen & Brezn"}, {"Menge1:", "12"}, {"Art1:", "E"}, {"Preis1:", "0.45"}, {"Betrag1:", "5.40"},
        {"Netto:", "5.40"}, {"USt:", "0.00"}, {"Gesamt:", "5.40"}},
       {"<ram:Name>Bäckerei Groß &amp; Söhne</ram:Name>", "<ram:Name>Brötchen &amp; Brezn</ram:Name>",
        "<ram:Content>Gemäß § 19 UStG &amp; ohne Steuer</ram:Content>",  // no switch marks, code 21 is §
        "<ram:CategoryCode>E</ram:CategoryCode>",
        "<ram:ExemptionReason>Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG</ram:ExemptionReason>",
        "<ram:TaxTotalAmount currencyID=\"EUR\">0.00</ram:TaxTotalAmount>"}},
  };
  for (const auto& c : cases) {
    // Form and profile are built once per case and serve both formats, so the two files differ
    // only by the format asked for.
    const auto form = filledForm(c.values);
    const auto profile = testProfile(form);
    // Each tuple holds the format, the directory its files go to and a text that only the right
    // profile identifier gives. For XRechnung only the end of the identifier is searched, together
    // with the closing tag, so a longer version suffix would not match.
    for (const auto& [format, kind, identifier] :
         {std::tuple{einvoice::Format::xrechnung, "xrechnung", "xrechnung_3.0</ram:ID>"},
          std::tuple{einvoice::Format::zugferd, "en16931", "<ram:ID>urn:cen.eu:en16931:2017</ram:ID>"}}) {
      const auto result = einvoice::invoiceXml(form, profile, format);
      // The message is evaluated only on failure, so problems[0] is not touched while the list is
      // empty. ASSERT ends the whole test here, because there is no XML left to look at.
      ASSERT_TRUE(result.ok()) << c.name << ": " << result.problems[0];
      EXPECT_NE(result.xml.find(identifier), std::string::npos) << c.name;
      // The same fragments must appear in both formats; EXPECT lets one run list every missing
      // part.
      for (const auto& part : c.inXml) EXPECT_NE(result.xml.find(part), std::string::npos) << c.name << ": " << part;
      // Both formats of a case use the same file name and are kept apart by the directory of their
      // kind.
      testing_support::writeWholeFile(einvoice_cases::producedDirectory(kind) / (std::string(c.name) + ".xml"),
                                      result.xml);
    }
  }
}

}  // namespace

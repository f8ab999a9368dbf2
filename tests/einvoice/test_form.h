/*
 * Builds a filled form and its matching profile in memory, without any files. filledForm sets
 * kRows as the design page, scans the fields, puts in the values and returns the form's fields;
 * testProfile then parses kProfile against the headers of that form. The label texts tie it all
 * together: they stand in kRows, in kProfile and in the keys of the values a test passes.
 */
#pragma once
// A small invoice form of its own for the e-invoice cases: two positions of
// two rows each (name, quantity, VAT category and rate; price and net),
// fields wide enough for 18-digit amounts, and a profile that maps them.
#include <map>
#include <string>
#include <vector>

#include "einvoice/einvoice.h"
#include "filling/column_headers.h"
#include "frame/text.h"
#include "storage/records.h"

namespace einvoice_test {

// The label before each field becomes the header it is found by, hence the numbered labels of the
// two positions. A label changed here must change in kProfile and in the defaults of filledForm
// too. The blanks between the marks set the field's width.
inline const std::vector<std::string> kRows = {
    "Nr.: »          «  Datum: »               «  Zeichen: »               «",
    "Käufer: »                              «  PLZ: »     «  Ort: »              «",
    "Bemerkung: »                                            «",
    "USt-IdNr. des Käufers: »             «",
    "Name1: »                  «  Menge1: »          «  Art1: »  «  Satz1: »     «",
    "Preis1: »                        «  Betrag1: »                        «",
    "Name2: »                  «  Menge2: »          «  Art2: »  «  Satz2: »     «",
    "Preis2: »                        «  Betrag2: »                        «",
    "Netto: »                        «  USt: »                        «",
    "Gesamt: »                        «",
};

// Unquoted values name labels of kRows, quoted ones are fixed texts. One field may serve two
// terms, as Netto: does for BT-106 and BT-109. The document's terms must stand before the first
// [Position], because a section lasts until the next one begins.
inline const std::string kProfile =
    "BT-1 = Nr.:\n"
    "BT-2 = Datum:\n"
    "BT-10 = Zeichen:\n"
    "BT-22 = Bemerkung:\n"
    "BT-20 = \"Zahlbar sofort\"\n"
    "BT-27 = \"Verkäufer & Co. KG\"\n"
    "BT-35 = \"Am Markt 1\"\n"
    "BT-37 = \"Köln\"\n"
    "BT-38 = \"50667\"\n"
    "BT-40 = \"DE\"\n"
    "BT-31 = \"DE123456789\"\n"
    "BT-34 = \"rechnung@verkaeufer.de\"\n"
    "BT-41 = \"Frau Öztürk\"\n"
    "BT-42 = \"0221 123456\"\n"
    "BT-43 = \"oeztuerk@verkaeufer.de\"\n"
    "BT-81 = \"58\"\n"
    "BT-84 = \"DE02120300000000202051\"\n"
    "BT-44 = Käufer:\n"
    "BT-52 = Ort:\n"
    "BT-53 = PLZ:\n"
    "BT-55 = \"DE\"\n"
    "BT-49 = \"einkauf@kunde.de\"\n"
    "BT-48 = USt-IdNr. des Käufers:\n"
    "BT-106 = Netto:\n"
    "BT-109 = Netto:\n"
    "BT-110 = USt:\n"
    "BT-112 = Gesamt:\n"
    "[Position]\nBT-153 = Name1:\nBT-129 = Menge1:\nBT-151 = Art1:\nBT-152 = Satz1:\nBT-146 = Preis1:\nBT-131 = Betrag1:\n"
    "[Position]\nBT-153 = Name2:\nBT-129 = Menge2:\nBT-151 = Art2:\nBT-152 = Satz2:\nBT-146 = Preis2:\nBT-131 = Betrag2:\n"
    "[Kategorie AE]\n"
    "BT-120 = \"Steuerschuldnerschaft des Leistungsempfängers\"\n"
    "BT-121 = \"VATEX-EU-AE\"\n"
    "[Kategorie E]\n"
    "BT-120 = \"Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG\"\n";

// The fields of the form filled with values by header (UTF-8); the
// document's number, date, buyer and reference are filled unless given.
inline einvoice::FormFields filledForm(std::map<std::string, std::string> values) {
  const std::map<std::string, std::string> defaults = {
      {"Nr.:", "R-100"}, {"Datum:", "03.01.27"}, {"Käufer:", "Kunde AG"},
      {"PLZ:", "10115"}, {"Ort:", "Berlin"},     {"Zeichen:", "991-01234-56"}};
  // try_emplace keeps a value the test gave, even an empty one, so passing "" for a header
  // overrides its default.
  for (const auto& [header, value] : defaults) values.try_emplace(header, value);
  std::vector<frame::Page> layout(1);
  for (std::size_t row = 0; row < kRows.size(); ++row) layout[0].setRow(static_cast<int>(row) + 1, frame::cp(kRows[row]));
  const storage::PageGrid grid{};
  storage::FieldList fields;
  storage::scanPageFields(layout[0], grid, 1, fields);
  // The values go into a copy, because formFieldsOf needs the blank design beside the filled page.
  auto entries = layout;
  const auto headers = filling::columnHeaders(layout, fields, grid);
  // A key that equals no header is passed over silently, so a misspelt label leaves its field
  // unfilled.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto value = values.find(headers[i]);
    if (value != values.end()) storage::putValue(entries[0], fields[i], frame::cp(value->second));
  }
  return einvoice::formFieldsOf(layout, entries, fields, grid);
}

// Mapped terms hold indexes into form.headers, so use the profile with a form of the same layout.
// If parsing fails, the failure is recorded and an empty profile returned, and the calling test
// runs on.
inline einvoice::Profile testProfile(const einvoice::FormFields& form) {
  auto parsed = einvoice::parseProfile(kProfile, "TEST.ERE", form.headers);
  EXPECT_TRUE(parsed.profile) << (parsed.problems.empty() ? "" : parsed.problems[0]);
  return parsed.profile.value_or(einvoice::Profile{});
}

}  // namespace einvoice_test

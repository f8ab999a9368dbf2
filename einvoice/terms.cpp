/*
 * Holds the fixed table of terms a profile may map and looks up entries in it by id. The parser
 * depends on it for three decisions: whether an id is known, which section it belongs in and
 * whether a fixed value is allowed; the profile writer takes the German names from it for its
 * comments. findTerm searches the list that allTerms returns, and termName builds on findTerm, so
 * a new row is known to both at once.
 */
#include "einvoice/terms.h"

#include <algorithm>

namespace einvoice {
namespace {

// Shorthands for the values that fill much of the table; Level::category and the other kinds are
// spelt out in their rows.
constexpr auto D = Level::document;
constexpr auto P = Level::position;
constexpr auto T = ValueKind::text;

}  // namespace

// Built on the first call and then kept until the program ends, so the returned reference stays
// valid. The language guarantees that two threads calling at once still build it just once.
const std::vector<Term>& allTerms() {
  // Columns: id, name, level, fieldOnly, kind. With true in BT-1's row, BT-1 = "4711" is rejected
  // and a field is demanded; BT-5 with false takes "EUR" as well as a field. The ids must be
  // unique, since the search stops at the first match. BT-3 and BT-24 stay out so that the parser
  // can answer them with its own message.
  static const std::vector<Term> terms = {
      {"BT-1", "Rechnungsnummer", D, true, T},
      {"BT-2", "Rechnungsdatum", D, true, ValueKind::date},
      {"BT-5", "Code für die Rechnungswährung", D, false, T},
      {"BT-9", "Fälligkeitsdatum der Zahlung", D, false, ValueKind::date},
      {"BT-10", "Käuferreferenz oder Leitweg-ID", D, false, T},
      {"BT-11", "Projektreferenz", D, false, T},
      {"BT-12", "Vertragsreferenz", D, false, T},
      {"BT-13", "Bestellreferenz", D, false, T},
      {"BT-20", "Zahlungsbedingungen", D, false, T},
      {"BT-22", "Bemerkung zur Rechnung", D, false, T},
      {"BT-27", "Name des Verkäufers", D, false, T},
      {"BT-28", "Handelsname des Verkäufers", D, false, T},
      {"BT-29", "Kennung des Verkäufers", D, false, T},
      {"BT-30", "Registernummer des Verkäufers", D, false, T},
      {"BT-31", "Umsatzsteuer-Identifikationsnummer des Verkäufers", D, false, T},
      {"BT-32", "Steuernummer des Verkäufers", D, false, T},
      {"BT-33", "Weitere rechtliche Angaben zum Verkäufer", D, false, T},
      {"BT-34", "Elektronische Adresse des Verkäufers", D, false, T},
      {"BT-34-1", "Schema der elektronischen Adresse des Verkäufers", D, false, T},
      {"BT-35", "Straße des Verkäufers", D, false, T},
      {"BT-36", "Adresszusatz des Verkäufers", D, false, T},
      {"BT-37", "Ort des Verkäufers", D, false, T},
      {"BT-38", "Postleitzahl des Verkäufers", D, false, T},
      {"BT-39", "Bundesland des Verkäufers", D, false, T},
      {"BT-40", "Ländercode des Verkäufers", D, false, T},
      {"BT-41", "Kontaktstelle des Verkäufers", D, false, T},
      {"BT-42", "Telefonnummer der Kontaktstelle des Verkäufers", D, false, T},
      {"BT-43", "E-Mail der Kontaktstelle des Verkäufers", D, false, T},
      {"BT-44", "Name des Käufers", D, false, T},
      {"BT-45", "Handelsname des Käufers", D, false, T},
      {"BT-46", "Kennung des Käufers", D, false, T},
      {"BT-47", "Registernummer des Käufers", D, false, T},
      {"BT-48", "Umsatzsteuer-Identifikationsnummer des Käufers", D, false, T},
      {"BT-49", "Elektronische Adresse des Käufers", D, false, T},
      {"BT-49-1", "Schema der elektronischen Adresse des Käufers", D, false, T},
      {"BT-50", "Straße des Käufers", D, false, T},
      {"BT-51", "Adresszusatz des Käufers", D, false, T},
      {"BT-52", "Ort des Käufers", D, false, T},
      {"BT-53", "Postleitzahl des Käufers", D, false, T},
      {"BT-54", "Bundesland des Käufers", D, false, T},
      {"BT-55", "Ländercode des Käufers", D, false, T},
      {"BT-56", "Kontaktstelle des Käufers", D, false, T},
      {"BT-57", "Telefonnummer der Kontaktstelle des Käufers", D, false, T},
      {"BT-58", "E-Mail der Kontaktstelle des Käufers", D, false, T},
      {"BT-72", "Liefer- oder Leistungsdatum", D, false, ValueKind::date},
      {"BT-73", "Beginn des Abrechnungszeitraums", D, false, ValueKind::date},
      {"BT-74", "Ende des Abrechnungszeitraums", D, false, ValueKind::date},
      {"BT-81", "Code der Zahlungsart", D, false, T},
      {"BT-82", "Text zur Zahlungsart", D, false, T},
      {"BT-83", "Verwendungszweck", D, false, T},
      {"BT-84", "IBAN des Zahlungskontos", D, false, T},
      {"BT-85", "Name des Zahlungskontos", D, false, T},
      {"BT-86", "BIC des Zahlungsdienstleisters", D, false, T},
      {"BT-106", "Summe der Nettobeträge der Positionen", D, true, ValueKind::amount},
      {"BT-109", "Gesamtbetrag ohne Umsatzsteuer", D, true, ValueKind::amount},
      {"BT-110", "Gesamtbetrag der Umsatzsteuer", D, true, ValueKind::amount},
      {"BT-112", "Gesamtbetrag mit Umsatzsteuer", D, true, ValueKind::amount},
      {"BT-113", "Vorauszahlung", D, false, ValueKind::amount},
      {"BT-115", "Fälliger Zahlungsbetrag", D, true, ValueKind::amount},
      {"BT-120", "Grund der Steuerbefreiung", Level::category, false, T},
      {"BT-121", "Code für den Grund der Steuerbefreiung", Level::category, false, T},
      {"BT-126", "Nummer der Position", P, false, T},
      {"BT-127", "Bemerkung zur Position", P, false, T},
      {"BT-129", "Menge", P, true, ValueKind::quantity},
      {"BT-130", "Einheit", P, false, T},
      {"BT-131", "Nettobetrag der Position", P, true, ValueKind::amount},
      {"BT-146", "Nettopreis", P, true, ValueKind::price},
      {"BT-151", "Umsatzsteuerkategorie", P, false, T},
      {"BT-152", "Umsatzsteuersatz in Prozent", P, false, ValueKind::percent},
      {"BT-153", "Artikelname", P, true, T},
      {"BT-154", "Artikelbeschreibung", P, false, T},
      {"BT-155", "Artikelnummer des Verkäufers", P, false, T},
  };
  return terms;
}

// Compares the whole id, case included: "BT-34" does not hit "BT-34-1", and "bt-1" finds nothing.
// The caller gets a copy of the entry, whose two views still point at string literals and so never
// dangle.
std::optional<Term> findTerm(std::string_view id) {
  const auto& terms = allTerms();
  const auto found = std::find_if(terms.begin(), terms.end(), [&](const Term& term) { return term.id == id; });
  if (found == terms.end()) return std::nullopt;
  return *found;
}

// The name can outlive the local copy it is taken from because it views a string literal in the
// table. Adding names built at run time would break that.
std::string_view termName(std::string_view id) {
  const auto term = findTerm(id);
  return term ? term->name : std::string_view();
}

}  // namespace einvoice

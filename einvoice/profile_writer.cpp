/*
 * Writes profile texts in the syntax that parseProfile reads. Both generators start with the same
 * commented head, which lists the form's fields under the names a mapping may use, and then append
 * the sections in order to one growing text. startingProfile leaves values open for the user,
 * while sampleInvoiceProfile fills them with headers and example values for one form.
 * writeSampleInvoiceProfile finds that form in the drive's directory, loads its header and first
 * page, scans the fields and stores the resulting text.
 */
#include "einvoice/profile_writer.h"

#include <algorithm>

#include "einvoice/einvoice.h"
#include "einvoice/terms.h"
#include "filling/column_headers.h"
#include "frame/current_form.h"
#include "frame/device_access.h"
#include "platform/cp437.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"

namespace einvoice {
namespace {

// A term and what stands after its "=": a header, a "fixed value", or
// nothing for the user to fill in.
struct Mapping {
  const char* term;
  std::string value;
};

std::string quoted(const char* fixed) { return std::string("\"") + fixed + "\""; }

class ProfileText {
 public:
  void line(const std::string& text) { text_ += text + "\r\n"; }
  void comment(const std::string& text) { line(text.empty() ? ";" : "; " + text); }
  void mapping(const Mapping& mapping) {
    comment(std::string(termName(mapping.term)));
    // An open value is written as "BT-1 =" with nothing behind it; the parser reports such a line
    // as a problem, so the profile is unusable until the user fills it in or removes it.
    line(std::string(mapping.term) + " =" + (mapping.value.empty() ? "" : " " + mapping.value));
  }
  void mappings(const std::vector<Mapping>& list) {
    for (const auto& m : list) mapping(m);
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Lists the fields with page, row, column and content, one per comment line. The names come from
// columnHeaders, so for parseProfile to find them it must be given headers made from the same
// layout, fields and grid.
void writeHead(ProfileText& out, const std::string& formName, const std::vector<frame::Page>& layout,
               const storage::FieldList& fields, storage::PageGrid grid) {
  out.comment("E-Rechnungsprofil des Formulars \"" + formName + "\"");
  out.comment("Eine Zeile: BT-Nummer = Spaltenkopf eines Feldes, oder BT-Nummer = \"fester Wert\".");
  out.comment("Zeilen mit ; am Anfang sind Kommentare. [Position]: eine Rechnungszeile des Formulars.");
  out.comment("Ohne Angabe gelten: BT-126 die Nummer der Position, BT-130 C62, BT-151 S, BT-5 EUR.");
  out.comment("");
  out.comment("Felder (Spaltenkopf | Seite, Zeile, Spalte | Formulartext):");
  const auto headers = filling::columnHeaders(layout, fields, grid);
  for (std::size_t i = 0; i < fields.size(); ++i)
    out.comment("  " + headers[i] + " | S" + std::to_string(fields[i].page) + ", Z" + std::to_string(fields[i].row) +
                ", Sp" + std::to_string(fields[i].startColumn) + " | »" + platform::fromCp437(fields[i].content) +
                "«");
  out.line("");
}

// The order matters: sampleInvoiceProfile pairs the first five entries with five neighbouring
// fields of a table row. BT-152 stays last, outside those five, as the sample gives it a fixed
// value.
const std::vector<const char*> kPositionTerms = {"BT-153", "BT-129", "BT-130", "BT-146", "BT-131", "BT-152"};

}  // namespace

std::string startingProfile(const std::string& formName, const std::vector<frame::Page>& layout,
                            const storage::FieldList& fields, storage::PageGrid grid) {
  ProfileText out;
  writeHead(out, formName, layout, fields, grid);
  out.comment("Rechnung");
  out.mappings({{"BT-1", ""}, {"BT-2", ""}, {"BT-72", ""}, {"BT-10", ""}, {"BT-20", ""}, {"BT-5", quoted("EUR")}});
  out.line("");
  out.comment("Verkäufer (feste Werte stehen oft auf dem vorgedruckten Papier)");
  out.mappings({{"BT-27", ""}, {"BT-35", ""}, {"BT-38", ""}, {"BT-37", ""}, {"BT-40", quoted("DE")},
                {"BT-31", ""}, {"BT-34", ""}, {"BT-41", ""}, {"BT-42", ""}, {"BT-43", ""},
                {"BT-81", quoted("58")}, {"BT-84", ""}});
  out.line("");
  out.comment("Käufer");
  out.mappings({{"BT-44", ""}, {"BT-50", ""}, {"BT-53", ""}, {"BT-52", ""}, {"BT-55", quoted("DE")}, {"BT-49", ""}});
  out.line("");
  out.comment("Summen, wie das Formular sie zeigt (sie werden nachgerechnet)");
  out.mappings({{"BT-106", ""}, {"BT-109", ""}, {"BT-110", ""}, {"BT-112", ""}, {"BT-115", ""}});
  out.line("");
  out.comment("Eine Position; für jede weitere Zeile des Formulars den Abschnitt wiederholen.");
  out.line("[Position]");
  for (const auto* term : kPositionTerms) out.mapping({term, ""});
  out.line("");
  out.comment("Einheiten des Formulars und ihre Codes (UN/ECE Empfehlung 20)");
  out.line("[Einheiten]");
  out.line("Stk = H87");
  return out.text();
}

std::string sampleInvoiceProfile(const std::vector<frame::Page>& layout, const storage::FieldList& fields,
                                 storage::PageGrid grid) {
  ProfileText out;
  writeHead(out, "Rechnung", layout, fields, grid);
  out.comment("Die festen Werte des Verkäufers sind Beispiele: vor der ersten echten Rechnung");
  out.comment("durch die eigenen ersetzen (E-Mail, Telefon, IBAN, USt-IdNr.).");
  out.line("");
  out.comment("Rechnung");
  // Unquoted values must match headers of the sample form, colon included, or the parser rejects
  // the line with "kein Feld".
  out.mappings({{"BT-1", "Rechnungs-Nr.:"},
                {"BT-2", "Rechnungsdatum:"},
                {"BT-72", "Leistungsdatum:"},
                {"BT-10", "Ihr Zeichen:"},
                {"BT-20", quoted("Zahlbar innerhalb von 14 Tagen ohne Abzug.")},
                {"BT-5", quoted("EUR")}});
  out.line("");
  out.comment("Verkäufer");
  out.mappings({{"BT-27", "Firma:"},
                {"BT-35", "Straße:"},
                {"BT-38", "PLZ:"},
                {"BT-37", "Ort:"},
                {"BT-40", quoted("DE")},
                {"BT-32", "Steuer-Nr.:"},
                {"BT-31", quoted("DE123456789")},
                {"BT-34", quoted("rechnung@beispiel.de")},
                {"BT-41", quoted("Buchhaltung")},
                {"BT-42", quoted("+49 89 1234567")},
                {"BT-43", quoted("rechnung@beispiel.de")},
                {"BT-81", quoted("58")},
                {"BT-84", quoted("DE02120300000000202051")}});
  out.line("");
  out.comment("Käufer");
  out.mappings({{"BT-44", "Kunde:"},
                {"BT-50", "Kd.-Straße:"},
                {"BT-53", "Kd.-PLZ:"},
                {"BT-52", "Kd.-Ort:"},
                {"BT-55", quoted("DE")},
                {"BT-49", "Kd.-E-Mail:"}});
  out.line("");
  out.comment("Summen, wie das Formular sie zeigt (sie werden nachgerechnet)");
  // One field may serve several terms: the parser checks duplicates by term id, so "Nettobetrag
  // EUR" can stand for both BT-106 and BT-109.
  out.mappings({{"BT-106", "Nettobetrag EUR"},
                {"BT-109", "Nettobetrag EUR"},
                {"BT-110", "zzgl. 19 % Umsatzsteuer EUR"},
                {"BT-112", "Gesamtbetrag EUR"},
                {"BT-115", "Gesamtbetrag EUR"}});
  // The three lines of the table: name, quantity, unit, price and amount
  // stand in that order on each row.
  const auto headers = filling::columnHeaders(layout, fields, grid);
  for (int position = 1; position <= 3; ++position) {
    out.line("");
    out.line("[Position]");
    // The row is found by the field whose header is just its number, "1" to "3".
    const auto name = std::find(headers.begin(), headers.end(), std::to_string(position));
    const auto at = static_cast<std::size_t>(name - headers.begin());
    // With that field at index 12, headers 12 to 16 go to BT-153, BT-129, BT-130, BT-146 and
    // BT-131. If no header matches, at equals the size and the loop writes nothing; the bound also
    // stops a row cut short by the end of the list.
    for (std::size_t i = 0; i < 5 && at + i < headers.size(); ++i) out.mapping(Mapping{kPositionTerms[i], headers[at + i]});
    out.mapping({"BT-152", quoted("19")});
  }
  out.line("");
  out.comment("Einheiten des Formulars und ihre Codes (UN/ECE Empfehlung 20)");
  out.line("[Einheiten]");
  for (const auto* unit : {"Stk = H87", "Std = HUR", "kg = KGM", "pauschal = LS"}) out.line(unit);
  return out.text();
}

// The given form is changed on the way: its drive, base name and header are set for the sample and
// stay so after the call. The result is also false when the directory has no entry rechn1 or when
// its header or first page cannot be read.
bool writeSampleInvoiceProfile(frame::DeviceAccess& devices, frame::CurrentForm& form, char drive) {
  form.dataDrive = drive;
  const int count = storage::readDirectoryHead(devices, drive).count;
  for (int listNumber = 1; listNumber <= count; ++listNumber) {
    const auto entry = storage::readEntry(devices, drive, listNumber);
    if (entry.baseName != "rechn1") continue;
    form.formBaseName = entry.baseName;
    // The form itself tells readFormHeader what to read, so drive and base name are set first. A
    // header shorter than kHeaderBytes is refused because the page grid is taken from it.
    if (storage::readFormHeader(devices, form) < storage::kHeaderBytes) return false;
    const auto grid = storage::pageGridOf(form.header);
    // Room for one page: just page 1 is read and scanned, so fields on later pages would not
    // appear.
    std::vector<frame::Page> layout(1);
    storage::FieldList fields;
    if (!storage::readPage(devices.files, storage::pageGridOf(form.header), storage::layoutFileName(form), 1,
                           layout[0]))
      return false;
    storage::scanPageFields(layout[0], grid, 1, fields);
    return devices.files.replaceFile(profileFileName(form), sampleInvoiceProfile(layout, fields, grid));
  }
  return false;
}

}  // namespace einvoice

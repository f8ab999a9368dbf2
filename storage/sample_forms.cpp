/*
 * Builds two forms from constant tables and stores them on a drive through the same storage calls
 * that any new form goes through. Each table is turned into a fresh header and a filled page
 * buffer in the caller's form state; then the directory entry, layout file and page are written
 * under one exclusive drive lock. The caller's form serves as working storage, so its former
 * header and page are lost, and after success it holds the second sample.
 */
#include "storage/sample_forms.h"

#include <vector>

#include "frame/current_form.h"
#include "frame/drive_lock.h"
#include "frame/page_geometry.h"
#include "frame/text.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/form_management.h"

namespace storage {
namespace {

// Texts are UTF-8 here and pass through frame::cp before they reach the form. The position in
// macros is the slot in the header, so the list must not be longer than the header's macro arrays.
struct SampleForm {
  const char* name;
  frame::FormKind formKind;
  int paperHeightMm;
  std::vector<const char*> rows;                            // page 1 from row 1, UTF-8
  std::vector<std::pair<const char*, const char*>> macros;  // F5 onwards: label, text
};

// A German invoice: positions with quantity, unit and unit price, the net
// sum, the VAT of 19 % and the total by formulas (transfer values a..f for
// the positions' numbers, A..C, N and M for the computed amounts). Labels
// stand outside the fields, so an entry never keeps the rest of a longer
// default text; its profile RECHN1.ERE makes it an e-invoice.
const SampleForm kInvoice{
    "Rechnung",
    frame::FormKind::ownDesign,
    297,
    {
        "",
        "  Firma:      »                              «",
        "  Straße:     »                              «",
        "  PLZ:        »     «   Ort:       »                        «",
        "  Steuer-Nr.: »                  «",
        "",
        "  Kunde:      »                              «",
        "  Kd.-Straße: »                              «",
        "  Kd.-PLZ:    »     «   Kd.-Ort:   »                        «",
        "  Kd.-E-Mail: »                              «",
        "",
        "                                    Rechnungsdatum: » TT.MM.JJ«",
        "                                    Leistungsdatum: »          «",
        "                                    Rechnungs-Nr.:  »          «",
        "  Ihr Zeichen: »                                              «",
        "",
        "  ☺R E C H N U N G☺",
        "",
        " ╔═══╤════════════════╤══════════╤══════════╤═════════════╤════════════════╗",
        " ║Pos│ Bezeichnung    │  Menge   │ Einheit  │ Einzelpreis │   Betrag EUR   ║",
        " ╟───┼────────────────┼──────────┼──────────┼─────────────┼────────────────╢",
        " ║ 1 │»              «│»#a   ,  «│»        «│»#b      ,  «│»#A°a*b     ,  «║",
        " ║ 2 │»              «│»#c   ,  «│»        «│»#d      ,  «│»#B°c*d     ,  «║",
        " ║ 3 │»              «│»#e   ,  «│»        «│»#f      ,  «│»#C°e*f     ,  «║",
        " ╟───┴────────────────┴──────────┴──────────┴─────────────┼────────────────╢",
        " ║                                        Nettobetrag EUR │»#N°A+B+C   ,  «║",
        " ║                            zzgl. 19 % Umsatzsteuer EUR │»#M°N*19/100,  «║",
        " ╟────────────────────────────────────────────────────────┼────────────────╢",
        " ║                                       Gesamtbetrag EUR │»°N+M       ,  «║",
        " ╚════════════════════════════════════════════════════════╧════════════════╝",
        "",
        "   Zahlbar innerhalb von 14 Tagen ohne Abzug.",
        "",
        "   Mit freundlichen Grüßen",
        "",
        "  »                              «",
    },
    {{"Gruß", "Mit freundlichen Grüßen"}, {"Zahlung", "Betrag dankend erhalten."}},
};

// The captions stand between the field marks as the fields' initial content, unlike in the
// invoice, and there are no frames. Row 7 holds two separate fields.
const SampleForm kExample{
    "Beispiel",
    frame::FormKind::prePrinted,
    305,
    {
        "",
        "",
        "",
        "     »Name                       «",
        "     »Vorname                    «",
        "",
        "     »Geburtsdatum «        » Tag. Monat Jahr  «",
        "",
        "     »Unterschrift               «",
    },
    {},
};

bool writeSample(frame::DeviceAccess& machine, frame::CurrentForm& form, char drive, const SampleForm& sample) {
  // Starts from defaults so that nothing carries over between samples: Beispiel has no macros and
  // would otherwise keep the two of Rechnung.
  form.header = frame::FormHeader{};
  auto& header = form.header;
  header.formName = frame::padded(frame::cp(sample.name), 16);
  header.formKind = sample.formKind;
  header.paperHeightMm = sample.paperHeightMm;
  // Needs the paper height set above; line spacing, paper width and pitch are still the header's
  // defaults.
  header.rowsPerPage = frame::rowsForHeight(header.paperHeightMm, header.lineSpacing72);
  header.columnsPerRow = frame::columnsForWidth(header.paperWidthMm, header.pitch == frame::Pitch::elite);
  for (std::size_t i = 0; i < sample.macros.size(); ++i) {
    // Converted before padding, because the width counts characters: "Gruß" is five bytes in UTF-8
    // but four characters on the form.
    header.macroLabel[i] = frame::padded(frame::cp(sample.macros[i].first), frame::kMacroLabelWidth);
    header.macroText[i] = frame::padded(frame::cp(sample.macros[i].second), frame::kMacroTextWidth);
  }
  form.dataDrive = drive;
  form.currentPage = 1;
  // Beispiel sets only rows 1 to 9; without this, rows 10 to 36 of the invoice would remain below
  // them.
  form.pageBuffer.clear();
  for (std::size_t row = 0; row < sample.rows.size(); ++row)
    form.pageBuffer.setRow(static_cast<int>(row) + 1, frame::cp(sample.rows[row]));
  // Handed to storeNewForm to run within its transaction. The layout file has to exist before the
  // page is saved into it, and a failed creation skips the page.
  const auto writeLayout = [&](frame::Transaction& files) {
    return createLayoutFile(files, form) && saveDesignPage(files, form);
  };
  // The form is planned inside the lock, so the directory cannot change between planning and
  // storing. Without a result from the locked step, the sample counts as not written.
  return frame::underDriveLock(machine, drive, platform::LockKind::exclusive,
                               [&](frame::Transaction& files) {
                                 return storeNewForm(files, form, planForm(files, drive, header.formName), writeLayout);
                               })
      .valueOr(false);
}

}  // namespace

bool writeSampleForms(frame::DeviceAccess& machine, frame::CurrentForm& form, char drive) {
  // The order decides the list numbers, the invoice coming first. Each sample has its own lock and
  // transaction: if the second fails, the result is false but the invoice stays stored.
  return writeSample(machine, form, drive, kInvoice) && writeSample(machine, form, drive, kExample);
}

}  // namespace storage

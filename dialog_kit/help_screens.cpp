/*
 * Shows the help as fixed full-screen texts, one page after another, each waiting for a key. The
 * pages are tables of row numbers and texts; a common path clears the screen, writes the rows,
 * waits on the bar in row 25 and clears again. Texts are held as UTF-8 and converted piece by
 * piece as they are written, with tabs carried out as moves of the output position. The
 * field-syntax page goes through these steps on its own, because one of its rows mixes two
 * colours.
 */
#include "dialog_kit/help_screens.h"

#include <span>
#include <string>
#include <string_view>

#include "dialog_kit/screen_frame.h"
#include "frame/machine.h"
#include "frame/text.h"

namespace dialog_kit {

using frame::cp;
namespace {

// Rows that a table does not name stay blank, since the page is cleared first. Row 25 must not be
// used, because the bar that waits for the key stands there.
struct HelpRow {
  int row;
  std::string_view text;  // UTF-8; a tab moves on to the next column 8 × n + 1
};

// The leading blanks align the key names to the right so that the equals signs stand below each
// other; a longer or shorter name needs its blanks adjusted.
constexpr HelpRow kFillKeys[] = {
    {1, "           F2 = DATUM, Eintrag des aktuellen Tagesdatum's"},
    {2, "           F3 = MAKRO, Texte der Tasten F5-F10 eingeben/ändern"},
    {3, "                      (gilt nur für diese Sitzung)"},
    {4, "           F4 = DSatz, Datensatz laden bzw. Datensatz löschen"},
    {5, "       F5-F10 = Makro, Text in Feld eintragen"},
    {6, "      PGUP/DN = blättern zum Bildschirm Anfang bzw. Ende"},
    {7, " Ctrl+PGUP/DN = blättern zum Formular Anfang bzw. Ende"},
    {8, "          ESC = Rücksprung zum Startmenü"},
    {9, "    Backspace = nach links löschen"},
    {10, "       Delete = unter Cursor löschen"},
    {11, "         Home = Eintrags-Feldanfang"},
    {12, "          End = Eintrags-Feldende"},
    {13, "       Insert = einfügen/überschreiben"},
    {14, " Cursor links = im Eintragsfeld nach links"},
    {15, "Cursor rechts = im Eintragsfeld nach rechts"},
    {16, "   Cursor auf =  1 Eintragsfeld zurück"},
    {17, "    Cursor ab =  1 Eintragsfeld weiter"},
    {18, "   Ctrl+links = im Eintragsfeld 1 Wort zurück"},
    {19, "  Ctrl+rechts = im Eintragsfeld 1 Wort weiter"},
    {20, "       Ctrl+Y = Eintrag aus Eingabefeld löschen"},
    {21, "   ausdrucken = Option wird nach erreichen des Formularendes"},
    {22, "                zur Verfügung gestellt bzw. nach ESC"},
    {23, "DSatz sichern = Option wird nach erreichen des Formularendes"},
    {24, "                zur Verfügung gestellt bzw. nach ESC"},
};

// F3 reads differently here than in kFillKeys: this page tells the user that macro changes are
// kept for good, the other that they last for the session. The two entries must therefore not be
// merged.
constexpr HelpRow kDesignKeys[] = {
    {1, "           F2 = DATUM Erzeugung eines Datumfeldes"},
    {2, "           F3 = MAKRO Texte der Tasten F5-F10 eingeben/ändern"},
    {3, "                (Änderungen werden dauerhaft übernommen)"},
    {4, "           F4 = PRINT Entwurf ausdrucken. Es wird im Modus 'Entwerfen'"},
    {5, "                immer nur die aktuelle Seite ausgedruckt, daher evtl."},
    {6, "                blättern und dann ausdrucken"},
    {7, "           F5 = Feld-Anfang(») Anfang eines Eintragsfeldes kennzeichnen"},
    {8, "           F6 = Feld-Ende  («) Ende eines Eintragsfeldes kennzeichnen"},
    {9, "           F8 = Grafik ╣╫╒ Um Anschluß an Linien zu erreichen F8 wiederholt"},
    {10, "                betätigen bis gewünschtes Grafik-Symbol erscheint."},
    {11, "           F9 = Grafik ═║ Nach Betätigung F9 mit Cursor Doppellinie ziehen."},
    {12, "           F10= Grafik ─│ nach Betätigung F10 mit Cursor Einfachlinie ziehen."},
    {13, "      PGUP/DN = blättern zum Bildschirm Anfang bzw. Ende"},
    {14, " Ctrl+PGUP/DN = blättern zum Formular Anfang bzw. Ende"},
    {15, "          ESC = Rücksprung zum Startmenü"},
    {16, "    Backspace = nach links löschen"},
    {17, "       Delete = unter Cursor löschen"},
    {18, "         Home = Zeilenanfang"},
    {19, "          End = Zeilenende"},
    {20, "          Tab = Cursor-Sprung 8 Zeichen nach rechts"},
};

// Row 21 starts with a text in headerText and is written on its own.
constexpr std::string_view kExampleTitle = "   B E I S P I E L !";
// The sample invoice is one linked calculation, so its letters must agree from row to row,
// including row 21 in kExampleSumRow. With a = 2, b = 10, c = 1, d = 30 and g = 5, A is 20, B is
// 30, D is 55, E is 10.45 and the last row gives 65.45. Nothing is calculated here; the page only
// displays the formulas.
constexpr HelpRow kFieldSyntax[] = {
    {1, "Syntax zum Entwurf von Eingabefeldern:"},
    {2, "══════════════════════════════════════"},
    {3, "allgemeines Eingabefeld                        »                       «"},
    {4, "allgemeines Eingabefeld mit Vorgabetext        »Text                   «"},
    {5, "Feld mit Wiederholfunktion (#1-#99)            »#1                     «"},
    {7, "numerisches Eingabefeld                        »^                      «"},
    {8, "numerisches Eingabefeld mit Kommaformatierung  »^                   ,  «"},
    {10, "numerisches Feld mit Wiederholfunktion         »#1^                 ,  «"},
    {11, "Feld mit Übergabe an Formelfeld (#a-#z)(#A-#Z) »#a                  ,  «"},
    {12, "Formelfeld mit Rechenfunktion                  »°                   ,  «"},
    {13, "Datumsfeld (autom. mit F2 zu erzeugen)   » TT.MM.JJ«"},
    {15, "Stck  │           Artikel                │   StPreis   │    GesPreis"},
    {16, "──────┼──────────────────────────────────┼─────────────┼───────────────"},
    {17, "»#a « │ »                              « │ »#b    ,  « │  »#A°a*b ,  «"},
    {18, "»#c « │ »                              « │ »#d    ,  « │  »#B°c*d ,  «"},
    {19, "                                                          ------------"},
    {20, "\t\t\t         + Versandkosten »#g              ,  «"},
    {22, "                                 + MWST          »#E°D*0.19       ,  «"},
    {23, "   RECHNUNGSFORMULAR               Endbetrag     »°D+E            ,  «"},
};
// The two tabs count from where the title ends. Its 20 characters leave the output position at
// column 21, so the tabs lead to 25 and then 33, and after three blanks "Summe" begins in column
// 36.
constexpr std::string_view kExampleSumRow = "\t\t   Summe         »#D°A+B+g        ,  «";

// The glyphs at the row ends are the marker characters 1 to 6 themselves.
constexpr HelpRow kControlCodes[] = {
    {2, "Druckersteuerzeichen :"},
    {3, "══════════════════════"},
    {5, "FETTSCHRIFT        Aufruf mit ALT F oder ALT B,  Bildschirmzeichen ☺"},
    {6, "KURSIVSCHRIFT      Aufruf mit ALT K oder ALT I,  Bildschirmzeichen ♥"},
    {7, "UNTERSTREICHEN     Aufruf mit ALT U              Bildschirmzeichen ☻"},
    {9, "Die jeweiliege Schriftart wird durch Setzen des Steuerzeichens eingeschaltet"},
    {10, "und durch nochmalieges Setzen des Steuerzeichens wieder ausgeschaltet."},
    {13, "Individuelle Druckersteuerzeichen :"},
    {14, "═══════════════════════════════════"},
    {16, "INDIVIDUELLES Steuerzeichen Nr.1,  Aufruf mit ALT 1,  Bildschirmzeichen ♦"},
    {17, "INDIVIDUELLES Steuerzeichen Nr.2,  Aufruf mit ALT 2,  Bildschirmzeichen ♣"},
    {18, "INDIVIDUELLES Steuerzeichen Nr.3,  Aufruf mit ALT 3,  Bildschirmzeichen ♠"},
    {20, "Die Funktion dieser Steuerzeichen legen sie im SETUP"},
    {21, "(Menüpunkt 9 des Startmenü's) fest ."},
};

// Writes from the output position on; a tab moves it to the next column
// 8 × n + 1 without writing.
void writeWithTabs(Machine& machine, std::string_view utf8Text) {
  auto& screen = machine.screen;
  for (std::size_t start = 0;;) {
    const std::size_t tab = utf8Text.find('\t', start);
    // For the last piece tab is npos, and the count npos - start is larger than the rest of the
    // text; substr() then stops at its end. The tab itself is never passed on to be written.
    screen.write(cp(utf8Text.substr(start, tab - start)));
    if (tab == std::string_view::npos) return;
    // Integer division finds the stop: from column 5 it gives 4 / 8 * 8 + 9 = 9, from column 9 it
    // gives 17. A tab met exactly on a stop thus still moves on by eight.
    screen.moveTo(screen.row(), (screen.column() - 1) / 8 * 8 + 9);
    start = tab + 1;
  }
}

// Selects no colours of its own but writes in those set at the time of the call. Each row starts
// in column 1, so the tab stops do not depend on the row before.
void drawRows(frame::Machine& machine, std::span<const HelpRow> rows) {
  for (const auto& [row, text] : rows) {
    machine.screen.moveTo(row, 1);
    writeWithTabs(machine, text);
  }
}

void beginPage(frame::Machine& machine) {
  // Needed because the tables leave rows out and their texts end at different columns; what stood
  // there before would otherwise show through.
  clearRows(machine, 1, 25);
  machine.screen.moveTo(1, 1);
}

// The inverse bar on row 25, then any key ends the page.
void endPage(frame::Machine& machine) {
  waitOnContinueBar(machine);
  // The next page or the caller starts from empty rows, with the bar gone as well.
  clearRows(machine, 1, 25);
  machine.screen.moveTo(1, 1);
}

// Returns only after the key has been pressed, so calls placed one after another show their pages
// in turn.
void showPage(frame::Machine& machine, std::span<const HelpRow> rows) {
  beginPage(machine);
  drawRows(machine, rows);
  endPage(machine);
}

}  // namespace

void showFieldSyntaxHelp(frame::Machine& machine) {
  beginPage(machine);
  drawRows(machine, kFieldSyntax);
  // The title must come directly before the sum row, which continues at the output position left
  // behind it; a move in between would shift the amount out of its column.
  writePieces(machine, 21, 1, {{Ink::header, kExampleTitle}});
  // The title was written in the header colour, and writeWithTabs() would go on using it.
  selectNormal(machine);
  writeWithTabs(machine, kExampleSumRow);
  endPage(machine);
}

void showControlCodeHelp(frame::Machine& machine) { showPage(machine, kControlCodes); }

// Two key presses lead back to the caller; the first page offers no way past the second.
void showFillHelp(frame::Machine& machine) {
  showPage(machine, kFillKeys);
  showControlCodeHelp(machine);
}

// Three pages, so three key presses. The last one is shared with the fill-in help, and a change to
// its table shows in both.
void showDesignHelp(frame::Machine& machine) {
  showPage(machine, kDesignKeys);
  showFieldSyntaxHelp(machine);
  showControlCodeHelp(machine);
}

}  // namespace dialog_kit

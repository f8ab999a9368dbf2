/*
 * Lists the forms of a drive, or exports, imports, prints or turns into e-invoices the records of
 * one form. runTool splits the arguments, answers help and version, checks the rest and hands it
 * to a Tool, whose run picks the command. Wrong usage travels as a thrown UsageError and ends in
 * the usage text; problems during the work go to the error stream and into the exit code. Except
 * for import, a command holds one shared drive lock from before the form is opened until it ends.
 * Import takes its own locks in two stages.
 */
#include "records_tool/command_line.h"

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>

#include "einvoice/einvoice.h"
#include "frame/configuration.h"
#include "frame/current_form.h"
#include "frame/device_access.h"
#include "frame/drive_lock.h"
#include "platform/cp437.h"
#include "platform/outside_files.h"
#include "platform/progress_line.h"
#include "records_tool/batch_print.h"
#include "records_tool/einvoice_commands.h"
#include "records_tool/form_data.h"
#include "records_tool/own_files.h"
#include "records_tool/record_export.h"
#include "records_tool/record_import.h"
#include "storage/form_header.h"

namespace records_tool {
namespace {

constexpr const char* kUsage =
    "Aufruf: belegix-daten [--drive L] BEFEHL ...\n"
    "  list                          Formulare des Laufwerks: Nr., Name, Seiten, Datensätze\n"
    "  export FORMULAR [DATEI] [--format de [--encoding cp1252]]\n"
    "                                alle Datensätze als CSV (ohne DATEI auf die Standardausgabe)\n"
    "  import FORMULAR DATEI         Zeilen einer CSV-Datei als Datensätze speichern\n"
    "  print FORMULAR (--all | --records N1,N2 | --from N1 --to N2) [--target ZIEL]\n"
    "                                Datensätze in einem Druckauftrag drucken\n"
    "  einvoice FORMULAR (--all | --records N1,N2 | --from N1 --to N2)\n"
    "           [--format zugferd|xrechnung] [--target VERZEICHNIS]\n"
    "                                je Datensatz eine geprüfte E-Rechnung schreiben\n"
    "  einvoice-profile FORMULAR     ein E-Rechnungsprofil zum Ausfüllen ausgeben\n"
    "FORMULAR ist die Nummer aus der Formularliste oder der Name des Formulars.\n"
    "--drive L wählt das Datenlaufwerk A bis F (ohne: A); sein Verzeichnis kommt wie im\n"
    "Programm aus BELEGIX_DRIVE_L, sonst ist es das aktuelle Verzeichnis.\n"
    "belegix-daten BEFEHL --help beschreibt einen Befehl.\n";

// Looked up by command name when --help is given; a word without an entry here gets kUsage
// instead.
const std::map<std::string, std::string> kCommandHelp = {
    {"list",
     "Aufruf: belegix-daten list [--drive L]\n"
     "Zeigt die Formulare des Datenlaufwerks: Nummer, Name, Seitenzahl und Zahl der\n"
     "Datensätze (ohne gelöschte).\n"},
    {"export",
     "Aufruf: belegix-daten export FORMULAR [DATEI] [--format de [--encoding cp1252]] [--drive L]\n"
     "Schreibt alle Datensätze des Formulars als CSV (RFC 4180, UTF-8 ohne BOM, CR LF)\n"
     "in DATEI oder auf die Standardausgabe (ohne DATEI oder mit -): eine Kopfzeile,\n"
     "dann ein Datensatz je Zeile in der Reihenfolge des Verzeichnisses; gelöschte\n"
     "fehlen. Erste Spalte \"Datensatz\" (der Name), dann eine Spalte je Eingabefeld.\n"
     "Ein Feld heißt wie der nächste Formulartext links von ihm in seiner Zeile, sonst\n"
     "wie sein Vorgabetext, sonst nach seinem Platz (S1Z4Sp6: Seite, Zeile, Spalte).\n"
     "Werte wie gespeichert, ohne Leerzeichen am Ende. Dateien des Programms und des\n"
     "Laufwerks (FORMNAM.DAT, die Dateien der Formulare, BELEGIX.LCK, FORM.CON, ...)\n"
     "werden nie überschrieben.\n"
     "  --format de        für eine deutsche Tabellenkalkulation: \";\" als Trennzeichen,\n"
     "                     UTF-8 mit BOM, Beträge 1234,56 ohne Leerzeichen, Datum\n"
     "                     TT.MM.JJJJ, Text ohne Leerzeichen am Ende\n"
     "  --encoding cp1252  mit --format de: Windows-1252 statt UTF-8\n"
     "Beispiel: belegix-daten export Rechnung rechnungen.csv --format de\n"},
    {"import",
     "Aufruf: belegix-daten import FORMULAR DATEI [--overwrite] [--dry-run] [--delimiter Z]\n"
     "                              [--encoding E] [--numbers de|plain] [--drive L]\n"
     "Speichert jede Zeile der CSV-Datei (- ist die Standardeingabe) als Datensatz;\n"
     "die Spalten werden über die Kopfzeile den Feldern zugeordnet (wie export sie\n"
     "schreibt). Zahlenfelder werden wie getippte Zahlen formatiert, Formelfelder\n"
     "immer berechnet (ihre Spalte wird nicht gelesen). Ein Feld ohne Spalte behält\n"
     "beim Ersetzen seinen gespeicherten Wert; in einem neuen Datensatz bekommt es,\n"
     "was Enter beim Ausfüllen hinterlässt (Vorgabetext, leere Zahl, heutiges Datum).\n"
     "Jeder Fehler wird mit Datei, Zeile und Spalte gemeldet; dann wird nichts\n"
     "gespeichert. Sonst werden alle Zeilen auf einmal gespeichert.\n"
     "  --overwrite        ersetzt Datensätze gleichen Namens (sonst ein Fehler)\n"
     "  --dry-run          prüft nur (mit denselben Sperren)\n"
     "  --delimiter Z      Trennzeichen \",\", \";\" oder tab (sonst das, das die\n"
     "                     Kopfzeile in bekannte Spalten teilt)\n"
     "  --encoding E       utf8 oder cp1252 (sonst UTF-8, und eine Datei, die kein\n"
     "                     UTF-8 ist, als Windows-1252)\n"
     "  --numbers de       Beträge 1234,56, 1.234,56, -1.234,56 (Punkte nur vor je drei\n"
     "                     Ziffern); Standard bei \";\"; --numbers plain: 1234.56\n"
     "Datumsfelder nehmen TT.MM.JJ, TT.MM.JJJJ und JJJJ-MM-TT und speichern das Datum\n"
     "in ihrer eigenen Form.\n"
     "Beispiel: belegix-daten import Rechnung rechnungen.csv --dry-run\n"},
    {"print",
     "Aufruf: belegix-daten print FORMULAR (--all | --records N1,N2,... | --from N1 --to N2)\n"
     "                             [--target ZIEL] [--drive L]\n"
     "Druckt die gewählten Datensätze nacheinander in einem Druckauftrag, wie das\n"
     "Ausfüllen sie druckt; jeder beginnt auf einer neuen Seite. Einzelblätter werden\n"
     "nicht abgefragt. --from/--to: beide eingeschlossen, in Verzeichnisreihenfolge.\n"
     "ZIEL wie BELEGIX_PRINTER (ohne --target gilt BELEGIX_PRINTER).\n"},
    {"einvoice",
     "Aufruf: belegix-daten einvoice FORMULAR (--all | --records N1,N2,... | --from N1 --to N2)\n"
     "                                [--format zugferd|xrechnung] [--target VERZEICHNIS] [--drive L]\n"
     "Schreibt je gewähltem Datensatz eine E-Rechnung nach dem E-Rechnungsprofil des\n"
     "Formulars (NAME.ERE neben seinen Dateien): NAME.xml (XRechnung) oder NAME.pdf\n"
     "(ZUGFeRD), NAME der Datensatzname, jedes Zeichen außer Buchstaben, Ziffern, - und _\n"
     "als _. Vorher wird alles geprüft (Pflichtangaben, Daten, jede Zeile und jede Summe\n"
     "nachgerechnet); ein Datensatz, der nicht besteht, wird mit seinen Gründen genannt,\n"
     "die anderen werden geschrieben. Eine vorhandene Datei wird nicht überschrieben.\n"
     "VERZEICHNIS muss es geben (ohne: das aktuelle). Ohne --format: zugferd.\n"},
    {"einvoice-profile",
     "Aufruf: belegix-daten einvoice-profile FORMULAR [--drive L]\n"
     "Gibt ein E-Rechnungsprofil für das Formular auf der Standardausgabe aus: alle\n"
     "Felder mit Spaltenkopf, Seite, Zeile, Spalte und Formulartext, darunter die\n"
     "Begriffe, die einen Wert brauchen. Mit einem Texteditor ergänzen und als NAME.ERE\n"
     "neben die Dateien des Formulars legen.\n"},
};

const CsvLimits kCsvLimits;

// "-" as a file: standard output for export, standard input for import.
constexpr std::string_view kStandardStream = "-";

// Options that take a value, as --drive C or --drive=C. One that is in kCommandOptions but not
// here is a plain switch: a word after it is read as an operand, and the form with = is refused.
const std::set<std::string> kValueOptions = {"--drive",  "--records",  "--from",    "--to",
                                             "--target", "--delimiter", "--encoding", "--numbers", "--format"};
// The options each command accepts. parse looks through the whole table to know an option at all;
// check then looks only at the row of the command. A new command needs a row here, an entry in the
// operand table in check and a branch in Tool::run, where whatever is not matched is printed.
const std::map<std::string, std::set<std::string>> kCommandOptions = {
    {"list", {"--drive"}},
    {"export", {"--drive", "--format", "--encoding"}},
    {"import", {"--drive", "--overwrite", "--dry-run", "--delimiter", "--encoding", "--numbers"}},
    {"print", {"--drive", "--all", "--records", "--from", "--to", "--target"}},
    {"einvoice", {"--drive", "--all", "--records", "--from", "--to", "--target", "--format"}},
    {"einvoice-profile", {"--drive"}},
};

// Thrown by parse and check and caught in runTool, which adds the usage text. It does not derive
// from std::exception, so a handler for that type would miss it.
struct UsageError {
  std::string message;
};

// The command line taken apart. options maps a name with its dashes to its value; a switch such as
// --all is there with an empty value, so has tells presence and not content.
struct Arguments {
  std::string command;
  std::vector<std::string> operands;
  std::map<std::string, std::string> options;
  bool help = false;
  bool version = false;
  bool has(const std::string& option) const { return options.contains(option); }
};

// Sorts the arguments into words and options, which may be mixed; the first word becomes the
// command and the others its operands. Which option suits which command is left to check.
Arguments parse(const std::vector<std::string>& args) {
  Arguments parsed;
  std::vector<std::string> words;
  bool onlyOperands = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone - is a word, since it names a standard stream. After -- everything is a word,
    // including a second --.
    if (onlyOperands || arg == "-" || !arg.starts_with("-")) {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyOperands = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      continue;
    }
    if (arg == "--version") {
      parsed.version = true;
      continue;
    }
    const auto equals = arg.find('=');
    // Without a = the position is npos and substr returns the whole argument, so --drive and
    // --drive=C both give the name --drive.
    const std::string name = arg.substr(0, equals);
    std::string value;
    if (kValueOptions.contains(name)) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like: in --records --all the value is
        // --all, and the loop does not see it as an option.
        value = args[++i];
      } else {
        throw UsageError{"Option " + name + " verlangt einen Wert"};
      }
    } else if (equals != std::string::npos || !std::any_of(kCommandOptions.begin(), kCommandOptions.end(),
                                                           [&](auto& c) { return c.second.contains(name); })) {
      // Reached by an unknown name and also by a switch with a value, such as --all=yes.
      throw UsageError{"unbekannte Option " + arg};
    }
    if (parsed.options.contains(name)) throw UsageError{"Option " + name + " doppelt angegeben"};
    parsed.options[name] = value;
  }
  if (!words.empty()) {
    parsed.command = words.front();
    parsed.operands.assign(words.begin() + 1, words.end());
  }
  return parsed;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which bytes of UTF-8 text can become where char is signed.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Takes the character itself or the word tab in any case; nullopt for everything else. check has
// refused bad values by then, so importForm can assign the result as it is.
std::optional<char> separatorOf(const std::string& text) {
  if (text == "," || text == ";" || text == "\t") return text[0];
  if (lowerCase(text) == "tab") return '\t';
  return std::nullopt;
}

// Expects text already in lower case: UTF-8 has to arrive as utf-8. check calls it first and
// refuses what it does not know, which is why the later calls dereference the result without
// testing it.
std::optional<CsvEncoding> encodingOf(const std::string& lowerCase) {
  if (lowerCase == "utf8" || lowerCase == "utf-8") return CsvEncoding::utf8;
  if (lowerCase == "cp1252" || lowerCase == "windows-1252") return CsvEncoding::cp1252;
  return std::nullopt;
}

// Throws at the first thing that does not fit. The order counts: the command has to be known
// before at() looks it up, since at() would otherwise throw std::out_of_range, which runTool does
// not catch. Later code relies on these checks when it reads operands by position, dereferences
// encodingOf or takes the first letter of the drive.
void check(const Arguments& args) {
  if (!kCommandOptions.contains(args.command)) throw UsageError{"unbekannter Befehl \"" + args.command + "\""};
  for (const auto& [name, value] : args.options)
    if (!kCommandOptions.at(args.command).contains(name))
      throw UsageError{"Option " + name + " gilt nicht für " + args.command};
  const std::map<std::string, std::pair<std::size_t, std::size_t>> operands = {
      {"list", {0, 0}}, {"export", {1, 2}}, {"import", {2, 2}}, {"print", {1, 1}}, {"einvoice", {1, 1}},
      {"einvoice-profile", {1, 1}}};
  const auto [least, most] = operands.at(args.command);
  if (args.operands.size() < least) throw UsageError{args.command + ": es fehlen Angaben"};
  if (args.operands.size() > most) throw UsageError{args.command + ": zu viele Angaben"};
  if (args.has("--drive")) {
    const std::string& drive = args.options.at("--drive");
    // One letter in either case: c passes and becomes C in the Tool constructor, while an empty
    // value, C: or g fails.
    if (drive.size() != 1 || std::toupper(static_cast<unsigned char>(drive[0])) < 'A' ||
        std::toupper(static_cast<unsigned char>(drive[0])) > 'F')
      throw UsageError{"--drive verlangt einen Buchstaben von A bis F"};
  }
  const auto value = [&](const std::string& option) { return lowerCase(args.options.at(option)); };
  if (args.has("--delimiter") && !separatorOf(args.options.at("--delimiter")))
    throw UsageError{"--delimiter verlangt \",\", \";\" oder tab"};
  if (args.has("--encoding") && !encodingOf(value("--encoding")))
    throw UsageError{"--encoding verlangt utf8 oder cp1252"};
  if (args.has("--numbers") && value("--numbers") != "de" && value("--numbers") != "plain")
    throw UsageError{"--numbers verlangt de oder plain"};
  if (args.command == "export" && args.has("--format") && value("--format") != "de")
    throw UsageError{"export: --format verlangt de"};
  if (args.command == "export" && args.has("--encoding") && !args.has("--format"))
    throw UsageError{"export: --encoding gilt nur mit --format de"};
  if (args.command == "print" || args.command == "einvoice") {
    const std::string& command = args.command;
    // --from and --to count as one way together. No choice gives 0 and --all with --records gives
    // 2, both refused; --from alone gives 1 and is caught by the next test.
    const int ways = (args.has("--all") ? 1 : 0) + (args.has("--records") ? 1 : 0) +
                     (args.has("--from") || args.has("--to") ? 1 : 0);
    if (ways != 1) throw UsageError{command + ": genau eines von --all, --records oder --from/--to angeben"};
    if (args.has("--from") != args.has("--to")) throw UsageError{command + ": --from und --to gehören zusammen"};
    if (args.has("--records") && args.options.at("--records").empty())
      throw UsageError{command + ": --records verlangt Namen"};
    if (args.has("--target") && args.options.at("--target").empty())
      throw UsageError{command + ": --target verlangt ein Ziel"};
  }
  // Compared as typed, without lowerCase, and writeEInvoicesOf compares the same way: XRECHNUNG is
  // refused here, where it would otherwise fall through to zugferd there.
  if (args.command == "einvoice" && args.has("--format") && args.options.at("--format") != "zugferd" &&
      args.options.at("--format") != "xrechnung")
    throw UsageError{"einvoice: --format verlangt zugferd oder xrechnung"};
}

// A file named on the command line as the CSV reader reads it.
class InputSource final : public ByteSource {
 public:
  // Holds only a reference and no position of its own, so after a rewind of the input the same
  // object reads from the start again.
  explicit InputSource(platform::OutsideInput& input) : input_(input) {}
  std::size_t read(std::span<char> into) override { return input_.read(into); }
  std::string failure() const override { return input_.failure(); }

 private:
  platform::OutsideInput& input_;
};

// Splits at each comma and keeps empty names: "A,,B" gives A, an empty name and B. getline yields
// nothing after a final comma, so that last empty name is added by hand: "A," gives A and an empty
// one. Empty names are then looked up like the others.
std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream stream(list);
  for (std::string name; std::getline(stream, name, ',');) names.push_back(name);
  if (!list.empty() && list.back() == ',') names.emplace_back();
  return names;
}

// Carries out one checked command. It keeps references to the arguments, the machine and the
// printer port, so these must outlive it. form_ is shared working state: openForm works on it and
// the calls that follow get it passed along, so they act on the form opened last.
class Tool {
 public:
  Tool(const Arguments& args, ToolMachine& machine, platform::PrinterSink& port)
      : args_(args),
        machine_(machine),
        port_(port),
        devices_(machine.dos, port, reporter_, machine.locks ? *machine.locks : platform::noDriveLocks()) {
    if (machine.attachPrinter) machine.attachPrinter(port, devices_.printerProfile);
    form_.dataDrive = args.has("--drive")
                           ? static_cast<char>(std::toupper(static_cast<unsigned char>(args.options.at("--drive")[0])))
                           : 'A';
  }

  int run() {
    // Import comes first because it must not run under the shared lock below: it takes an
    // exclusive one itself.
    if (args_.command == "import") return importForm();
    // One consistent view of the drive for the whole command.
    const auto lock = frame::lockDrive(devices_, form_.dataDrive, platform::LockKind::shared);
    if (!lock) return lockFailed();
    if (args_.command == "list") return list();
    std::string problem;
    const auto form = openForm(devices_, form_, args_.operands[0], problem);
    if (!form) return fail(problem);
    if (args_.command == "export") return exportForm(*form);
    if (args_.command == "einvoice-profile") {
      machine_.out << startingProfileOf(*form);
      return kExitOk;
    }
    if (args_.command == "einvoice") return writeEInvoicesOf(*form);
    return printForm(*form);
  }

 private:
  int fail(const std::string& message) {
    machine_.err << "belegix-daten: " << message << "\n";
    return kExitProblems;
  }
  std::string lowerCaseValue(const std::string& option) const { return lowerCase(args_.options.at(option)); }
  // Reads the error the failed lockDrive left behind, so call it directly afterwards, before
  // another operation on devices_ can replace it.
  int lockFailed() {
    const std::string reason = frame::ErrorPolicy::message(devices_.errorPolicy.lastError());
    return fail(std::string("Laufwerk ") + form_.dataDrive + ": " + (reason.empty() ? "nicht lesbar" : reason));
  }
  int report(const std::vector<std::string>& problems) {
    for (const auto& problem : problems) machine_.err << "belegix-daten: " << problem << "\n";
    return problems.empty() ? kExitOk : kExitProblems;
  }
  // The returned function refers to line, which must stay alive until the work is done; the
  // callers keep it as a local beside the call.
  std::function<void(long, long)> progressTo(platform::ProgressLine& line) {
    return [&line](long done, long total) { line.update(done, total); };
  }

  // Opens each listed form in turn to count its pages and records. A form that cannot be opened
  // gets question marks, and the list goes on with the next and still ends with kExitOk.
  int list() {
    const auto forms = listedForms(devices_, form_.dataDrive);
    if (forms.empty()) {
      machine_.out << "Keine Formulare auf Laufwerk " << form_.dataDrive << ".\n";
      return kExitOk;
    }
    machine_.out << "Nr. Name             Seiten Datensätze\n";
    for (const auto& [listNumber, entry] : forms) {
      std::string problem;
      const auto form = openForm(devices_, form_, std::to_string(listNumber), problem);
      const std::string name = platform::fromCp437(entry.name);
      machine_.out << std::setw(3) << listNumber << " " << name << " ";
      if (!form) {
        machine_.out << "     ?          ?\n";
        continue;
      }
      const auto live = std::count_if(form->index.begin(), form->index.end(), [](auto& e) { return !e.deleted(); });
      // The page count comes from form_, whose header belongs to the form openForm has just
      // opened.
      machine_.out << std::setw(6) << form_.header.pageCount << " " << std::setw(10) << live << "\n";
    }
    return kExitOk;
  }

  // Writes the CSV to a file or to standard output. The order protects the target: first the test
  // against the program's files, then opening and writing, and commit only after the last piece
  // went out; a failed export returns without commit.
  int exportForm(const FormData& form) {
    const bool toFile = args_.operands.size() == 2 && args_.operands[1] != kStandardStream;
    const std::string target = toFile ? args_.operands[1] : "";
    if (toFile && platform::reachesOneOf(target, programFilesOf(devices_, form_.dataDrive)))
      return fail(target + ": eine Datei des Programms oder des Laufwerks " + form_.dataDrive +
                  ": wird nicht überschrieben");
    platform::OutsideOutput file;
    std::string why;
    if (toFile && !(why = file.open(target)).empty()) return fail(target + ": " + why);
    // Hides from exportRecords where the pieces go. For a file the reason of a failure is kept in
    // why, for the message below.
    const auto put = [&](std::string_view piece) {
      if (toFile) return (why = file.write(piece)).empty();
      machine_.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      return machine_.out.good();
    };
    platform::ProgressLine line(machine_.showProgress, "Export");
    std::string problem;
    ExportFormat format;
    format.german = args_.has("--format");
    if (args_.has("--encoding")) format.encoding = *encodingOf(lowerCaseValue("--encoding"));
    const bool exported = exportRecords(devices_, form_, form, format, put, problem, progressTo(line));
    line.finish();
    if (!exported) return fail(!problem.empty() ? problem : toFile ? target + ": " + why : "Standardausgabe: nicht schreibbar");
    if (toFile && !(why = file.commit()).empty()) return fail(target + ": " + why);
    return kExitOk;
  }

  // The CSV is read and checked whole before the drive is locked for
  // writing, so a slow source (standard input, a FIFO, a share) keeps no
  // other user waiting; under the lock the form is read again, the rows of
  // the copy the check made checked again against it, and the records
  // written: what is written is what was checked, even when the file
  // changes meanwhile.
  int importForm() {
    const std::string& file = args_.operands[1];
    platform::OutsideInput input;
    // An empty path stands for standard input. Several passes are needed because the text is read
    // for the check, perhaps once more as Windows-1252, and then again for saving.
    if (const auto why = input.open(file == kStandardStream ? "" : file, platform::OutsideInput::Passes::several);
        !why.empty())
      return fail(file + ": " + why);
    InputSource csv(input);
    // Separator and number style stay nullopt unless given, which leaves them to be settled from
    // the file.
    ImportOptions options{file, args_.has("--overwrite"), args_.has("--dry-run"), std::nullopt, CsvEncoding::utf8,
                          std::nullopt, machine_.today};
    if (args_.has("--delimiter")) options.separator = separatorOf(args_.options.at("--delimiter"));
    if (args_.has("--encoding")) options.encoding = *encodingOf(lowerCaseValue("--encoding"));
    if (args_.has("--numbers")) options.germanNumbers = lowerCaseValue("--numbers") == "de";
    std::string problem;
    // Declared outside the block so that the form outlives the lock, which ends with it: the CSV
    // is then read with the drive free.
    std::optional<FormData> form;
    {
      const auto lock = frame::lockDrive(devices_, form_.dataDrive, platform::LockKind::shared);
      if (!lock) return lockFailed();
      form = openForm(devices_, form_, args_.operands[0], problem);
    }
    if (!form) return fail(problem);
    auto checked = checkRecords(devices_, form_, *form, csv, options);
    // A file that is no UTF-8 is read again as Windows-1252, which
    // spreadsheets write, unless the encoding was given.
    if (checked.notUtf8 && !args_.has("--encoding")) {
      machine_.err << "belegix-daten: " << file << ": Datei als Windows-1252 gelesen\n";
      // The first check has consumed input, so it has to go back before it is read again; csv
      // follows, because it only passes reads on.
      if (const auto why = input.rewind(kCsvLimits.fileBytes + 1); !why.empty()) return fail(file + ": " + why);
      options.encoding = CsvEncoding::cp1252;
      checked = checkRecords(devices_, form_, *form, csv, options);
    }
    if (!checked.problems.empty()) return report(checked.problems);
    if (const auto why = input.rewind(kCsvLimits.fileBytes + 1); !why.empty()) return fail(file + ": " + why);

    // An import chooses the places of its records from the index it has
    // read, so nobody else may save in between; a dry run takes the same
    // locks, to find what the import would.
    const auto lock = frame::lockDrive(devices_, form_.dataDrive, platform::LockKind::exclusive);
    if (!lock) return lockFailed();
    // Read again, since others may have saved between the two locks; the data used for the check
    // is replaced.
    form = openForm(devices_, form_, args_.operands[0], problem);
    if (!form) return fail(problem);
    // Records go in beside users filling the form in, never under its designer.
    if (frame::takeFormLock(devices_, form_, form->entry.formNumber, platform::LockKind::shared) ==
        frame::FormLock::inUse)
      return fail("Formular wird gerade von einem anderen Benutzer bearbeitet");
    platform::ProgressLine line(machine_.showProgress, "Import");
    const auto result = importRecords(devices_, form_, *form, csv, options, checked.rows, progressTo(line));
    line.finish();
    if (result.problems.empty() && options.dryRun)
      machine_.out << "Keine Fehler: " << result.added << " neue und " << result.overwritten
                   << " ersetzte Datensätze würden gespeichert.\n";
    return report(result.problems);
  }

  // Checks the directory and the selection before an invoice is written. XRechnung needs no
  // drawing, so only ZUGFeRD sets up run.archive, which draws the entries on the form and then
  // joins the result with the XML.
  int writeEInvoicesOf(const FormData& form) {
    EInvoiceRun run;
    run.format = args_.has("--format") && args_.options.at("--format") == "xrechnung" ? einvoice::Format::xrechnung
                                                                                      : einvoice::Format::zugferd;
    run.directory = args_.has("--target") ? args_.options.at("--target") : ".";
    std::error_code error;
    // With error passed in, is_directory returns false instead of throwing, so a path that cannot
    // be examined ends here too.
    if (!std::filesystem::is_directory(run.directory, error)) return fail(run.directory + ": kein Verzeichnis");
    std::vector<std::string> problems;
    const auto records = selectRecords(form, selectionOf(), problems);
    if (!problems.empty()) return report(problems);
    // Outside the block below because run.archive refers to it until writeEInvoices is done.
    std::optional<RecordDrawing> drawing;
    if (run.format == einvoice::Format::zugferd) {
      if (!machine_.archiveInvoice) return fail("--format zugferd: PDF/A-3 ist in diesem Programm nicht verfügbar");
      drawing.emplace(machine_, form_);
      if (!drawing->failure().empty()) return fail("kein Verzeichnis für den Druck: " + drawing->failure());
      const std::string formName = platform::fromCp437(withoutTrailingBlanks(form.entry.name));
      // formName by value: it ends with this block, the run goes on after it.
      run.archive = [&, formName](const std::string& xml, const std::vector<frame::Page>& entries, const std::string& name) {
        const auto drawn = drawing->draw(form, entries);
        if (!drawn) return einvoice::PdfA3Result{{}, "nicht gedruckt: " + drawing->failure()};
        return machine_.archiveInvoice(*drawn, xml, formName + " " + name);
      };
    }
    platform::ProgressLine line(machine_.showProgress, "E-Rechnung");
    const auto result = writeEInvoices(devices_, form_, form, records, run, progressTo(line));
    line.finish();
    return report(result.problems);
  }

  // Turns the checked options into a selection. For a range the names are exactly two, from and
  // then to, which selectRecords reads by position. With neither option given the choice was
  // --all, the default kind.
  RecordSelection selectionOf() const {
    if (args_.has("--records")) return {RecordSelection::Kind::named, splitNames(args_.options.at("--records"))};
    if (args_.has("--from")) return {RecordSelection::Kind::range, {args_.options.at("--from"), args_.options.at("--to")}};
    return {};
  }

  // Prints the chosen records, in one job or, for an e-invoice target, in one job per record. In
  // the second case printing and invoice meet in current: eachAlone fills it for a record, and the
  // printer fetches it while that record is printed.
  int printForm(const FormData& form) {
    std::vector<std::string> problems;
    const auto records = selectRecords(form, selectionOf(), problems);
    if (!problems.empty()) return report(problems);
    if (devices_.files.exists(frame::kConfigurationFile)) frame::loadPrinterProfile(devices_);
    // An e-invoice target makes a file of each record: each goes alone,
    // the printer asking for the invoice of the one being printed.
    RecordAnnouncement eachAlone;
    einvoice::ProfileResult profile;
    einvoice::FormFields fields;
    printer_emulation::InvoiceText current;
    if (const auto format = invoiceFormatOfTarget()) {
      if (!machine_.attachInvoices) return fail("E-Rechnung: in diesem Programm nicht verfügbar");
      profile = einvoice::loadProfile(devices_, form_, form.headers);
      if (!profile.profile) return report(profile.problems);
      fields.headers = form.headers;
      for (const auto& field : form.fields) fields.templates.push_back(field.content);
      // Captured by reference so that the printer gets current as it is when asked, not as it was
      // when attached.
      machine_.attachInvoices(port_, [&current] { return current; });
      eachAlone = [&, format = *format](const std::vector<std::string>& values) {
        fields.values = values;
        // Matches the values to the fields: with 5 fields and 3 stored values two empty ones are
        // added, and surplus values are cut off.
        fields.values.resize(form.fields.size());
        auto xml = einvoice::invoiceXml(fields, *profile.profile, format);
        current = xml.ok() ? printer_emulation::InvoiceText{std::move(xml.xml), {}}
                           : printer_emulation::InvoiceText{{}, xml.problems.front()};
      };
    }
    platform::ProgressLine line(machine_.showProgress, "Druck");
    const auto result = printRecords(devices_, form_, form, records, progressTo(line), eachAlone);
    line.finish();
    return report(result.problems);
  }

  // The format of the print's target when it is an e-invoice target.
  std::optional<einvoice::Format> invoiceFormatOfTarget() const {
    // --target outranks the environment. A target that does not parse as a virtual one gives
    // nullopt, and printForm then prints in the ordinary way.
    const auto target = printer_emulation::parseVirtualTarget(
        args_.has("--target") ? args_.options.at("--target") : platform::printerTargetFromEnvironment());
    if (!target) return std::nullopt;
    if (target->kind == printer_emulation::TargetKind::zugferd) return einvoice::Format::zugferd;
    if (target->kind == printer_emulation::TargetKind::xrechnung) return einvoice::Format::xrechnung;
    return std::nullopt;
  }

  const Arguments& args_;
  ToolMachine& machine_;
  platform::PrinterSink& port_;
  // Nobody to ask: a condition gives its operation up, and the command
  // tells what failed on stderr.
  frame::ReportToCaller reporter_;
  // Has to stay below reporter_, which its constructor takes: members are built in the order of
  // declaration.
  frame::DeviceAccess devices_;
  frame::CurrentForm form_;  // the form the command works on
};

}  // namespace

// Turns the arguments into an exit code. Version outranks help, and both are answered before
// check, so import --help works without its operands.
int runTool(const std::vector<std::string>& argv, ToolMachine& machine, std::string_view version) {
  try {
    const Arguments args = parse(argv);
    if (args.version) {
      machine.out << "belegix-daten " << version << "\n";
      return kExitOk;
    }
    if (args.help) {
      const auto help = kCommandHelp.find(args.command);
      machine.out << (help != kCommandHelp.end() ? help->second : kUsage);
      return kExitOk;
    }
    if (args.command.empty()) throw UsageError{"kein Befehl angegeben"};
    check(args);
    const auto target = args.has("--target") ? std::optional(args.options.at("--target")) : std::nullopt;
    // Only print asks the machine for a printer. The other commands get a CapturingPrinter,
    // because Tool needs a sink in any case.
    const std::unique_ptr<platform::PrinterSink> port =
        args.command == "print" ? machine.printer(target) : std::make_unique<platform::CapturingPrinter>();
    return Tool(args, machine, *port).run();
  } catch (const UsageError& error) {
    machine.err << "belegix-daten: " << error.message << "\n" << kUsage;
    return kExitUsage;
  }
}

}  // namespace records_tool

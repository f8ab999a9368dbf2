#include "launcher/installer.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/drive_lock.h"
#include "frame/text.h"

namespace launcher {
namespace {

using platform::FileResult;

// Where a file to install comes from: the distribution disk (the current
// directory), or beside start (the main program and its checksum), or for
// the script that starts the main program the distribution disk too, but
// the installation's data directory when start lies in an installation:
// that script runs the installed program from PATH, and no program file is
// copied then (an old copy on the drive is removed instead, so that it
// cannot outlive an upgrade of the installed one).
enum class Source { distribution, program, script };

// When a file is copied: on every run, on a new installation only (the
// user's forms stay), or when the target has none (FORM.CON holds the
// user's colours and printer adaptation).
enum class When { always, newInstallation, missing };

struct CopyStep {
  Source source;
  std::string_view name;
  std::string_view target;  // after the drive letter
  When when;
};

constexpr CopyStep kCopies[] = {
    {Source::distribution, "BATCH", ":BELEGIX.BAT", When::always},
    {Source::script, "belegix.sh", ":belegix.sh", When::always},
    {Source::program, "belegix", ":\\FORMHD\\belegix", When::always},
    {Source::program, "belegix.chk", ":\\FORMHD\\belegix.chk", When::always},
    {Source::distribution, "FORM.CON", ":\\FORMHD\\FORM.CON", When::missing},
    {Source::distribution, "RECHN1.DAT", ":\\FORMHD\\RECHN1.DAT", When::newInstallation},
    {Source::distribution, "RECHN1.TXT", ":\\FORMHD\\RECHN1.TXT", When::newInstallation},
    {Source::distribution, "RECHN1.ERE", ":\\FORMHD\\RECHN1.ERE", When::newInstallation},
    {Source::distribution, "BEISP2.DAT", ":\\FORMHD\\BEISP2.DAT", When::newInstallation},
    {Source::distribution, "BEISP2.TXT", ":\\FORMHD\\BEISP2.TXT", When::newInstallation},
    // The directory last: it makes the installation count as one, so a stop
    // before it lets the next run install the sample forms again.
    {Source::distribution, "FORMNAM.DAT", ":\\FORMHD\\FORMNAM.DAT", When::newInstallation},
};

// The work files of the main program lie in \FORMHD too, since the batch
// file starts it there; without them the directory could not be removed.
constexpr std::string_view kRemovals[] = {
    ":BELEGIX.BAT",     ":belegix.sh",      ":\\FORMHD\\belegix", ":\\FORMHD\\belegix.chk", ":\\FORMHD\\FORM.CON",
    ":\\FORMHD\\*.DAT", ":\\FORMHD\\*.TXT", ":\\FORMHD\\*.PCH",   ":\\FORMHD\\*.ERE",
    ":\\FORMHD\\Blatt.tmp", ":\\FORMHD\\Feld.tmp",
};

// Rows 20 to 22 when a file is missing: nothing is claimed as done.
constexpr std::string_view kNotFinished[] = {
    "  Die Installation ist unvollständig. Beheben Sie die Ursache und installieren",
    "  Sie noch einmal: Ihre Formulare, Datensätze und FORM.CON bleiben dabei",
    "  erhalten.",
};

constexpr std::string_view kDirectoryTree[] = {
    "ROOT (Haupverzeichnis) ────┬──── evtl. vorhandene Verzeichnisse",
    "                           │ ",
    "                           . ",
    "                           │ ",
    "                           └──── FORMHD ",
    "                           (Programmdateien + später Formulardateien)",
};

// Rows 20 to 22; row 23 shows the command itself.
constexpr std::string_view kFinished[] = {
    "  Durch die Installation wurden im Verzeichnis des Laufwerks BELEGIX.BAT und",
    "  belegix.sh angelegt, wodurch Sie das FORMULARPROGRAMM  von dort aus mit",
    "  ./belegix.sh  oder von jedem Verzeichnis aus durch diese Eingabe starten :",
};

std::string onDrive(char drive, std::string_view name) {
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))) + std::string(name);
}

// What the command shell would have printed, at the output position in the
// selected colours.
void report(frame::Machine& state, std::string_view utf8Text) { state.screen.write(frame::cp(utf8Text)); }

// \FORMHD is the data drive of the installed program: the lock of its
// users keeps them out while a file there changes.
frame::LockPlace formDirectoryLock(frame::Machine& state, char drive) {
  return {state.locks, state.errorPolicy, state.files,
          state.dos.resolve(onDrive(drive, ":\\FORMHD\\") + platform::kLockFileName).parent_path()};
}

// Removal takes the user's forms and records too, and any file of theirs
// in FORMHD that the patterns match: only "j" or "J" goes on; any other key
// ends the launcher as ESC at the choice does.
bool removalConfirmed(frame::Machine& state) {
  writeText(state, 24, 1, look::text,
            "  Auch eigene Dateien *.DAT, *.TXT, *.PCH und *.ERE in FORMHD werden gelöscht !");
  writeBar(state, "Alle Formulare und Datensätze werden gelöscht !  Wirklich entfernen ? (j/n)");
  const auto key = state.console.waitKey();
  if (!key.extended && frame::lowerCase(static_cast<char>(key.code)) == 'j') return true;
  clearScreen(state, look::plain);
  return false;
}

enum class Found { no, yes, givenUp };

Found installationExists(frame::FileAccess& files, char drive) {
  const std::string directory = onDrive(drive, ":\\FORMHD\\formnam.DAT");
  if (!files.exists(directory)) return Found::no;
  std::array<std::uint8_t, 10> start{};
  const FileResult read = files.readAt(directory, 0, start);
  if (read.givenUp()) return Found::givenUp;
  return read.count == start.size() ? Found::yes : Found::no;
}

// False when the user gave the directory up at the disk message.
bool makeProgramDirectory(frame::Machine& state, char drive) {
  writeText(state, 13, 22, look::text, "Es wird ein Unterverzeichnis eingerichtet !");
  state.console.pauseSeconds(2);
  state.screen.moveTo(15, 22);
  const FileResult made = state.files.makeDirectory(onDrive(drive, ":\\FORMHD"));
  if (made.givenUp()) return false;
  useLook(state.screen, look::text);
  state.screen.moveTo(15, 22);
  if (!made.ok()) report(state, "Verzeichnis konnte nicht angelegt werden");

  clearRows(state, 9, 25, look::text);
  writeText(state, 9, 1, look::heading, "Verzeichnisstruktur wurde folgendermaßen ergänzt :");
  for (std::size_t i = 0; i < std::size(kDirectoryTree); ++i)
    writeText(state, 12 + static_cast<int>(i), 1, look::plain, kDirectoryTree[i]);
  writeBar(state, " Bitte eine Taste drücken !");
  state.console.waitKey();
  return true;
}

// The files the installation did not copy; stopped when the user ended it
// with ESC at a message (of the disk or of the users' lock): the files not
// tried after it are among those not copied.
struct CopyOutcome {
  std::vector<std::string> notCopied;
  bool stopped = false;
};

std::filesystem::path sourceOf(LauncherState& state, const CopyStep& step) {
  switch (step.source) {
    case Source::program: return state.programDirectory / step.name;
    case Source::script:
      if (state.linksInstalledProgram()) return state.installation / step.name;
      break;
    case Source::distribution: break;
  }
  return state.dos.resolve(step.name);
}

// A program file copied onto the drive by an earlier installation; false
// when the user gave its removal up.
bool removeProgramCopy(frame::Machine& state, char drive, const std::string& target) {
  return frame::underLock(formDirectoryLock(state, drive), platform::LockKind::exclusive,
                          [&](frame::Transaction& files) { return !files.exists(target) || !files.remove(target).givenUp(); })
      .valueOr(false);
}

CopyOutcome copyFiles(LauncherState& state, char drive, bool newInstallation) {
  CopyOutcome outcome;
  for (const auto& step : kCopies) {
    if (step.when == When::newInstallation && !newInstallation) continue;
    if (step.source == Source::program && state.linksInstalledProgram()) {
      if (!outcome.stopped && !removeProgramCopy(state, drive, onDrive(drive, step.target))) outcome.stopped = true;
      continue;
    }
    if (outcome.stopped) {
      if (step.when != When::missing || !state.dos.exists(onDrive(drive, step.target)))
        outcome.notCopied.emplace_back(step.name);
      continue;
    }
    const std::string target = onDrive(drive, step.target);
    const auto source = sourceOf(state, step);
    // Each copy is one operation under the users' lock, whether it is
    // needed looked at anew each time it is tried: between two copies a
    // user may have made forms, which the samples must not replace.
    enum class Copy { notLocked, skipped, givenUp, failed, copied };
    const auto attempt =
        frame::underLock(formDirectoryLock(state, drive), platform::LockKind::exclusive, [&](frame::Transaction& files) {
          if (step.when == When::missing && files.exists(target)) return Copy::skipped;
          if (step.when == When::newInstallation) {
            // A directory that could not be read may list the users' forms:
            // it is never replaced by the samples'.
            const Found found = installationExists(files, drive);
            if (found == Found::givenUp) return Copy::givenUp;
            if (found == Found::yes) return Copy::skipped;
          }
          clearRows(state, 16, 17, look::text);
          state.screen.moveTo(16, 9);
          const FileResult copied = files.copyFile(source, target);
          return copied.ok() ? Copy::copied : copied.givenUp() ? Copy::givenUp : Copy::failed;
        });
    // Given up at a message, or the lock not had: this copy and those after it stay undone.
    const Copy copy = attempt.valueOr(attempt.stoppedBy != platform::DosError::none ? Copy::givenUp : Copy::notLocked);
    if (copy == Copy::skipped) continue;
    if (copy == Copy::notLocked || copy == Copy::givenUp) {
      outcome.stopped = true;
      outcome.notCopied.emplace_back(step.name);
      continue;
    }
    useLook(state.screen, look::text);
    state.screen.moveTo(16, 9);
    if (copy == Copy::copied) {
      report(state, "        1 Datei(en) kopiert");
    } else {
      report(state, "Datei nicht kopiert - " + std::string(step.name));
      state.screen.moveTo(17, 9);
      report(state, "        0 Datei(en) kopiert");
      outcome.notCopied.emplace_back(step.name);
    }
    state.console.pauseSeconds(0.5);
  }
  return outcome;
}

// Above the closing text: which files are missing from the installation.
void showNotCopied(frame::Machine& state, const std::vector<std::string>& names) {
  if (names.empty()) return;
  writeText(state, 14, 1, look::text, "  Folgende Dateien konnten nicht kopiert werden :");
  std::string line = " ";
  int row = 15;
  for (const auto& name : names) {
    if (line.size() + name.size() + 1 > 78) {
      writeText(state, row++, 1, look::text, line);
      line = " ";
    }
    line += " " + name;
  }
  writeText(state, row, 1, look::text, line);
}

// The last screen: done, with the command that starts the program, or not
// done, with the files that are missing.
void showClosingScreen(LauncherState& state, char drive, const CopyOutcome& outcome) {
  clearRows(state, 9, 25, look::text);
  showNotCopied(state, outcome.notCopied);
  if (!outcome.stopped && outcome.notCopied.empty()) {
    writeText(state, 19, 1, look::bar,
              "                   I N S T A L L A T I O N  abgeschlossen !                    ");
    for (std::size_t i = 0; i < std::size(kFinished); ++i)
      writeText(state, 20 + static_cast<int>(i), 1, look::text, kFinished[i]);
    state.screen.writeAt(23, 1, startCommandRow(state, drive));
  } else {
    writeText(state, 19, 1, look::bar,
              "                I N S T A L L A T I O N  NICHT abgeschlossen !                  ");
    for (std::size_t i = 0; i < std::size(kNotFinished); ++i)
      writeText(state, 20 + static_cast<int>(i), 1, look::text, kNotFinished[i]);
  }
  writeText(state, 24, 1, look::bar, "      Durch beliebigen Tastendruck kehren Sie zum Betriebssystem zurück !      ");
  state.console.waitKey();
  // The hard disk's root would become current here; a program cannot change
  // the directory of the shell that started it.
  clearScreen(state, look::plain);
}

}  // namespace

void runInstaller(LauncherState& state) {
  clearScreen(state, look::text);
  std::string doubleLine;
  for (int i = 0; i < 78; ++i) doubleLine += "═";
  writeText(state, 1, 1, look::text, "╔" + doubleLine + "╗");
  for (int row = 2; row <= 6; ++row) {
    writeText(state, row, 1, look::text, "║");
    writeText(state, row, 80, look::text, "║");
  }
  writeText(state, 7, 1, look::text, "╚" + doubleLine + "╝");
  writeText(state, 2, 3, look::highlight, " Automatische Installation des Programm's BELEGIX auf Festplatte.      ");
  for (int row : {5, 6}) writeText(state, row, 3, look::highlight, std::string(76, ' '));
  writeText(state, 5, 3, look::highlight, " Es wird automatisch ein Verzeichnis auf der Festplatte eingerichtet und ");
  writeText(state, 6, 3, look::highlight, " und alle notwendigen Dateien werden dorthin kopiert.");

  writeText(state, 12, 11, look::text, "Bitte Bezeichnung Ihrer Festplatte angeben (c-e) : ");
  writeText(state, 12, 62, look::bar, " ");
  state.screen.moveTo(12, 62);
  state.screen.setCursorVisible(true);
  char drive = ' ';
  while (drive == ' ') {
    const auto key = state.console.waitKey();
    if (key.extended) continue;
    const char typed = frame::lowerCase(static_cast<char>(key.code));
    if (typed == 'c' || typed == 'd' || typed == 'e') drive = typed;
  }
  writeText(state, 12, 62, look::bar, std::string(1, drive));
  state.screen.setCursorVisible(false);

  writeText(state, 17, 11, look::text, "1.");
  writeText(state, 17, 13, look::plain, " Installation");
  writeText(state, 18, 11, look::text, "2.");
  writeText(state, 18, 13, look::plain, " Re-Installation");
  writeText(state, 19, 14, look::plain, "(Dateien und Verzeichnisse wieder entfernen)");
  writeBar(state, " Bitte wählen (1 oder 2)");
  for (;;) {
    const auto key = state.console.waitKey();
    if (key.isCharacter('1')) return installSystem(state, drive);
    if (key.isCharacter('2')) {
      if (removalConfirmed(state)) removeSystem(state, drive);
      return;
    }
    if (key.isCharacter(platform::keycode::escape)) {
      clearScreen(state, look::plain);
      return;
    }
  }
}

void installSystem(LauncherState& state, char drive) {
  clearRows(state, 9, 25, look::text);
  writeText(state, 12, 22, look::bar, "    I N S T A L L A T I O N     läuft !    ");
  const Found found = installationExists(state.files, drive);
  const bool newInstallation = found == Found::no;
  if (found == Found::givenUp || (newInstallation && !makeProgramDirectory(state, drive)))
    return showClosingScreen(state, drive, CopyOutcome{{}, true});

  clearRows(state, 9, 25, look::text);
  writeText(state, 12, 9, look::bar, "                 Programmdateien werden kopiert !                 ");
  state.console.pauseSeconds(0.5);
  showClosingScreen(state, drive, copyFiles(state, drive, newInstallation));
}

void removeSystem(frame::Machine& state, char drive) {
  clearScreen(state, look::text);
  writeText(state, 12, 22, look::bar, " Programmdateien werden gelöscht ! ");
  // Each removal is one operation under the users' lock.
  const frame::LockPlace lock = formDirectoryLock(state, drive);
  enum class Removal { notLocked, missing, refused, removed };
  for (const auto name : kRemovals) {
    const std::string target = onDrive(drive, name);
    const auto attempt = frame::underLock(lock, platform::LockKind::exclusive, [&](frame::Transaction& files) {
      state.screen.moveTo(15, 22);
      const FileResult removed =
          name.find('*') == std::string_view::npos ? files.remove(target) : files.removeMatching(target);
      if (removed.error == platform::DosError::other) return Removal::missing;
      // Gone from the disk too, or a power cut brings it back.
      return removed.ok() && files.flushDirectory(target).ok() ? Removal::removed : Removal::refused;
    });
    // Given up at a disk message, the file stays; without the lock the removal ends.
    const Removal removal =
        attempt.valueOr(attempt.stoppedBy != platform::DosError::none ? Removal::refused : Removal::notLocked);
    if (removal == Removal::notLocked) {
      clearScreen(state, look::plain);
      return;
    }
    useLook(state.screen, look::removal);
    state.screen.moveTo(15, 22);
    if (removal == Removal::missing) report(state, "Datei nicht gefunden");
    if (removal == Removal::refused) report(state, "Zugriff verweigert");
    state.console.pauseSeconds(0.3);
    state.screen.writeAt(15, 1, std::string(80, ' '));
  }
  // The lock file goes last, with nobody left working on the forms; an
  // open one would keep the directory.
  const std::string lockFile = onDrive(drive, ":\\FORMHD\\") + platform::kLockFileName;
  (void)frame::underLock(lock, platform::LockKind::exclusive, [&](frame::Transaction& files) {
    if (files.exists(lockFile)) (void)files.remove(lockFile);
  });
  state.locks.close(lock.directory);

  clearScreen(state, look::removal);
  const FileResult removedDirectory = state.files.removeDirectory(onDrive(drive, ":\\FORMHD"));
  if (!removedDirectory.ok()) {
    useLook(state.screen, look::removal);
    state.screen.moveTo(1, 1);
    report(state, "Ungültiger Pfad, kein Verzeichnis oder Verzeichnis nicht leer");
  }

  clearScreen(state, look::text);
  writeBar(state, removedDirectory.ok()
                      ? " Re-Installation abgeschlossen, Dateien und Verzeichnisse MIRALUXA entfernt"
                      : " Re-Installation abgeschlossen, Verzeichnis FORMHD konnte nicht entfernt werden");
  state.console.pauseSeconds(5);
}

}  // namespace launcher

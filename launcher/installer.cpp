#include "launcher/installer.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "frame/drive_lock.h"
#include "frame/text.h"

namespace launcher {
namespace {

using platform::FileResult;

// Where a file to install comes from: the distribution disk (the current
// directory) or the directory of the installed programs.
enum class Source { distribution, programDirectory };

struct CopyStep {
  Source source;
  std::string_view name;
  std::string_view target;  // after the drive letter
  bool everyTime;           // false: new installation only, the user's forms stay
};

constexpr CopyStep kCopies[] = {
    {Source::distribution, "BATCH", ":BELEGIX.BAT", true},
    {Source::programDirectory, "belegix", ":\\FORMHD\\belegix", true},
    {Source::programDirectory, "belegix.chk", ":\\FORMHD\\belegix.chk", true},
    {Source::distribution, "FORM.CON", ":\\FORMHD\\FORM.CON", true},
    {Source::distribution, "FORMNAM.DAT", ":\\FORMHD\\FORMNAM.DAT", false},
    {Source::distribution, "RECHN1.DAT", ":\\FORMHD\\RECHN1.DAT", false},
    {Source::distribution, "RECHN1.TXT", ":\\FORMHD\\RECHN1.TXT", false},
    {Source::distribution, "BEISP2.DAT", ":\\FORMHD\\BEISP2.DAT", false},
    {Source::distribution, "BEISP2.TXT", ":\\FORMHD\\BEISP2.TXT", false},
};

// The work files of the main program lie in \FORMHD too, since the batch
// file starts it there; without them the directory could not be removed.
constexpr std::string_view kRemovals[] = {
    ":BELEGIX.BAT",     ":\\FORMHD\\belegix", ":\\FORMHD\\belegix.chk", ":\\FORMHD\\FORM.CON", ":\\FORMHD\\*.DAT",
    ":\\FORMHD\\*.TXT", ":\\FORMHD\\*.PCH",   ":\\FORMHD\\Blatt.tmp",   ":\\FORMHD\\Feld.tmp",
};

constexpr std::string_view kDirectoryTree[] = {
    "ROOT (Haupverzeichnis) ────┬──── evtl. vorhandene Verzeichnisse",
    "                           │ ",
    "                           . ",
    "                           │ ",
    "                           └──── FORMHD ",
    "                           (Programmdateien + später Formulardateien)",
};

constexpr std::string_view kFinished[] = {
    "  Durch die Installation wurde im Hauptverzeichnis ein Batchfile BELEGIX.BAT",
    "  angelegt wodurch Sie das FORMULARPROGRAMM  direkt aus dem Hauptverzeichnis",
    "  heraus durch Eingabe von  BELEGIX  starten können . Sie brauchen also kein",
    "  Unterverzeichnis anzugeben sondern lediglich BELEGIX !",
};

std::string onDrive(char drive, std::string_view name) {
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))) + std::string(name);
}

// What the command shell would have printed, at the output position in the
// selected colours.
void report(LauncherState& state, std::string_view utf8Text) { state.screen.write(frame::cp(utf8Text)); }

// \FORMHD is the data drive of the installed program: the lock of its
// users keeps them out while the files there change.
platform::HeldLock lockFormDirectory(LauncherState& state, char drive) {
  const auto directory = state.dos.resolve(onDrive(drive, ":\\FORMHD\\") + platform::kLockFileName).parent_path();
  return frame::lockDirectory(state.locks, state.errorPolicy, directory, platform::LockKind::exclusive);
}

bool installationExists(LauncherState& state, char drive) {
  const std::string directory = onDrive(drive, ":\\FORMHD\\formnam.DAT");
  if (!state.dos.exists(directory)) return false;
  std::array<std::uint8_t, 10> start{};
  return state.files.readAt(directory, 0, start).count == start.size();
}

void makeProgramDirectory(LauncherState& state, char drive) {
  writeText(state, 13, 22, colour::white, colour::black, "Es wird ein Unterverzeichnis eingerichtet !");
  state.console.pauseSeconds(2);
  state.screen.moveTo(15, 22);
  const FileResult made = state.files.makeDirectory(onDrive(drive, ":\\FORMHD"));
  state.screen.setColours(colour::white, colour::black);
  state.screen.moveTo(15, 22);
  if (!made.ok()) report(state, "Verzeichnis konnte nicht angelegt werden");

  clearRows(state, 9, 25, colour::white, colour::black);
  writeText(state, 9, 1, colour::lightBlue, colour::black, "Verzeichnisstruktur wurde folgendermaßen ergänzt :");
  for (std::size_t i = 0; i < std::size(kDirectoryTree); ++i)
    writeText(state, 12 + static_cast<int>(i), 1, colour::lightGrey, colour::black, kDirectoryTree[i]);
  writeBar(state, " Bitte eine Taste drücken !");
  state.console.waitKey();
}

void copyFiles(LauncherState& state, char drive, bool newInstallation) {
  for (const auto& step : kCopies) {
    if (!step.everyTime && !newInstallation) continue;
    clearRows(state, 16, 17, colour::white, colour::black);
    const auto source =
        step.source == Source::distribution ? state.dos.resolve(step.name) : state.programDirectory / step.name;
    state.screen.moveTo(16, 9);
    const FileResult copied = state.files.copyFile(source, onDrive(drive, step.target));
    state.screen.setColours(colour::white, colour::black);
    state.screen.moveTo(16, 9);
    if (copied.ok()) {
      report(state, "        1 Datei(en) kopiert");
    } else {
      report(state, "Datei nicht kopiert - " + std::string(step.name));
      state.screen.moveTo(17, 9);
      report(state, "        0 Datei(en) kopiert");
    }
    state.console.pauseSeconds(0.5);
  }
}

}  // namespace

void runInstaller(LauncherState& state) {
  clearScreen(state, colour::white, colour::black);
  std::string doubleLine;
  for (int i = 0; i < 78; ++i) doubleLine += "═";
  writeText(state, 1, 1, colour::white, colour::black, "╔" + doubleLine + "╗");
  for (int row = 2; row <= 6; ++row) {
    writeText(state, row, 1, colour::white, colour::black, "║");
    writeText(state, row, 80, colour::white, colour::black, "║");
  }
  writeText(state, 7, 1, colour::white, colour::black, "╚" + doubleLine + "╝");
  writeText(state, 2, 3, colour::black, colour::lightGrey,
            " Automatische Installation des Programm's BELEGIX auf Festplatte.      ");
  for (int row : {5, 6}) writeText(state, row, 3, colour::black, colour::lightGrey, std::string(76, ' '));
  writeText(state, 5, 3, colour::black, colour::lightGrey,
            " Es wird automatisch ein Verzeichnis auf der Festplatte eingerichtet und ");
  writeText(state, 6, 3, colour::black, colour::lightGrey, " und alle notwendigen Dateien werden dorthin kopiert.");

  writeText(state, 12, 11, colour::white, colour::black, "Bitte Bezeichnung Ihrer Festplatte angeben (c-e) : ");
  writeText(state, 12, 62, colour::black, colour::brightWhite, " ");
  state.screen.moveTo(12, 62);
  state.screen.setCursorVisible(true);
  char drive = ' ';
  while (drive == ' ') {
    const auto key = state.console.waitKey();
    if (key.extended) continue;
    const char typed = frame::lowerCase(static_cast<char>(key.code));
    if (typed == 'c' || typed == 'd' || typed == 'e') drive = typed;
  }
  writeText(state, 12, 62, colour::black, colour::brightWhite, std::string(1, drive));
  state.screen.setCursorVisible(false);

  writeText(state, 17, 11, colour::white, colour::black, "1.");
  writeText(state, 17, 13, colour::lightGrey, colour::black, " Installation");
  writeText(state, 18, 11, colour::white, colour::black, "2.");
  writeText(state, 18, 13, colour::lightGrey, colour::black, " Re-Installation");
  writeText(state, 19, 14, colour::lightGrey, colour::black, "(Dateien und Verzeichnisse wieder entfernen)");
  writeBar(state, " Bitte wählen (1 oder 2)");
  for (;;) {
    const auto key = state.console.waitKey();
    if (key.isCharacter('1')) return installSystem(state, drive);
    if (key.isCharacter('2')) return removeSystem(state, drive);
    if (key.isCharacter(platform::keycode::escape)) {
      clearScreen(state, colour::lightGrey, colour::black);
      return;
    }
  }
}

void installSystem(LauncherState& state, char drive) {
  clearRows(state, 9, 25, colour::white, colour::black);
  writeText(state, 12, 22, colour::black, colour::brightWhite, "    I N S T A L L A T I O N     läuft !    ");
  const bool newInstallation = !installationExists(state, drive);
  if (newInstallation) makeProgramDirectory(state, drive);

  clearRows(state, 9, 25, colour::white, colour::black);
  writeText(state, 12, 9, colour::black, colour::brightWhite,
            "                 Programmdateien werden kopiert !                 ");
  state.console.pauseSeconds(0.5);
  if (const auto lock = lockFormDirectory(state, drive)) {
    copyFiles(state, drive, newInstallation);
  } else {
    clearScreen(state, colour::lightGrey, colour::black);
    return;
  }

  clearRows(state, 9, 25, colour::white, colour::black);
  writeText(state, 19, 1, colour::black, colour::brightWhite,
            "                   I N S T A L L A T I O N  abgeschlossen !                    ");
  for (std::size_t i = 0; i < std::size(kFinished); ++i)
    writeText(state, 20 + static_cast<int>(i), 1, colour::white, colour::black, kFinished[i]);
  writeText(state, 24, 1, colour::black, colour::brightWhite,
            "      Durch beliebigen Tastendruck kehren Sie zum Betriebssystem zurück !      ");
  state.console.waitKey();
  // The hard disk's root would become current here; a program cannot change
  // the directory of the shell that started it.
  clearScreen(state, colour::lightGrey, colour::black);
}

void removeSystem(LauncherState& state, char drive) {
  clearScreen(state, colour::white, colour::black);
  writeText(state, 12, 22, colour::black, colour::brightWhite, " Programmdateien werden gelöscht ! ");
  auto lock = lockFormDirectory(state, drive);
  if (!lock) {
    clearScreen(state, colour::lightGrey, colour::black);
    return;
  }
  for (const auto name : kRemovals) {
    state.screen.moveTo(15, 22);
    const std::string target = onDrive(drive, name);
    const FileResult removed =
        name.find('*') == std::string_view::npos ? state.files.remove(target) : state.files.removeMatching(target);
    state.screen.setColours(colour::white, colour::blue);
    state.screen.moveTo(15, 22);
    if (!removed.ok()) report(state, "Datei nicht gefunden");
    state.console.pauseSeconds(0.3);
    state.screen.writeAt(15, 1, std::string(80, ' '));
  }
  // The lock file goes last, with nobody left working on the forms; an
  // open one would keep the directory.
  const std::string lockFile = onDrive(drive, ":\\FORMHD\\") + platform::kLockFileName;
  if (state.dos.exists(lockFile)) (void)state.files.remove(lockFile);
  lock.release();
  state.locks.close(state.dos.resolve(lockFile).parent_path());

  clearScreen(state, colour::white, colour::blue);
  const FileResult removedDirectory = state.files.removeDirectory(onDrive(drive, ":\\FORMHD"));
  if (!removedDirectory.ok()) {
    state.screen.setColours(colour::white, colour::blue);
    state.screen.moveTo(1, 1);
    report(state, "Ungültiger Pfad, kein Verzeichnis oder Verzeichnis nicht leer");
  }

  clearScreen(state, colour::white, colour::black);
  writeBar(state, " Re-Installation abgeschlossen, Dateien und Verzeichnisse MIRALUXA entfernt");
  state.console.pauseSeconds(5);
}

}  // namespace launcher

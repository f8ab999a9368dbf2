// Every operation that writes the user's files, stopped after each of its
// changing calls: killed (what was written stays), or by a power cut (what
// was not yet flushed to the disk is lost). A fresh start must find every
// listed form whole, the operation either done or not begun, and every
// record saved before still there; after a power cut that follows the end
// of the operation, what it confirmed must be there. Installation, update
// and removal must complete when run again and leave the user's forms alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "designer/cursor_movement.h"
#include "designer/designer.h"
#include "form_dialogs/form_management.h"
#include "form_setup/form_change.h"
#include "form_setup/new_form.h"
#include "frame/configuration.h"
#include "frame/default_configuration.h"
#include "frame/state.h"
#include "frame/text.h"
#include "launcher/installer.h"
#include "platform/faulty_file_system.h"
#include "platform/headless_console.h"
#include "platform/memory_file_system.h"
#include "platform/power_cut_file_system.h"
#include "platform/printer_sink.h"
#include "program/start_menu.h"
#include "storage/field_scan.h"
#include "storage/form_directory.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/form_management.h"
#include "storage/records.h"
#include "storage/sample_forms.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::MemoryFileSystem;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlY = 25;

// One run of the program over the files: its own console and printer, and
// the stop-the-machine wrapper in front of the drives, which keep what a
// power cut would leave.
struct ProgramRun {
  // The configuration as start-up loads it, when there is one.
  explicit ProgramRun(MemoryFileSystem& memory) : disk(memory), files(disk) {
    if (memory.isFile(memory.home() / frame::kConfigurationFile)) {
      frame::loadPrinterProfile(state);
      frame::loadColourScheme(state);
    }
  }
  platform::PowerCutFileSystem disk;
  platform::FaultyFileSystem files;
  platform::HeadlessConsole console;
  platform::CapturingPrinter printer;
  frame::ProgramState state{console, files, printer};
};

// Loads list number n of drive A the way the program's items do, without
// their screens: the entry, the files completed, the header.
void openForm(frame::ProgramState& state, int listNumber) {
  state.dataDrive = 'A';
  const storage::DirectoryEntry entry = storage::readEntry(state, state.dataDrive, listNumber);
  state.listNumber = listNumber;
  state.formBaseName = entry.baseName;
  storage::completeFormFiles(state, state.dataDrive, entry);
  (void)storage::readFormHeader(state, state);
}

// Puts one text into every entry field of Feld.tmp, numbered per field.
bool enterValues(frame::ProgramState& state, const std::string& text) {
  if (!storage::startWorkFiles(state, state)) return false;
  const storage::PageGrid grid = storage::pageGridOf(state.header);
  int number = 0;
  for (int page = 1; page <= storage::pageCountOf(state.header); ++page) {
    frame::Page entries;
    if (!storage::readPage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, page, entries))
      return false;
    storage::FieldList fields;
    storage::scanPageFields(entries, grid, page, fields);
    for (const auto& field : fields) {
      const std::string value = text + std::to_string(++number);
      for (std::size_t i = 0; i < value.size() && static_cast<int>(i) < field.width - 2; ++i)
        entries.at(field.row, field.startColumn + 1 + static_cast<int>(i)) = value[i];
    }
    if (!storage::writePage(state.files, storage::pageGridOf(state.header), storage::kEntryFile, page, entries))
      return false;
  }
  return true;
}

// What the user can see of the forms on drive A and of the configuration
// after a fresh start, each listed form opened by the load of item 1.
struct Snapshot {
  bool whole = true;  // every listed form opened without the damage message
  std::string problem;
  std::vector<std::string> forms;              // per form: name, base name, header block, layout
  std::map<std::string, std::string> records;  // "base/name" -> its place in the record file
  std::string configuration;
  friend bool operator==(const Snapshot& a, const Snapshot& b) {
    return a.forms == b.forms && a.records == b.records && a.configuration == b.configuration;
  }
};

std::string contentsOf(MemoryFileSystem& memory, ProgramRun& run, const std::string& dosName) {
  if (!run.files.exists(dosName)) return "<missing>";
  return memory.contents(run.files.resolve(dosName)).value_or("<missing>");
}

Snapshot snapshotOf(MemoryFileSystem& memory) {
  Snapshot snapshot;
  ProgramRun count(memory);
  count.state.dataDrive = 'A';
  const int listed = storage::readDirectoryHead(count.state, count.state.dataDrive).count;
  for (int number = 1; number <= listed; ++number) {
    ProgramRun run(memory);
    run.state.dataDrive = 'A';
    run.console.pressChar('a');
    run.console.type(std::to_string(number)).pressChar(kEnter);
    std::optional<storage::LoadedForm> form;
    try {
      if (form_dialogs::askDriveBelowMenu(run.state, run.state))
        form = form_dialogs::loadForm(run.state, run.state, run.state);
    } catch (const platform::ScriptExhausted&) {
      // The damage message waits for a key the script does not have.
    }
    if (!form) {
      snapshot.whole = false;
      snapshot.problem = "form " + std::to_string(number) + " does not open";
      continue;
    }
    const std::string base = run.state.formBaseName;
    const std::string header = contentsOf(memory, run, "A:" + base + ".DAT");
    snapshot.forms.push_back(run.state.header.formName + "|" + base + "|" + header.substr(0, storage::kHeaderBytes) +
                             "|" + contentsOf(memory, run, "A:" + base + ".TXT"));
    const std::string recordFile = contentsOf(memory, run, "A:" + base + ".PCH");
    const auto length = static_cast<std::size_t>(run.state.header.recordLength);
    for (std::size_t i = 0; storage::kHeaderBytes + 18 * (i + 1) <= header.size(); ++i) {
      const std::string name = header.substr(storage::kHeaderBytes + 18 * i, 16);
      if (name[0] == storage::kDeletedMark) continue;
      const std::string place = i * length < recordFile.size() ? recordFile.substr(i * length, length) : "";
      // A name over values that are not its own is damage, whatever else.
      if (place.size() < 18 || place.substr(2, 16) != name) {
        snapshot.whole = false;
        snapshot.problem = "record " + name + " of " + base + " does not hold its own values";
      }
      snapshot.records[base + "/" + name] = place;
    }
  }
  ProgramRun config(memory);
  snapshot.configuration = contentsOf(memory, config, frame::kConfigurationFile);
  return snapshot;
}

// The installations on the hard disks C and D: FORMHD and the batch file.
struct Installed {
  std::map<std::string, std::string> files;
  friend bool operator==(const Installed&, const Installed&) = default;
};

Installed installedOn(MemoryFileSystem& memory) {
  Installed installed;
  for (const char drive : {'C', 'D'}) {
    const fs::path root = memory.driveDirectory(drive);
    const std::string disk(1, drive);
    if (memory.isFile(root / "BELEGIX.BAT"))
      installed.files[disk + ":BELEGIX.BAT"] = *memory.contents(root / "BELEGIX.BAT");
    if (memory.isDirectory(root / "FORMHD"))
      for (const auto& name : memory.entries(root / "FORMHD"))
        installed.files[disk + ":FORMHD/" + name] = memory.contents(root / "FORMHD" / name).value_or("<directory>");
  }
  return installed;
}

struct Operation {
  const char* name;
  std::function<void(ProgramRun&)> run;  // throws MachineStopped when stopped
  enum class Check { forms, rerunInstall, rerunRemoval } check = Check::forms;
};

// The program files the installer copies from the program's own directory.
struct ProgramDirectory {
  testing_support::TempDirectory directory;
  ProgramDirectory() {
    for (const char* name : {"belegix", "belegix.chk"}) {
      std::FILE* file = std::fopen((directory.path() / name).c_str(), "wb");
      std::fputs(name, file);
      std::fclose(file);
    }
  }
};

void install(ProgramRun& run, const fs::path& programs, char drive, bool newInstallation) {
  launcher::LauncherState launcher(run.console, run.files, run.printer, programs);
  if (newInstallation) run.console.pressChar(' ');  // the directory screen
  run.console.pressChar('x');                       // the closing screen
  launcher::installSystem(launcher, drive);
}

void removeInstallation(ProgramRun& run, const fs::path& programs) {
  launcher::LauncherState launcher(run.console, run.files, run.printer, programs);
  launcher::removeSystem(launcher, 'c');
}

// Drive A with the sample forms, a two-page form, records in form 1 and
// filled work files; FORM.CON in the home; a distribution disk in the home
// and an installation with a user's form on drive C.
MemoryFileSystem startingFiles(const fs::path& programs) {
  MemoryFileSystem memory;
  ProgramRun run(memory);
  auto& state = run.state;
  state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
  EXPECT_TRUE(frame::writeDefaultConfiguration(state));
  EXPECT_TRUE(storage::writeSampleForms(state, state, 'A'));
  state.header = frame::FormHeader{};
  state.header.formName = frame::padded("Zwei Seiten", 16);
  state.header.pageCount = 2;
  state.header.rowsPerPage = 10;
  state.header.columnsPerRow = 40;
  EXPECT_TRUE(frame::underDriveLock(state, 'A', platform::LockKind::exclusive, [&](frame::Transaction& files) {
                return storage::storeNewForm(files, state, storage::planForm(files, 'A', state.header.formName),
                                             [&](frame::Transaction& same) { return storage::createLayoutFile(same, state); });
              }).valueOr(false));
  openForm(state, 1);
  for (const char* name : {"Kunde Eins", "Kunde Zwei"}) {
    EXPECT_TRUE(enterValues(state, name));
    EXPECT_TRUE(storage::saveRecord(state, state, storage::SaveMode::newRecord, name).saved);
  }
  EXPECT_TRUE(enterValues(state, "Neu"));

  const fs::path home = memory.home();
  memory.put(home / "BATCH", "@ECHO OFF\r\nCD \\FORMHD\r\nBELEGIX\r\n");
  for (const char* name : {"FORMNAM.DAT", "RECHN1.DAT", "RECHN1.TXT", "BEISP2.DAT", "BEISP2.TXT"})
    memory.put(home / name, contentsOf(memory, run, std::string("A:") + name));
  memory.put(home / "FORM.CON", contentsOf(memory, run, frame::kConfigurationFile));
  ProgramRun installer(memory);
  install(installer, programs, 'c', /*newInstallation=*/true);
  memory.put(memory.driveDirectory('C') / "FORMHD" / "KUNDE3.PCH", "the user's records");
  memory.put(home / "BATCH", "@ECHO OFF\r\nCD \\FORMHD\r\nBELEGIX\r\nCD \\\r\n");  // what an update brings
  return memory;
}

// Item "3." on form 1 with its dialogs once more: a new name, tractor paper.
std::function<void(ProgramRun&)> changeFormTo(const char* name) {
  return [name](ProgramRun& run) {
    auto& keys = run.console;
    keys.pressChar('a').type("1").pressChar(kEnter).pressChar(' ').pressChar('1');
    keys.pressChar(kCtrlY).type(name).pressChar(kEnter).pressChar(kEnter).pressChar('j');
    keys.type("T").pressChar(kEnter);
    for (int question = 0; question < 6; ++question) keys.pressChar(kEnter);
    keys.pressChar('j');
    for (int field = 0; field < 12; ++field) keys.pressChar(kEnter);
    keys.pressChar('j');
    (void)form_setup::changeForm(run.state);
  };
}

std::vector<Operation> operations(const fs::path& programs) {
  const auto onForm = [](int listNumber, std::function<void(frame::ProgramState&)> step) {
    return [listNumber, step](ProgramRun& run) {
      openForm(run.state, listNumber);
      step(run.state);
    };
  };
  return {
      {"save record",
       onForm(1, [](frame::ProgramState& s) { (void)storage::saveRecord(s, s, storage::SaveMode::newRecord, "Neu"); })},
      {"overwrite record", onForm(1,
                                  [](frame::ProgramState& s) {
                                    if (!storage::loadRecord(s, s, {0, frame::padded("Kunde Eins", 16)}) ||
                                        !enterValues(s, "Neu"))
                                      return;
                                    (void)storage::saveRecord(s, s, storage::SaveMode::overwrite);
                                  })},
      {"delete record", onForm(1,
                               [](frame::ProgramState& s) {
                                 (void)storage::deleteRecord(s, s, {1, frame::padded("Kunde Zwei", 16)});
                               })},
      {"new form",
       [](ProgramRun& run) {
         auto& keys = run.console;
         keys.type("Angebot").pressChar(kEnter).type("a").pressChar(kEnter);
         keys.type("2").pressChar(kEnter).type("1").pressChar(kEnter).pressChar('j');
         for (int question = 0; question < 9; ++question) keys.pressChar(kEnter);
         keys.pressChar('j').pressChar('n');
         for (int field = 0; field < 12; ++field) keys.pressChar(kEnter);
         keys.pressChar('j');
         (void)form_setup::createNewForm(run.state);
       }},
      {"duplicate",
       [](ProgramRun& run) {
         run.console.pressChar('a').type("1").pressChar(kEnter).type("Kopie").pressChar(kEnter);
         form_dialogs::duplicateForm(run.state);
       }},
      {"change with rename", changeFormTo("Angebot")},
      // "Rechnung 2" keeps the file code "rechn": new name and settings, same files.
      {"change, same base name", changeFormTo("Rechnung 2")},
      {"delete form",
       [](ProgramRun& run) {
         run.console.pressChar('a').type("1").pressChar(kEnter).pressChar('j');
         form_dialogs::deleteForm(run.state);
       }},
      {"designer page change", onForm(3,
                                      [](frame::ProgramState& s) {
                                        s.currentPage = 1;
                                        EXPECT_TRUE(storage::loadDesignPage(s, s));
                                        s.pageBuffer.setRow(1, frame::cp("Seite eins geändert"));
                                        designer::goToNextPage(s, s);
                                      })},
      {"designer leaving",
       [](ProgramRun& run) {
         openForm(run.state, 3);
         run.state.currentPage = 1;
         EXPECT_TRUE(storage::loadDesignPage(run.state, run.state));
         run.console.type("Neu").pressChar(kEsc).pressChar('j');
         designer::runDesigner(run.state);
       }},
      {"colour save",
       [](ProgramRun& run) {
         run.state.colours.background = 4;
         (void)frame::saveColourScheme(run.state);
       }},
      {"adaptation save",
       [](ProgramRun& run) {
         run.state.printerProfile.printerType = "024";
         (void)frame::writePrinterProfile(run.state);
       }},
      {"install", [programs](ProgramRun& run) { install(run, programs, 'd', true); }, Operation::Check::rerunInstall},
      {"update", [programs](ProgramRun& run) { install(run, programs, 'c', false); }, Operation::Check::rerunInstall},
      {"removal", [programs](ProgramRun& run) { removeInstallation(run, programs); }, Operation::Check::rerunRemoval},
  };
}

enum class Stop { kill, powerCut };

// Each operation stopped after each of its changing calls; after a power
// cut also once it has ended. Prints the table's figures.
void stopEveryOperationEverywhere(Stop stop) {
  const char* stopName = stop == Stop::kill ? "kill" : "power cut";
  ProgramDirectory programs;
  const MemoryFileSystem start = startingFiles(programs.directory.path());
  MemoryFileSystem unchanged = start;
  const Snapshot before = snapshotOf(unchanged);
  ASSERT_TRUE(before.whole) << before.problem;
  ASSERT_EQ(before.records.size(), 2u);

  int operationCount = 0, stopPoints = 0, inconsistent = 0, confirmedButLost = 0;
  for (const auto& operation : operations(programs.directory.path())) {
    SCOPED_TRACE(operation.name);
    ++operationCount;
    // The whole operation once: how many changes it makes, and what it leaves.
    MemoryFileSystem done = start;
    int changes = 0;
    {
      ProgramRun run(done);
      try {
        operation.run(run);
      } catch (const platform::ScriptExhausted&) {
        ADD_FAILURE() << "waited for a key the script does not have: " << run.console.screen().rowText(25);
      }
      EXPECT_EQ(run.console.keysLeft(), 0u);
      changes = run.files.changes();
    }
    ASSERT_GT(changes, 0);
    const Snapshot after = snapshotOf(done);
    EXPECT_TRUE(after.whole) << after.problem;
    const Installed installedAfter = installedOn(done);
    {
      MemoryFileSystem untouched = start;
      const bool changedSomething =
          operation.check == Operation::Check::forms ? !(after == before) : !(installedAfter == installedOn(untouched));
      EXPECT_TRUE(changedSomething) << "the operation changed nothing the user can see";
    }

    std::printf("  %-22s %d changing calls\n", operation.name, changes);
    const int lastStop = stop == Stop::powerCut ? changes : changes - 1;
    for (int allowed = 0; allowed <= lastStop; ++allowed) {
      ++stopPoints;
      const bool ended = allowed == changes;
      MemoryFileSystem files = start;
      {
        ProgramRun run(files);
        if (ended) {
          operation.run(run);
        } else {
          run.files.stopAfterChanges(allowed);
          EXPECT_THROW(operation.run(run), platform::MachineStopped) << "stop after " << allowed;
        }
        if (stop == Stop::powerCut) run.disk.cutPower();
      }
      bool consistent = true;
      std::string why;
      if (operation.check == Operation::Check::forms) {
        const Snapshot found = snapshotOf(files);
        consistent = found.whole && (found == before || found == after);
        why = found.whole ? "neither the old state nor the new one" : found.problem;
        if (ended && consistent && !(found == after)) {
          ++confirmedButLost;
          ADD_FAILURE() << operation.name << ": lost by a power cut after it ended";
        }
      } else if (ended) {
        if (!(installedOn(files) == installedAfter)) {
          ++confirmedButLost;
          ADD_FAILURE() << operation.name << ": lost by a power cut after it ended";
        }
      } else {
        // A rerun completes and gives what an uninterrupted run gives.
        ProgramRun rerun(files);
        try {
          operation.run(rerun);
        } catch (const std::exception& error) {
          consistent = false;
          why = std::string("rerun failed: ") + error.what();
        }
        consistent = consistent && installedOn(files) == installedAfter;
        if (why.empty() && !consistent) why = "the rerun left another installation";
        const Snapshot forms = snapshotOf(files);
        if (!(forms == before)) {
          consistent = false;
          why = "the user's forms changed";
        }
      }
      if (!consistent) {
        ++inconsistent;
        ADD_FAILURE() << operation.name << ", " << stopName << " after " << allowed << " of " << changes
                      << " changes: " << why;
      }
    }
  }
  std::printf("%s: %d operations, %d stop points, %d inconsistent, %d confirmed but lost\n", stopName,
              operationCount, stopPoints, inconsistent, confirmedButLost);
  EXPECT_EQ(inconsistent, 0);
  EXPECT_EQ(confirmedButLost, 0);
}

TEST(StopTheMachine, EveryStopLeavesTheOldStateOrTheNewOne) { stopEveryOperationEverywhere(Stop::kill); }

TEST(StopTheMachine, EveryPowerCutLeavesTheOldStateOrTheNewOneAndWhatEndedStands) {
  stopEveryOperationEverywhere(Stop::powerCut);
}

}  // namespace

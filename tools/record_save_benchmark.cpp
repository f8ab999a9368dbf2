// Saves records into the sample form "Beispiel" on a temporary drive, as
// the end-of-form menu saves them, with the drive's locks or without, for
// timing what the locks cost.
//   record_save_benchmark [--no-locks] [RECORDS]
// RECORDS defaults to 1000. Exit status 1 when a record was not saved.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "frame/state.h"
#include "platform/drive_locks.h"
#include "platform/headless_console.h"
#include "platform/posix_file_system.h"
#include "platform/printer_sink.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/records.h"
#include "storage/sample_forms.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  bool locking = true;
  long records = 1000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-locks") == 0)
      locking = false;
    else
      records = std::strtol(argv[i], nullptr, 10);
  }
  std::string pattern = (fs::temp_directory_path() / "belegix-benchmark-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  fs::create_directories(root / "home");
  fs::create_directories(root / "A");
  bool saved = true;
  {
    platform::PosixFileSystem dos(root / "home", {{'A', root / "A"}});
    platform::HeadlessConsole console;
    platform::CapturingPrinter printer;
    platform::PosixDriveLocks posixLocks;
    frame::ProgramState state(console, dos, printer, locking ? posixLocks : platform::noDriveLocks());
    saved = storage::writeSampleForms(state, state, 'A');
    state.dataDrive = 'A';
    state.formBaseName = "beisp2";
    state.listNumber = 2;
    storage::readFormHeader(state, state);
    saved = saved && storage::startWorkFiles(state, state);
    for (long i = 0; saved && i < records; ++i)
      saved = storage::saveRecord(state, state, storage::SaveMode::newRecord, "Satz " + std::to_string(i)).saved;
  }
  fs::remove_all(root);
  if (!saved) std::fputs("record_save_benchmark: a record was not saved\n", stderr);
  return saved ? 0 : 1;
}

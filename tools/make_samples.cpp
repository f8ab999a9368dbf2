// Writes the sample forms of the distribution disk (with the invoice's
// e-invoice profile) into a directory:
//   make_samples DIR
// The files get the upper-case names of the disk (FORMNAM.DAT, RECHN1.DAT,
// ...); the program finds them in any case.
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "einvoice/profile_writer.h"
#include "frame/state.h"
#include "platform/headless_console.h"
#include "platform/posix_file_system.h"
#include "storage/sample_forms.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_samples DIR\n", stderr);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path directory = argv[1];
  fs::create_directories(directory);
  const fs::path work = directory / ".samples.tmp";
  fs::remove_all(work);
  fs::create_directories(work);
  platform::HeadlessConsole console;
  platform::PosixFileSystem dos(work, {{'A', work}});
  platform::CapturingPrinter printer;
  frame::ProgramState state(console, dos, printer);
  if (!storage::writeSampleForms(state, state, 'A') || !einvoice::writeSampleInvoiceProfile(state, state, 'A')) {
    std::fprintf(stderr, "make_samples: the sample forms could not be written\n");
    return 1;
  }
  for (const auto& entry : fs::directory_iterator(work)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fs::rename(entry.path(), directory / name);
  }
  fs::remove_all(work);
  return 0;
}

// Any bytes as FormNam.dat: listing, reading every entry, choosing, removing
// and adding must neither crash nor read or write outside what the file
// holds, and removal and adding keep the unit structure.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "form_dialogs/form_choice.h"
#include "frame/text.h"
#include "fuzz_machine.h"
#include "storage/form_directory.h"

using fuzzing::check;

namespace {

// The entries the file really holds, by the directory's own rule.
int held(const std::string& bytes) {
  const long count = std::max(0L, frame::leadingNumber(frame::padded(bytes, 25).substr(10, 3)));
  const std::size_t units = bytes.size() < 25 ? 0 : (bytes.size() - 24) / 25;
  return static_cast<int>(std::min<std::size_t>(units, static_cast<std::size_t>(count)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& machine = fuzzing::FuzzMachine::instance();
  auto& state = machine.newSession();
  state.dataDrive = 'A';
  const auto file = machine.dir('A') / "FormNam.dat";
  const std::string input(reinterpret_cast<const char*>(data), size);
  machine.clearDrive('A');
  machine.writeFile(file, input);

  const int count = form_dialogs::listForms(state, state.dataDrive);
  check(count == held(input), "listForms counts what the file holds");
  // The first entries, the last and the one behind it (each a file read).
  for (int listNumber = 1; listNumber <= count + 1;
       listNumber = listNumber == 4 ? std::max(5, count) : listNumber + 1) {
    const auto entry = storage::readEntry(state, state.dataDrive, listNumber);
    check(entry.name.size() == 16 && entry.fileCode.size() == 5, "entry fields keep their widths");
    check(entry.baseName.size() <= 8, "a base name has at most 8 characters");
    for (char c : entry.baseName) check(std::isalnum(static_cast<unsigned char>(c)) != 0, "base name characters");
  }

  // The number prompt with the first two input bytes typed.
  for (std::size_t i = 0; i < 2 && i < size; ++i) machine.console().pressChar(data[i]);
  machine.console().pressChar(13);
  const auto prompt =
      form_dialogs::chooseForm(state, state.dataDrive, state, "Nr. des zu ladenden Formulares eingeben ==>", 56);
  check(!prompt.chosen ||
            (prompt.chosen->listNumber >= 1 && prompt.chosen->listNumber <= std::min(count, storage::kMaxListedForms)),
        "only a listed form can be chosen");

  if (count >= 1) {
    check(storage::removeEntry(state, state.dataDrive, 1), "removing an entry of a readable directory works");
    // The directory is written anew from the head and the units it holds,
    // a last unit short of its final blank completed.
    const std::string kept = frame::padded(input, 25 + 25 * static_cast<std::size_t>(count));
    std::string expected = kept.substr(0, 25) + (kept.size() > 50 ? kept.substr(50) : "");
    expected.replace(10, 3, frame::padded(std::to_string(count - 1), 3));
    check(machine.readFile(file) == expected, "removal takes out exactly the first unit");
  }

  const std::string before = machine.readFile(file);
  const auto added = storage::addForm(state, state.dataDrive, frame::padded(input.substr(0, 16), 16));
  const std::string after = machine.readFile(file);
  if (added.added()) {
    const int countBefore = held(before);
    check(added.listNumber == countBefore + 1, "a new form goes behind the last entry");
    check(held(after) == added.listNumber, "the head counts the new entry");
    check(storage::readEntry(state, state.dataDrive, added.listNumber).baseName == added.baseName,
          "the new entry is readable");
    for (int listNumber = 1; listNumber < added.listNumber; ++listNumber)
      check(storage::readEntry(state, state.dataDrive, listNumber).formNumber != added.formNumber,
            "a listed number is not reused");
  } else {
    check(after == before, "a form that is not added changes nothing");
  }
  return 0;
}

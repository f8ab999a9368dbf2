#pragma once
// Drive A with the two sample forms, for the tests of the start-menu items
// that work on stored forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "frame/text.h"
#include "printing/profile_fixture.h"
#include "program/start_menu.h"
#include "storage/sample_forms.h"
#include "support/test_machine.h"

namespace storage_test {

inline constexpr std::uint8_t kEnter = 13;

// Every file of a directory with its content.
inline std::map<std::string, std::string> filesIn(const testing_support::TestMachine& machine,
                                                  const testing_support::fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& name : machine.entries(directory)) files[name] = machine.readFile(directory / name);
  return files;
}

// Drive A starts with the two sample forms: 1 "Rechnung" (rechn1, with
// macro texts) and 2 "Beispiel" (beisp2), 72 rows of 77 columns, one page.
class FormManagementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state().colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    state().printerProfile = printing_test::epsonProfile("009");
    ASSERT_TRUE(storage::writeSampleForms(state(), state(), 'A'));
    program::resetFormState(state(), state());
  }
  frame::ProgramState& state() { return *machine.state; }
  platform::HeadlessConsole& keys() { return machine.console; }
  std::string fileOnA(const std::string& name) const { return machine.readFile(machine.dir('A') / name); }
  void writeOnA(const std::string& name, std::string_view bytes) {
    machine.writeFile(machine.dir('A') / name, bytes);
  }
  bool existsOnA(const std::string& name) const { return machine.fileExists(machine.dir('A') / name); }
  std::map<std::string, std::string> driveA() const { return filesIn(machine, machine.dir('A')); }
  // Record index entries behind the header block and a record file, as
  // saving records leaves them.
  void giveRecords(const std::string& baseName, int records, long recordLength) {
    std::string header = fileOnA(baseName + ".DAT");
    header.replace(489, 9, frame::padded(std::to_string(recordLength), 9));
    std::string recordFile;
    for (int i = 0; i < records; ++i) {
      const std::string name = frame::padded("Kunde " + std::to_string(i + 1), 16);
      header += name + "\r\n";
      recordFile += frame::padded("\r\n" + name + ":\r\n", static_cast<std::size_t>(recordLength));
    }
    writeOnA(baseName + ".DAT", header);
    writeOnA(baseName + ".PCH", recordFile);
  }
  void chooseNumber(const std::string& number) { keys().type(number).pressChar(kEnter); }
  // The last screen at a key wait that shows text at row, column.
  const platform::Screen* screenShowing(int row, int column, const std::string& utf8Text) const {
    const platform::Screen* found = nullptr;
    for (const auto& screen : machine.console.screensAtKeyWaits())
      if (platform::fromCp437(screen.bytes(row, column, static_cast<int>(frame::cp(utf8Text).size()))) == utf8Text)
        found = &screen;
    return found;
  }
  testing_support::TestMachine machine;
};

}  // namespace storage_test

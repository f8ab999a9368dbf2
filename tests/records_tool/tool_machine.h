#pragma once
// The command-line tool run in the test process over a test machine: the
// sample forms on drive C, the printer codes of an Epson-compatible printer
// in FORM.CON, and a fill-in of the invoice to make records the way the
// program makes them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "filling/fill_in.h"
#include "frame/configuration.h"
#include "frame/text.h"
#include "platform/faulty_printer.h"
#include "platform/system_date.h"
#include "printing/profile_fixture.h"
#include "records_tool/command_line.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/records.h"
#include "storage/sample_forms.h"
#include "support/test_machine.h"

namespace records_tool_test {

namespace fs = std::filesystem;
using platform::Key;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// One invoice as typed in the fill-in: the field texts in field order
// ("" keeps what the field shows), and the record's name.
struct TypedRecord {
  std::string name;
  std::vector<std::string> fields;
};

// On the disk: the tool reads and writes CSV files outside the drives.
struct ToolMachine {
  testing_support::DiskTestMachine machine;
  frame::ProgramState& state = *machine.state;

  ToolMachine() {
    state.colours = frame::ColourScheme{1, 14, 11, 7, 3, 15};
    EXPECT_TRUE(storage::writeSampleForms(state, state, 'C'));
    state.printerProfile = printing_test::epsonProfile("009");
    EXPECT_TRUE(frame::writePrinterProfile(state));
    machine.console.setDate({24, 12, 2026});
  }

  ToolRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    records_tool::ToolMachine tool{platform::systemDate(),
                                   machine.dos,
                                   [this](const auto&) { return std::make_unique<platform::FaultyPrinter>(machine.printer); },
                                   {},
                                   out,
                                   err,
                                   false,
                                   locks,
                                   {},
                                   {}};
    const int status = records_tool::runTool(args, tool, "test");
    return {status, out.str(), err.str()};
  }
  ToolRun runOnC(std::vector<std::string> args) {
    args.insert(args.end(), {"--drive", "C"});
    return run(args);
  }

  platform::DriveLocks* locks = nullptr;  // those of the tool's run

  fs::path file(const std::string& name, char drive = 'C') const { return machine.dir(drive) / name; }
  std::string read(const std::string& name, char drive = 'C') const { return machine.readFile(file(name, drive)); }
  // A CSV file in the home.
  std::string csv(const std::string& name, const std::string& bytes) {
    const auto path = machine.dir() / name;
    machine.writeFile(path, bytes);
    return path.string();
  }

  // The invoice with two fields of repeat number 1 added: a clerk's name
  // on row 33 and the signature on row 34 that takes it over.
  void addRepeatFieldsToInvoice() {
    useForm("rechn1", 1);
    frame::Page page;
    EXPECT_TRUE(storage::readPage(state.files, storage::pageGridOf(state.header), storage::layoutFileName(state), 1, page));
    page.setRow(35, frame::cp("  Sachbearbeiter: »#1                «"));
    page.setRow(36, frame::cp("  »#1                           «"));
    EXPECT_TRUE(
        storage::writePage(state.files, storage::pageGridOf(state.header), storage::layoutFileName(state), 1, page));
    state.header.recordLength = storage::computeRecordLength(state.files, state);
    machine.writeFile(file("rechn1.DAT"), storage::buildHeaderBlock(state.header));
  }

  void useForm(const std::string& baseName, int listNumber) {
    state.dataDrive = 'C';
    state.formBaseName = baseName;
    state.listNumber = listNumber;
    storage::readFormHeader(state, state);
  }

  // Fills the invoice once per record and saves each as a new record from
  // the end-of-form menu; a new pass starts between them.
  void fillInvoices(const std::vector<TypedRecord>& records) {
    useForm("rechn1", 1);
    auto& keys = machine.console;
    for (std::size_t r = 0; r < records.size(); ++r) {
      for (const auto& text : records[r].fields) {
        if (!text.empty()) keys.pressChar(platform::keycode::ctrlY).type(text);
        keys.pressChar(platform::keycode::enter);
      }
      keys.type("2").type(records[r].name).pressChar(platform::keycode::enter);
      keys.type(" ");  // a new pass
    }
    keys.pressChar(platform::keycode::escape).type("j");
    filling::fillForm(state);
  }

  // Prints one record from the fill-in: F4 at the first field loads it,
  // Ctrl+PgDn runs to the end-of-form menu, P prints (a key per sheet).
  void printFromFillIn(const std::string& name) {
    useForm("rechn1", 1);
    auto& keys = machine.console;
    keys.press(Key::scan(platform::scancode::f4)).type(name).pressChar(platform::keycode::enter);
    keys.pressChar(platform::keycode::enter);
    keys.press(Key::scan(platform::scancode::ctrlPageDown));
    keys.type("P").type(" ");
    keys.pressChar(platform::keycode::escape).type("j");
    filling::fillForm(state);
  }
};

}  // namespace records_tool_test

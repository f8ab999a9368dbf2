/*
 * Holds the form files in dist to the code from both sides. The first test has the writers produce
 * the samples afresh and compares them byte for byte with dist. The second copies dist to a test
 * machine's drive B and reads directory, header and fields back through the storage readers.
 */
#include "storage/sample_forms.h"

#include <gtest/gtest.h>

#include "storage/field_scan.h"
#include "storage/form_directory.h"
#include "storage/form_header.h"
#include "support/header_option_names.h"
#include "support/test_machine.h"

namespace storage {
namespace {

using testing_support::TestMachine;

std::filesystem::path distDirectory() {
  // Climbs from tests/storage/ over tests/ to the project root, so moving this source file to
  // another depth breaks the path.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "dist";
}

TEST(SampleForms, TheShippedFilesAreWhatTheWritersProduce) {
  TestMachine m;
  ASSERT_TRUE(writeSampleForms(*m.state, *m.state, 'A'));
  for (const char* name : {"FORMNAM.DAT", "RECHN1.DAT", "RECHN1.TXT", "BEISP2.DAT", "BEISP2.TXT"}) {
    const auto written = m.dos.resolve(std::string("A:") + name);
    ASSERT_TRUE(m.fileExists(written)) << name;
    EXPECT_EQ(m.readFile(written), testing_support::readWholeFile(distDirectory() / name))
        << "dist/" << name << " is out of date: run make_samples dist";
  }
}

TEST(SampleForms, TheShippedFormsLoadWithTheirNamesGridAndFields) {
  TestMachine m;
  for (const auto& entry : std::filesystem::directory_iterator(distDirectory()))
    m.writeFile(m.dir('B') / entry.path().filename(), testing_support::readWholeFile(entry.path()));
  auto& state = *m.state;
  state.dataDrive = 'B';
  EXPECT_EQ(readDirectoryHead(state, state.dataDrive).count, 2);
  const DirectoryEntry invoice = readEntry(state, state.dataDrive, 1);
  // Names come back blank-padded to 16 characters, here 8 letters and 8 blanks; the base name is
  // unpadded.
  EXPECT_EQ(invoice.name, "Rechnung        ");
  EXPECT_EQ(invoice.baseName, "rechn1");
  // readFormHeader gets no name as an argument, so drive and base name must be set first; the scan
  // below then uses the header it filled.
  state.formBaseName = invoice.baseName;
  EXPECT_EQ(readFormHeader(state, state), 500u);
  EXPECT_EQ(state.header.formKind, frame::FormKind::ownDesign);
  EXPECT_EQ(state.header.rowsPerPage, 70);
  EXPECT_EQ(state.header.columnsPerRow, 77);
  const FieldList fields = scanFields(state.files, state.header, "B:rechn1.TXT").value();
  EXPECT_EQ(fields.size(), 33u);  // sender (5), recipient (5), 2 dates, number, reference, 3 x 5 items, 3 sums, signature
  EXPECT_EQ(readEntry(state, state.dataDrive, 2).baseName, "beisp2");
}

}  // namespace
}  // namespace storage

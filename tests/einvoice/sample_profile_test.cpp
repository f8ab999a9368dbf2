/*
 * Checks the sample invoice form and its profile end to end, from the files written to a test
 * machine's drive A to the parsed result. SampleInvoice writes and loads the form; the tests take
 * the column headers from its layout and parse a profile against them, first the sample one, then
 * a freshly generated starting profile.
 */
#include <gtest/gtest.h>

#include "einvoice/einvoice.h"
#include "einvoice/profile_writer.h"
#include "filling/column_headers.h"
#include "storage/form_files.h"
#include "storage/form_header.h"
#include "storage/sample_forms.h"
#include "support/test_machine.h"

namespace einvoice {
namespace {

using testing_support::TestMachine;

// Climbs from this source file over tests/einvoice and tests to the root, so the source tree must
// be present when the test runs.
std::filesystem::path distDirectory() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "dist";
}

// The steps depend on each other: the files are written first, the base name is set before the
// header is read, the grid comes from that header, and the fields are scanned from the page just
// read. A failed step is recorded but does not stop the following ones.
struct SampleInvoice {
  TestMachine m;
  std::vector<frame::Page> layout = std::vector<frame::Page>(1);
  storage::FieldList fields;
  storage::PageGrid grid;
  SampleInvoice() {
    EXPECT_TRUE(storage::writeSampleForms(*m.state, *m.state, 'A'));
    EXPECT_TRUE(writeSampleInvoiceProfile(*m.state, *m.state, 'A'));
    auto& state = *m.state;
    state.formBaseName = "rechn1";
    EXPECT_EQ(storage::readFormHeader(state, state), 500u);
    grid = storage::pageGridOf(state.header);
    EXPECT_TRUE(storage::readPage(state.files, storage::pageGridOf(state.header), storage::layoutFileName(state), 1,
                                  layout[0]));
    storage::scanPageFields(layout[0], grid, 1, fields);
  }
};

TEST(SampleProfile, TheShippedProfileIsWhatTheWriterProducesAndMapsEveryPosition) {
  SampleInvoice sample;
  const std::string written = sample.m.readFile(sample.m.dos.resolve("A:RECHN1.ERE"));
  EXPECT_EQ(written, testing_support::readWholeFile(distDirectory() / "RECHN1.ERE"))
      << "dist/RECHN1.ERE is out of date: run make_samples dist";
  const auto parsed = parseProfile(written, "RECHN1.ERE", filling::columnHeaders(sample.layout, sample.fields, sample.grid));
  ASSERT_TRUE(parsed.profile) << parsed.problems.at(0);
  EXPECT_EQ(parsed.profile->positions.size(), 3u);
  // A missing term makes at() throw, which fails the test as a fixed value would.
  for (const auto& position : parsed.profile->positions)
    for (const char* term : {"BT-153", "BT-129", "BT-130", "BT-146", "BT-131"}) EXPECT_TRUE(position.at(term).isField());
  EXPECT_EQ(parsed.profile->units.size(), 4u);
}

// What einvoice-profile writes: every field listed, and the terms that need
// a value left open, so the profile is refused until the user fills them in.
TEST(SampleProfile, AStartingProfileListsEveryFieldAndIsRefusedUntilEachTermHasAValue) {
  SampleInvoice sample;
  const auto headers = filling::columnHeaders(sample.layout, sample.fields, sample.grid);
  const std::string text = startingProfile("Rechnung", sample.layout, sample.fields, sample.grid);
  // Headers and fields run in parallel, so index i names the same field in both.
  for (std::size_t i = 0; i < headers.size(); ++i)
    EXPECT_NE(text.find(";   " + headers[i] + " | S1, Z" + std::to_string(sample.fields[i].row) + ", Sp" +
                        std::to_string(sample.fields[i].startColumn) + " | »"),
              std::string::npos)
        << headers[i];
  const auto parsed = parseProfile(text, "NEU.ERE", headers);
  EXPECT_FALSE(parsed.profile);
  ASSERT_FALSE(parsed.problems.empty());
  for (const auto& problem : parsed.problems) EXPECT_NE(problem.find(" ohne Feld oder festen Wert"), std::string::npos) << problem;
  EXPECT_NE(parsed.problems[0].find(": BT-1 ohne Feld oder festen Wert"), std::string::npos) << parsed.problems[0];
}

}  // namespace
}  // namespace einvoice

/*
 * Keeps the FORM.CON stored under dist in step with the code that generates it, and checks that a
 * machine starting from that file gets usable values. The first test compares it byte for byte
 * with freshly written defaults; the parameterised one loads it for both display kinds and looks
 * at printer codes and colours.
 */
#include "frame/default_configuration.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/configuration.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

std::filesystem::path shippedConfiguration() {
  // Three steps up from this source file lead to the project root, so the test needs the source
  // tree in place when it runs.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "dist" / "FORM.CON";
}

TEST(DefaultConfiguration, ShippedFileIsWhatTheWritersProduce) {
  TestMachine m;
  ASSERT_TRUE(frame::writeDefaultConfiguration(*m.state));
  const auto shipped = testing_support::readWholeFile(shippedConfiguration());
  // 200 bytes of profile and two colour records of 10 bytes.
  ASSERT_EQ(shipped.size(), 220u) << shippedConfiguration();
  EXPECT_EQ(m.readFile(m.dir() / "FORM.CON"), shipped) << "dist/FORM.CON is out of date: run make_form_con dist";
}

std::vector<int> sentBytes(const frame::ControlSequence& sequence) {
  std::vector<int> bytes;
  for (const auto& field : sequence.fields) bytes.push_back(frame::codeValue(field));
  return bytes;
}

class ShippedConfiguration : public ::testing::TestWithParam<int> {};

TEST_P(ShippedConfiguration, StartsWithEpsonCodesAndReadableColours) {
  TestMachine m(GetParam());
  m.writeFile(m.dir() / "FORM.CON", testing_support::readWholeFile(shippedConfiguration()));
  auto& state = *m.state;
  state.displayKind = GetParam();
  frame::loadColourScheme(state);
  frame::loadPrinterProfile(state);

  const auto& p = state.printerProfile;
  EXPECT_EQ(p.printerType, "009");
  EXPECT_EQ(sentBytes(p.boldOn), (std::vector<int>{27, 69}));
  EXPECT_EQ(sentBytes(p.underlineOn), (std::vector<int>{27, 45, 1}));
  // The second field is not needed for this code and still counts as 0.
  EXPECT_EQ(sentBytes(p.formFeed), (std::vector<int>{12, 0}));
  EXPECT_EQ(sentBytes(p.nlqOn), (std::vector<int>{27, 120, 1}));
  EXPECT_EQ(sentBytes(p.pageLength), (std::vector<int>{27, 67, 0, 12}));
  EXPECT_EQ(sentBytes(p.leftMargin), (std::vector<int>{27, 108}));
  EXPECT_EQ(sentBytes(p.userCode1), (std::vector<int>{0, 0, 0}));

  const auto& c = state.colours;
  EXPECT_EQ(c, frame::defaultColours(GetParam()));
  // These hold independently of the comparison above, which would also pass if the defaults and
  // the file both turned unreadable.
  EXPECT_NE(c.formText, c.background);
  EXPECT_NE(c.headerText, c.background);
  EXPECT_NE(c.frameColour, c.background);
  EXPECT_NE(c.keyBarText, c.keyBarBackground);
}

INSTANTIATE_TEST_SUITE_P(DisplayKinds, ShippedConfiguration, ::testing::Values(2, 3));

}  // namespace

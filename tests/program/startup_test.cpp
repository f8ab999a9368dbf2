/*
 * Checks that startUp takes the display kind from the console and loads colours and printer
 * profile from the configuration file, or leaves both at their initial values without one.
 */
#include "program/startup.h"

#include <gtest/gtest.h>

#include "frame/configuration.h"
#include "frame/default_configuration.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

TEST(StartUp, MissingFormConLeavesEverythingAtItsInitialValue) {
  TestMachine m;
  auto& state = *m.state;
  program::startUp(state);
  EXPECT_EQ(state.colours, frame::ColourScheme{});
  EXPECT_TRUE(state.printerProfile.printerType.empty());
  // Each layout entry holds a pointer to a profile member, so this loop covers the sequences
  // without naming them.
  for (const auto& entry : frame::profileLayout()) EXPECT_TRUE((state.printerProfile.*entry.sequence).fields.empty());
  EXPECT_EQ(m.row(25), std::string(80, ' '));  // nothing to report, the run goes on
}

class StartUpOnDisplay : public ::testing::TestWithParam<int> {};

// The colour record read is the one of the console's display kind.
TEST_P(StartUpOnDisplay, TakesTheDisplayKindFromTheConsoleAndLoadsFormCon) {
  TestMachine m(GetParam());
  auto& state = *m.state;
  ASSERT_TRUE(frame::writeDefaultConfiguration(state));
  // Wiped after the file is written, so the values checked below can only come from startUp.
  state.displayKind = 0;
  state.colours = {};
  state.printerProfile = {};
  program::startUp(state);
  EXPECT_EQ(state.displayKind, GetParam());
  EXPECT_EQ(state.colours, frame::defaultColours(GetParam()));
  EXPECT_EQ(state.printerProfile.printerType, "009");
}

INSTANTIATE_TEST_SUITE_P(DisplayKinds, StartUpOnDisplay, ::testing::Values(2, 3));

}  // namespace

#pragma once
// A test that needs a service of the machine (a private cupsd, tmux) skips
// itself where the service is missing, except under CI=true: there the
// missing service fails the run, so that a CI machine without it cannot
// pass by skipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace testing_support {

inline bool underContinuousIntegration() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace testing_support

// Ends the test: skipped, or failed under CI=true, with why.
// Given braces of its own where it follows an "if".
#define SKIP_FOR_MISSING_SERVICE(why)                              \
  if (::testing_support::underContinuousIntegration())             \
    GTEST_FAIL() << "needed under CI=true, but missing: " << (why); \
  else                                                             \
    GTEST_SKIP() << (why)

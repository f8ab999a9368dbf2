#include "platform/installation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using testing_support::writeWholeFile;

// A program finds its checksum beside it (a build, a copy on a drive) or,
// installed, in lib/belegix/ of its prefix; the one beside it counts first.
TEST(ProgramCheck, FindsTheChecksumBesideTheProgramOrInItsInstallation) {
  testing_support::TempDirectory root;
  const fs::path program = root.path() / "bin" / "belegix";
  fs::create_directories(program.parent_path());
  fs::create_directories(root.path() / "lib" / "belegix");
  writeWholeFile(program, "program bytes");
  const std::string sum = platform::fileChecksum(program);
  ASSERT_EQ(sum.size(), 16u);

  EXPECT_EQ(platform::checksumFileOf(program), fs::path());
  EXPECT_TRUE(platform::programFileUnchanged(program)) << "no checksum file: nothing to compare";

  const fs::path installed = root.path() / "lib" / "belegix" / "belegix.chk";
  writeWholeFile(installed, sum + "\n");
  EXPECT_EQ(platform::checksumFileOf(program), installed);
  EXPECT_TRUE(platform::programFileUnchanged(program));
  writeWholeFile(program, "program bytes, changed");
  EXPECT_FALSE(platform::programFileUnchanged(program));

  const fs::path beside = root.path() / "bin" / "belegix.chk";
  writeWholeFile(beside, platform::fileChecksum(program) + "\n");
  EXPECT_EQ(platform::checksumFileOf(program), beside);
  EXPECT_TRUE(platform::programFileUnchanged(program));
}

}  // namespace

/*
 * Reads the printer profile twice through the same file system, first without and then with a
 * form.con in its home directory, so built-in and stored values can be compared.
 */
#include "printing/printer_commands.h"

#include <gtest/gtest.h>

#include "platform/posix_file_system.h"
#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace {

TEST(LauncherProfile, IsTheFormConOfItsDirectoryElseTheNinePinValues) {
  testing_support::TempDirectory root;
  platform::PosixFileSystem files(root.path() / "home", testing_support::makeDrives(root.path()));
  const auto fallback = printing::configuredProfile(files);
  std::string record(200, ' ');
  record.replace(196, 3, "TRD");
  // Fields are two digits wide here: "2787" gives "27" and then "87".
  record.replace(47, 4, "2787");
  testing_support::writeWholeFile(root.path() / "home" / "form.con", record);
  const auto stored = printing::configuredProfile(files);
  EXPECT_EQ(fallback.printerType, "009");
  EXPECT_EQ(fallback.pica.fields.at(0), "27");
  EXPECT_EQ(stored.printerType, "TRD");
  EXPECT_EQ(stored.boldOn.fields.at(1), "87");
}

}  // namespace

// belegix-daten with input and targets a careless or hostile command line
// gives it: the real program over a copy of the distribution disk.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dist_home.h"
#include "support/drive_files.h"

namespace {

namespace fs = std::filesystem;
using records_tool_test::Home;

std::map<std::string, std::string> filesIn(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = testing_support::readWholeFile(entry.path());
  return files;
}

// The home is drive A here: its form directory, the forms' files, the lock
// file, FORM.CON and the work files are all the program's.
TEST(HostileInput, AnExportNeverWritesOverAFileOfTheProgramOrTheDrive) {
  Home demo;
  testing_support::writeWholeFile(demo.home / "BELEGIX.LCK", "");
  testing_support::writeWholeFile(demo.home / "Blatt.tmp", "template");
  testing_support::writeWholeFile(demo.home / "rechn1.png", "scan");
  fs::create_directories(demo.root.path() / "elsewhere");
  fs::create_hard_link(demo.home / "RECHN1.DAT", demo.root.path() / "elsewhere" / "linked.csv");
  fs::create_symlink(demo.home / "FORMNAM.DAT", demo.root.path() / "elsewhere" / "pointing.csv");
  fs::create_directory_symlink(demo.home, demo.root.path() / "sameplace");
  const auto before = filesIn(demo.home);
  const auto outside = filesIn(demo.root.path() / "elsewhere");
  for (const std::string target :
       {"FORMNAM.DAT", "formnam.dat", "FormNam.$$$", "RECHN1.PCH", "rechn1.pch", "Rechn1.TXT", "RECHN1.ERE",
        "rechn1.DA$", "RECHN1.PC$", "rechn1.$$$", "BEISP2.NEU", "RECHN1.PNG", "BELEGIX.LCK", "form.con",
        "BLATT.TMP", "Feld.tmp", "./sub/../FORMNAM.DAT", "../elsewhere/linked.csv", "../elsewhere/pointing.csv",
        "../sameplace/beisp2.dat"}) {
    if (target.starts_with("./sub")) fs::create_directories(demo.home / "sub");
    const auto run = demo.daten("export 1 '" + target + "'");
    EXPECT_EQ(run.status, 1) << target;
    EXPECT_NE(run.err.find(target + ": eine Datei des Programms oder des Laufwerks A: wird nicht überschrieben"),
              std::string::npos)
        << target << ": " << run.err;
    EXPECT_EQ(filesIn(demo.home), before) << target;
    EXPECT_EQ(filesIn(demo.root.path() / "elsewhere"), outside) << target;
  }
  // Names that only look alike are the user's.
  for (const std::string target : {"FORMNAM.DAT.csv", "rechn1.csv", "sub/FORMNAM.DAT"}) {
    const auto run = demo.daten("export 1 '" + target + "'");
    EXPECT_EQ(run.status, 0) << target << ": " << run.err;
    EXPECT_EQ(testing_support::readWholeFile(demo.home / target).substr(0, 10), "Datensatz,") << target;
  }
}

TEST(HostileInput, ADashIsStandardOutputForExportAndStandardInputForImport) {
  Home demo;
  testing_support::writeWholeFile(demo.root.path() / "rows.csv", "Datensatz,Name\nMeier,Meier\n");
  const auto imported = demo.daten("import Beispiel - <../rows.csv");
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_FALSE(fs::exists(demo.home / "-"));
  const auto exported = demo.daten("export Beispiel -");
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("\r\nMeier,Meier,"), std::string::npos) << exported.out;
  EXPECT_FALSE(fs::exists(demo.home / "-"));
}

}  // namespace

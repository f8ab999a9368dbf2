// belegix-daten with input and targets a careless or hostile command line
// gives it: the real program over a copy of the distribution disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dist_home.h"
#include "support/drive_files.h"

namespace {

namespace fs = std::filesystem;
using records_tool_test::Home;

// Each file's name, length and a hash of its bytes: short to show.
std::map<std::string, std::pair<std::size_t, std::size_t>> filesIn(const fs::path& directory) {
  std::map<std::string, std::pair<std::size_t, std::size_t>> files;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.is_regular_file()) {
      const std::string bytes = testing_support::readWholeFile(entry.path());
      files[entry.path().filename().string()] = {bytes.size(), std::hash<std::string>()(bytes)};
    }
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

// The import reads its CSV before it locks the drive: while a FIFO's writer
// is slow, another user's import goes through at once.
TEST(HostileInput, AnImportReadingASlowFifoKeepsNoOtherUserWaiting) {
  Home demo;
  const fs::path fifo = demo.root.path() / "rows.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  testing_support::writeWholeFile(demo.root.path() / "other.csv", "Datensatz,Name\r\nSchulz,Schulz\r\n");
  const pid_t slow = ::fork();
  ASSERT_GE(slow, 0);
  if (slow == 0) {
    const int nowhere = ::open("/dev/null", O_WRONLY);
    if (nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0 || ::dup2(nowhere, STDERR_FILENO) < 0 ||
        ::chdir(demo.home.c_str()) != 0)
      ::_exit(97);
    ::unsetenv("BELEGIX_DRIVE_A");
    ::execl(DATEN_BINARY, DATEN_BINARY, "import", "Beispiel", fifo.c_str(), static_cast<char*>(nullptr));
    ::_exit(96);
  }
  // Open for writing: from now on the slow import is reading.
  const int writer = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  const std::string head = "Datensatz,Name\r\nMeier,Meier\r\n";
  ASSERT_EQ(::write(writer, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  const auto other = demo.daten("import Beispiel ../other.csv");
  EXPECT_EQ(other.status, 0) << other.err;
  ::close(writer);
  int raw = 0;
  ASSERT_EQ(::waitpid(slow, &raw, 0), slow);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
  const auto exported = demo.daten("export Beispiel");
  EXPECT_NE(exported.out.find("\r\nSchulz,Schulz,"), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find("\r\nMeier,Meier,"), std::string::npos) << exported.out;
}

// Endless or huge input is refused as soon as a limit is passed, with
// its line, and standard input is copied under TMPDIR, never onto the
// drive.
TEST(HostileInput, EndlessInputIsRefusedAtItsLineAndStandardInputIsCopiedUnderTmpdir) {
  Home demo;
  ASSERT_EQ(demo.daten("list").status, 0);  // the lock file is there from now on
  const auto before = filesIn(demo.home);
  const auto zero = demo.daten("import Beispiel /dev/zero");
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err, "belegix-daten: /dev/zero:1:1: keine Textdatei in UTF-8 (ungültiges Byte)\n");
  const auto endless = demo.daten("import Beispiel -", "", "yes x | tr -d '\\n'");
  EXPECT_EQ(endless.status, 1);
  EXPECT_EQ(endless.err, "belegix-daten: -:1: die Zeile ist länger als 1 MiB\n");
  EXPECT_EQ(filesIn(demo.home), before);

  testing_support::writeWholeFile(demo.root.path() / "rows.csv", "Datensatz,Name\nMeier,Meier\n");
  const auto nowhere = demo.daten("import Beispiel -", "TMPDIR=/nonexistent", "cat ../rows.csv");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("-: keine temporäre Datei"), std::string::npos) << nowhere.err;
  EXPECT_EQ(filesIn(demo.home), before);
  fs::create_directories(demo.root.path() / "tmp");
  const auto piped = demo.daten("import Beispiel -", "TMPDIR=../tmp", "cat ../rows.csv");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(fs::is_empty(demo.root.path() / "tmp")) << "the copy has no name";

  // Found to be no UTF-8 in its first row: the rest of the stream is
  // copied too, and the whole is read again as Windows-1252.
  std::string rows = "Datensatz;Name\r\nM\xFCller;M\xFCller\r\n";
  for (int i = 0; i < 20000; ++i) rows += "P" + std::to_string(i) + ";Person " + std::to_string(i) + "\r\n";
  testing_support::writeWholeFile(demo.root.path() / "w1252.csv", rows);
  const auto windows = demo.daten("import Beispiel -", "", "cat ../w1252.csv");
  EXPECT_EQ(windows.status, 0) << windows.err;
  EXPECT_EQ(windows.err, "belegix-daten: -: Datei als Windows-1252 gelesen\n");
  const auto exported = demo.daten("export Beispiel");
  EXPECT_NE(exported.out.find("\r\nMüller,Müller,"), std::string::npos);
  EXPECT_NE(exported.out.find("\r\nP19999,Person 19999,"), std::string::npos);
}

}  // namespace

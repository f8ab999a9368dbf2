// The texts and the batch file shipped on the distribution disk (dist/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "launcher/launcher.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readWholeFile;
using testing_support::DiskTestMachine;

TEST(DistributionDisk, ManualAndCatalogueAreNinePagesOfPrintableCrLfText) {
  for (const char* name : {"Anleitg", "KATALOG"}) {
    const std::string text = readWholeFile(fs::path(DIST_DIRECTORY) / (std::string(name) + ".txt"));
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 8) << name;  // between nine pages
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      // Every byte survives the printing: text, CR LF pairs and form feeds only.
      if (byte == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << name << " at " << i;
        EXPECT_LE(i - lineStart, 80u) << name << " line ending at " << i;
        lineStart = i + 2;
      } else if (byte == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << " at " << i;
      } else if (byte == '\f') {
        lineStart = i + 1;
      } else {
        ASSERT_GE(byte, 32) << name << " at " << i;
      }
    }
    // Printed, the manual keeps its bytes and gets one line end after each form feed.
    DiskTestMachine m;
    m.writeFile(m.dir() / (std::string(name) + ".txt"), text);
    launcher::LauncherState state{m.console, m.dos, m.printer, m.root.path()};
    launcher::printTextFile(state, name);
    std::string expected;
    for (char c : text) expected += c == '\f' ? std::string("\f\r\n") : std::string(1, c);
    EXPECT_EQ(m.printed(), expected) << name;
  }
}

TEST(DistributionDisk, TheBatchFileStartsTheProgramInItsDirectory) {
  const std::string batch = readWholeFile(fs::path(DIST_DIRECTORY) / "BATCH");
  EXPECT_NE(batch.find("CD \\FORMHD\r\nBELEGIX\r\n"), std::string::npos) << batch;
  for (const char* name :
       {"FORM.CON", "FORMNAM.DAT", "RECHN1.DAT", "RECHN1.TXT", "RECHN1.ERE", "BEISP2.DAT", "BEISP2.TXT"})
    EXPECT_TRUE(fs::exists(fs::path(DIST_DIRECTORY) / name)) << name;
}

}  // namespace

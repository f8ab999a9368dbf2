/*
 * Checks reading a file in pieces, replacing one as a whole and spooling bytes to be read back
 * later. Each test works in its own temporary directory and compares what comes back with a
 * generated byte pattern, so lost, repeated or shifted pieces show up. Failures are expected as
 * errno values, with 0 for success. The directory is also listed to prove that no temporary files
 * are left beside the result.
 */
#include "platform/output_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/drive_files.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// The multiple of 7 alone would repeat every 256 bytes. Adding i / 251 shifts it: byte 0 is 0,
// while byte 256 is 1792 + 1, which is 1 after the cast. A piece put back 256 bytes off is
// therefore noticed.
std::vector<std::uint8_t> counting(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// Sorted because a directory iterator promises no order.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileReader, GivesTheWholeFileInBoundedPiecesAndTellsWhyNot) {
  testing_support::TempDirectory dir;
  const auto bytes = counting(200'000);
  ASSERT_EQ(platform::replaceFile((dir.path() / "in").string(), bytes), 0);
  platform::FileReader reader((dir.path() / "in").string());
  std::vector<std::uint8_t> read;
  // An empty piece ends the loop after the last byte as well as after a failure, so error() has to
  // be asked afterwards to tell them apart.
  for (auto piece = reader.next(); !piece.empty(); piece = reader.next()) {
    EXPECT_LE(piece.size(), 65536u);
    read.insert(read.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(reader.error(), 0);
  EXPECT_EQ(read, bytes);

  EXPECT_EQ(platform::FileReader((dir.path() / "missing").string()).error(), ENOENT);
  platform::FileReader folder(dir.path().string());
  EXPECT_EQ(folder.error(), EISDIR);
  EXPECT_TRUE(folder.next().empty());
}

TEST(ReplacementFile, ReplacesOnlyOnCommitAndLeavesNoTemporaryFile) {
  testing_support::TempDirectory dir;
  const auto path = dir.path() / "out.pdf";
  testing_support::writeWholeFile(path, "old");
  const auto bytes = counting(150'000);
  {
    platform::ReplacementFile file(path.string());
    for (std::size_t at = 0; at < bytes.size(); at += 1000)
      ASSERT_TRUE(file.write(std::span(bytes).subspan(at, std::min<std::size_t>(1000, bytes.size() - at))));
    // All 150,000 bytes are written by now, yet the path must still show the old file.
    EXPECT_EQ(testing_support::readWholeFile(path), "old");
  }
  // Given up without a commit: the old file stays, nothing beside it.
  EXPECT_EQ(testing_support::readWholeFile(path), "old");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.pdf"});

  platform::ReplacementFile file(path.string());
  ASSERT_TRUE(file.write(std::span(bytes).first(10)));
  ASSERT_TRUE(file.write(std::span(bytes).subspan(10)));
  ASSERT_EQ(file.commit(), 0);
  EXPECT_EQ(platform::readWholeFile(path.string()).bytes, bytes);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.pdf"});

  // The failure shows at the first write, and commit still reports its cause.
  platform::ReplacementFile nowhere((dir.path() / "missing" / "out.pdf").string());
  EXPECT_FALSE(nowhere.write(bytes));
  EXPECT_EQ(nowhere.commit(), ENOENT);
}

TEST(SpoolFile, ReadsBackAnyStretchOfWhatWasAppended) {
  testing_support::TempDirectory dir;
  // Set before the spool is made, so that the check for an empty directory below looks where the
  // spool was told to go.
  ASSERT_EQ(::setenv("TMPDIR", dir.path().c_str(), 1), 0);
  const auto bytes = counting(300'000);
  platform::SpoolFile spool;
  ASSERT_EQ(spool.error(), 0);
  // Small pieces and one larger than a buffer, as a drawing writes them.
  ASSERT_TRUE(spool.append(std::span(bytes).first(5)));
  ASSERT_TRUE(spool.append(std::span(bytes).subspan(5, 100'000)));
  // The remaining 199,995 bytes make 200 pieces of 999 and a last one of 195, which is why the
  // length is capped.
  for (std::size_t at = 100'005; at < bytes.size(); at += 999)
    ASSERT_TRUE(spool.append(std::span(bytes).subspan(at, std::min<std::size_t>(999, bytes.size() - at))));
  EXPECT_EQ(spool.size(), bytes.size());
  // The spool has no name: the temporary directory stays empty.
  EXPECT_TRUE(namesIn(dir.path()).empty());
  // The last stretch begins inside the large piece and ends at 205,530 among the small ones, so it
  // crosses many appends.
  for (const auto& [from, length] : {std::pair<std::size_t, std::size_t>{0, 300'000}, {70'000, 1}, {65'530, 140'000}}) {
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(spool.readBack(from, length, [&read](std::span<const std::uint8_t> piece) {
      read.insert(read.end(), piece.begin(), piece.end());
      return true;
    }));
    EXPECT_EQ(read, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                              bytes.begin() + static_cast<std::ptrdiff_t>(from + length)));
  }
  // The stretch would end at 300,001, one byte past what was appended.
  EXPECT_FALSE(spool.readBack(299'999, 2, [](auto) { return true; }));
  // A receiver that returns false makes the whole call fail.
  EXPECT_FALSE(spool.readBack(0, 10, [](auto) { return false; }));

  // A temporary directory that does not exist must not stop the spool from working.
  ASSERT_EQ(::setenv("TMPDIR", (dir.path() / "missing").c_str(), 1), 0);
  platform::SpoolFile elsewhere;
  EXPECT_EQ(elsewhere.error(), 0);
  EXPECT_TRUE(elsewhere.append(bytes));
  ::unsetenv("TMPDIR");
}

}  // namespace

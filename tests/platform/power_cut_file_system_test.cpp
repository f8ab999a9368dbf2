/*
 * Runs short series of file operations through PowerCutFileSystem, cuts the power and looks at
 * what is left in the memory file system below it. Each case starts with one file, A:ALT.DAT
 * holding "alt", and names the contents expected for it and for A:NEU.DAT. After the first cut the
 * same objects are used again to show that work can continue and a second cut starts from what the
 * first one left.
 */
#include "platform/power_cut_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace platform {
namespace {

// A view of the caller's text, which must outlive the call.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What a power cut leaves of each step: only the bytes of flushed files
// under names whose directory was flushed.
TEST(PowerCut, OnlyWhatWasFlushedIsLeft) {
  const struct {
    const char* what;
    std::function<void(PowerCutFileSystem&)> steps;
    std::optional<std::string> old;  // A:ALT.DAT after the cut
    // In both fields nullopt means that the name is gone or never reached the disk, while "" means
    // a name without its bytes, as when only the directory was flushed. The rename over ALT.DAT is
    // expected to leave "neu" there without any flush.
    std::optional<std::string> made;  // A:NEU.DAT after the cut
  } cases[] = {
      {"nothing flushed", [](PowerCutFileSystem& d) {
         (void)d.writeAt("A:ALT.DAT", 0, bytes("neu"));
         (void)d.writeAt("A:NEU.DAT", 0, bytes("neu"));
       }, "alt", std::nullopt},
      {"bytes flushed", [](PowerCutFileSystem& d) {
         (void)d.writeAt("A:ALT.DAT", 0, bytes("neu"));
         (void)d.flush("A:ALT.DAT");
         (void)d.writeAt("A:NEU.DAT", 0, bytes("neu"));
         (void)d.flush("A:NEU.DAT");  // its name is not on the disk yet
       }, "neu", std::nullopt},
      {"name flushed before the bytes", [](PowerCutFileSystem& d) {
         (void)d.writeAt("A:NEU.DAT", 0, bytes("neu"));
         (void)d.flushDirectory("A:NEU.DAT");
         (void)d.writeAt("A:NEU.DAT", 3, bytes("!"));
       }, "alt", ""},
      {"bytes and name", [](PowerCutFileSystem& d) {
         (void)d.writeAt("A:NEU.DAT", 0, bytes("neu"));
         (void)d.flush("A:NEU.DAT");
         (void)d.flushDirectory("A:NEU.DAT");
         (void)d.writeAt("A:NEU.DAT", 0, bytes("N"));  // after the flush
       }, "alt", "neu"},
      {"renamed over", [](PowerCutFileSystem& d) {
         (void)d.writeAt("A:NEU.DAT", 0, bytes("neu"));
         (void)d.rename("A:NEU.DAT", "A:ALT.DAT");
       }, "neu", std::nullopt},
      {"removed", [](PowerCutFileSystem& d) { (void)d.remove("A:ALT.DAT"); }, "alt", std::nullopt},
      {"removed and flushed", [](PowerCutFileSystem& d) {
         (void)d.remove("A:ALT.DAT");
         (void)d.flushDirectory("A:ALT.DAT");
       }, std::nullopt, std::nullopt},
      {"removed by pattern, made anew", [](PowerCutFileSystem& d) {
         (void)d.removeMatching("A:*.DAT");
         (void)d.writeAt("A:ALT.DAT", 0, bytes("anders"));
         (void)d.flush("A:ALT.DAT");
       }, "alt", std::nullopt},
  };
  for (const auto& c : cases) {
    MemoryFileSystem memory;
    // Put straight into the memory below, before the wrapper exists, so the file counts as being
    // on the disk from the start.
    memory.put(memory.driveDirectory('A') / "ALT.DAT", "alt");
    PowerCutFileSystem disk(memory);
    c.steps(disk);
    disk.cutPower();
    EXPECT_EQ(memory.contents(memory.driveDirectory('A') / "ALT.DAT"), c.old) << c.what;
    EXPECT_EQ(memory.contents(memory.driveDirectory('A') / "NEU.DAT"), c.made) << c.what;
    // The program goes on over what is left, and the next cut keeps it.
    (void)disk.writeAt("A:SPAETER.DAT", 0, bytes("x"));
    // Neither the bytes nor the name were flushed, so this file must vanish, while ALT.DAT stays
    // as the first cut left it.
    disk.cutPower();
    EXPECT_FALSE(memory.isFile(memory.driveDirectory('A') / "SPAETER.DAT")) << c.what;
    EXPECT_EQ(memory.contents(memory.driveDirectory('A') / "ALT.DAT"), c.old) << c.what;
  }
}

}  // namespace
}  // namespace platform

/*
 * Changes the printer adaptation through the menus and compares the saved FORM.CON with its bytes
 * from before. The expected file is the old one with two spots replaced, so a change anywhere else
 * fails the test as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "new_form_steps.h"
#include "support/temp_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::readFile;
using e2e::TmuxSession;
using testing_support::TempDirectory;

// Puts all presses into one string for a single keys call, each name led by a space: 2 gives "
// Enter Enter".
std::string enters(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += " Enter";
  return keys;
}

// Item "9.", "1": a 24-pin printer with one code changed, saved. Only the
// printer type and that code change in FORM.CON; the colours behind the
// profile stay as they were.
TEST(PrinterAdaptationEndToEnd, SavedAdaptationChangesOnlyTheProfileRecord) {
  TempDirectory home;
  fs::copy_file(fs::path(DIST_DIRECTORY) / "FORM.CON", home.path() / "FORM.CON");
  const std::string before = readFile(home.path() / "FORM.CON");
  // The replacements below reach up to offset 198; past the end of a shorter file replace would
  // throw.
  ASSERT_GE(before.size(), 220u);
  TmuxSession session(BELEGIX_BINARY, home.path(), "");
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));

  session.literal("9");
  ASSERT_TRUE(session.waitForText(25, "1.Druckertreiber ändern"));
  session.literal("1");
  ASSERT_TRUE(session.waitForText(25, "Welche Druckerart betreiben Sie ?"));
  session.literal("2");
  ASSERT_TRUE(session.waitForText(7, "Fettschrift EIN :"));
  session.literal("28");  // over the first code of bold on
  session.keys(enters(25));
  ASSERT_TRUE(session.waitForText(25, "Alle Angaben richtig ?   j/n")) << session.row(25);
  session.literal("j");
  ASSERT_TRUE(session.waitForText(3, "PICA :"));
  session.keys(enters(40));
  ASSERT_TRUE(session.waitForText(16, "Zeilenanstand n/180\"   :")) << session.row(16);
  ASSERT_TRUE(session.waitForText(25, "Alle Angaben richtig ?  j/n")) << session.row(25);
  session.literal("j");
  ASSERT_TRUE(session.waitForText(25, "Druckereinstellungen sichern ?   j/n"));
  session.literal("j");
  ASSERT_TRUE(session.waitForText(25, "Druckeranpassung gesichert !"));
  // The file is read only once the menu is back, after the message that it was saved.
  ASSERT_TRUE(session.waitForText(13, "Startmenü :"));

  std::string expected = before;
  // Both replacements keep the length, so the bytes behind them stay at their offsets.
  expected.replace(47, 2, "28");
  expected.replace(196, 3, "024");
  EXPECT_EQ(readFile(home.path() / "FORM.CON"), expected);
  session.literal("0");
  ASSERT_TRUE(session.waitFor([&] { return session.ended(); }));
  EXPECT_EQ(session.exitStatus(), 0);
}

}  // namespace

#pragma once
// Steps shared by the end-to-end runs of start-menu item "2.".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tmux_session.h"

namespace e2e {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// From the start menu through the form dialog of a new form on drive A, up
// to its final question "Alle Angaben richtig ?", which is left unanswered.
inline ::testing::AssertionResult answerNewFormDialog(TmuxSession& session, const std::string& name,
                                                      const std::string& pageCount, const std::string& formKind) {
  session.keys("2");
  if (!session.waitForText(8, "Formularname :")) return ::testing::AssertionFailure() << session.row(8);
  session.literal(name);
  session.keys("Enter");
  if (!session.waitForText(25, "Auf dem angegebenen Diskettenlaufwerk"))
    return ::testing::AssertionFailure() << session.row(25);
  session.literal("a");
  session.keys("Enter");
  session.literal(pageCount);
  session.keys("Enter");
  if (!session.waitForText(22, "1 oder 2 eingeben :")) return ::testing::AssertionFailure() << session.row(22);
  session.literal(formKind);
  session.keys("Enter");
  if (!session.waitForText(25, "Alle Angaben richtig ?")) return ::testing::AssertionFailure() << session.row(25);
  return ::testing::AssertionSuccess();
}

// A new one-page pre-printed form with the proposed printer settings, up to
// the raster question, answered "j": the raster is printed next.
inline ::testing::AssertionResult printRasterOfNewForm(TmuxSession& session, const std::string& name) {
  if (auto dialog = answerNewFormDialog(session, name, "1", "1"); !dialog) return dialog;
  session.literal("j");
  if (!session.waitForText(1, "D R U C K E R E I N S T E L L U N G E N"))
    return ::testing::AssertionFailure() << session.row(1);
  for (int answer = 0; answer < 9; ++answer) session.keys("Enter");
  if (!session.waitForText(25, "Alle Angaben richtig ?")) return ::testing::AssertionFailure() << session.row(25);
  session.literal("j");
  if (!session.waitForText(25, "Raster zur Ermittlung der Druckstellen ausdrucken ?"))
    return ::testing::AssertionFailure() << session.row(25);
  session.literal("j");
  return ::testing::AssertionSuccess();
}

// A home with the shipped FORM.CON and a drive A with the shipped form
// directory and sample forms.
inline void copyDistribution(const std::filesystem::path& home, const std::filesystem::path& driveA) {
  const std::filesystem::path dist(DIST_DIRECTORY);
  std::filesystem::copy_file(dist / "FORM.CON", home / "FORM.CON");
  for (const char* name : {"FORMNAM.DAT", "RECHN1.DAT", "RECHN1.TXT", "BEISP2.DAT", "BEISP2.TXT"})
    std::filesystem::copy_file(dist / name, driveA / name);
}

// A start-menu item that chooses a form ("1", "3", "4", "5") on drive A:
// the form of this list number is chosen and starts loading.
inline ::testing::AssertionResult chooseForm(TmuxSession& session, const std::string& item, const std::string& number) {
  session.literal(item);
  if (!session.waitForText(25, "In welchem Disk-Laufwerk")) return ::testing::AssertionFailure() << session.row(25);
  session.literal("a");
  if (!session.waitForText(25, "Nr. des zu ladenden Formulares eingeben"))
    return ::testing::AssertionFailure() << session.row(25);
  session.literal(number);
  session.keys("Enter");
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult chooseFormToFill(TmuxSession& session, const std::string& number) {
  return chooseForm(session, "1", number);
}

}  // namespace e2e

#pragma once
// Steps shared by the end-to-end runs of start-menu item "1.".
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tmux_session.h"

namespace e2e {

// A key right after ESC would arrive as Alt+key.
inline void pauseAfterEscape() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

// ESC in the fill-in answered with "j": back to the start menu.
inline ::testing::AssertionResult leaveFillIn(TmuxSession& session) {
  session.keys("Escape");
  if (!session.waitForText(25, "wirklich abbrechen ? mit j/n bestätigen"))
    return ::testing::AssertionFailure() << session.row(25);
  pauseAfterEscape();
  session.literal("j");
  if (!session.waitForText(13, "Startmenü :")) return ::testing::AssertionFailure() << session.row(13);
  return ::testing::AssertionSuccess();
}

// At the end-of-form menu: saves the entries as a new record of that name,
// then leaves the fill-in for the start menu.
inline ::testing::AssertionResult saveRecordAndLeave(TmuxSession& session, const std::string& name) {
  session.literal("2");
  if (!session.waitForText(23, "Unter welchem Namen")) return ::testing::AssertionFailure() << session.row(23);
  session.literal(name);
  session.keys("Enter");
  if (!session.waitForText(23, "SPACE:")) return ::testing::AssertionFailure() << session.row(23);
  return leaveFillIn(session);
}

}  // namespace e2e

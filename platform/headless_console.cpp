/*
 * Plays a queue of key and idle steps to the program and records what happens. type, press and
 * idle append to script_; waitKey and pollKey take from its front, while pauses only advance a
 * virtual clock.
 */
#include "platform/headless_console.h"

#include <sstream>

#include "platform/cp437.h"

namespace platform {

HeadlessConsole& HeadlessConsole::type(std::string_view utf8Text) {
  for (char c : toCp437(utf8Text)) script_.push_back(Step{false, Key::character(static_cast<std::uint8_t>(c))});
  return *this;
}

HeadlessConsole& HeadlessConsole::press(Key key) {
  script_.push_back(Step{false, key});
  return *this;
}

HeadlessConsole& HeadlessConsole::idle(int polls) {
  for (int i = 0; i < polls; ++i) script_.push_back(Step{true, {}});
  return *this;
}

Key HeadlessConsole::waitKey() {
  // Recorded before the script is examined, so the screen is kept even when ScriptExhausted
  // follows. The hook may still append keys for this very wait.
  screensAtKeys_.push_back(screen());
  if (keyWaitHook_) keyWaitHook_();
  while (!script_.empty() && script_.front().idle) script_.pop_front();
  if (script_.empty()) throw ScriptExhausted();
  Key key = script_.front().key;
  script_.pop_front();
  events_.push_back("key");
  return key;
}

// Each idle step answers one poll: after idle(2) and a key, the third poll returns the key. An
// empty script means no key, not an exception.
std::optional<Key> HeadlessConsole::pollKey() {
  if (script_.empty()) return std::nullopt;
  Step step = script_.front();
  script_.pop_front();
  if (step.idle) return std::nullopt;
  events_.push_back("key");
  return step.key;
}

void HeadlessConsole::pauseTicks(int ticks) {
  screensAtPauses_.push_back(screen());
  events_.push_back("ticks " + std::to_string(ticks));
  virtualSeconds_ += ticks / kTicksPerSecond;
}

void HeadlessConsole::pauseSeconds(double seconds) {
  screensAtPauses_.push_back(screen());
  // The stream writes 2.0 as "2", where std::to_string would give "2.000000".
  std::ostringstream text;
  text << "seconds " << seconds;
  events_.push_back(text.str());
  virtualSeconds_ += seconds;
}

std::string HeadlessConsole::snapshot() const {
  std::string text;
  for (int row = 1; row <= Screen::rows; ++row) {
    text += screen().rowText(row);
    if (row < Screen::rows) text += '\n';
  }
  return text;
}

}  // namespace platform

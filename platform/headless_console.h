#pragma once
// A console for tests: keys come from a script, pauses cost no time but are
// recorded, and the screen can be read at every key wait.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {

// Thrown when the program waits for a key that the script does not have.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script ran out") {}
};

class HeadlessConsole final : public Console {
 public:
  explicit HeadlessConsole(int displayKind = 2) : displayKind_(displayKind) {}

  // Script: characters (UTF-8 text is typed as CP437) and extended keys.
  HeadlessConsole& type(std::string_view utf8Text);
  HeadlessConsole& press(Key key);
  HeadlessConsole& pressScan(std::uint8_t scan) { return press(Key::scan(scan)); }
  HeadlessConsole& pressChar(std::uint8_t code) { return press(Key::character(code)); }
  // The next n polls that do not wait find no key.
  HeadlessConsole& idle(int polls);
  std::size_t keysLeft() const { return script_.size(); }
  // Called at every key wait, before the key is taken: a test looks at the
  // machine as the user sees it then, or lets another user act meanwhile.
  void onKeyWait(std::function<void()> hook) { keyWaitHook_ = std::move(hook); }

  Key waitKey() override;
  std::optional<Key> pollKey() override;
  void pauseTicks(int ticks) override;
  void pauseSeconds(double seconds) override;
  void beep() override { events_.push_back("beep"); }
  Date today() override { return date_; }
  int displayKind() const override { return displayKind_; }

  void setDate(Date date) { date_ = date; }
  // "beep", "ticks N", "seconds S", "key" in the order they happened.
  const std::vector<std::string>& events() const { return events_; }
  double virtualSeconds() const { return virtualSeconds_; }
  // The screen as it was at each key wait, in order.
  const std::vector<Screen>& screensAtKeyWaits() const { return screensAtKeys_; }
  // The screen as it was at each pause, in order.
  const std::vector<Screen>& screensAtPauses() const { return screensAtPauses_; }

  // Screen text, 25 lines of 80 glyphs joined by newlines.
  std::string snapshot() const;

 private:
  struct Step {
    bool idle = false;
    Key key;
  };
  std::deque<Step> script_;
  std::function<void()> keyWaitHook_;
  std::vector<std::string> events_;
  std::vector<Screen> screensAtKeys_;
  std::vector<Screen> screensAtPauses_;
  double virtualSeconds_ = 0;
  Date date_{24, 12, 2026};
  int displayKind_;
};

}  // namespace platform

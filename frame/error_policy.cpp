#include "frame/error_policy.h"

#include "frame/screen_frame.h"
#include "frame/state.h"
#include "frame/text.h"

namespace frame {

using platform::DosError;

std::string ErrorPolicy::message(DosError error) {
  switch (error) {
    case DosError::printerNotReady: return "Drucker ist nicht bereit !";
    case DosError::writeProtected: return "Diskette schreibgeschützt !";
    case DosError::driveNotReady: return "Laufwerk nicht bereit !";
    case DosError::diskError: return "Diskettenfehler !";
    case DosError::locked: return "Datei gegen Zugriff gesperrt !";
    case DosError::diskFull: return "Diskette voll !";
    default: return "";
  }
}

bool ErrorPolicy::shouldRetry(DosError error) {
  lastError_ = error;
  auto& screen = console_.screen();
  clearRows(screen, colours_, 25, 25);
  constexpr int kWarningColour = 16 + 10;
  screen.setColours(kWarningColour, 0);
  screen.writeAt(25, 1, std::string(80, ' '));
  screen.moveTo(25, 1);
  const std::string text = message(error);
  if (text.empty()) {
    screen.setColours(colours_.formText, colours_.background);
    return false;
  }
  screen.write(cp(text));
  for (int i = 0; i < 3; ++i) {
    console_.beep();
    console_.pauseTicks(8);
  }
  screen.write(cp(" Bitte Fehler beseitigen und Taste drücken !"));
  ++messagesShown_;
  const auto key = console_.waitKey();
  clearRows(screen, colours_, 25, 25);
  screen.setColours(colours_.formText, colours_.background);
  // ESC gives the operation up; it then counts as failed.
  return !key.isCharacter(platform::keycode::escape);
}

}  // namespace frame

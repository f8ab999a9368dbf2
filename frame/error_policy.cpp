/*
 * Sorts failure codes into those passed over, those shown for a retry and those that mean a
 * refusal, and shows them on the message row. A code's severity follows from whether it has a
 * text, the answer follows from the severity, and the reporter supplies the user's choice. The
 * last code and the last refusal reason stay readable afterwards.
 */
#include "frame/error_policy.h"

#include <algorithm>

#include "frame/colour_scheme.h"
#include "frame/message_row.h"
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

// The text table decides: diskFull has a text and is shown for a retry, a code without one is
// passed over. refused is tested first because it has no text and would otherwise be passed over
// too.
Severity ErrorPolicy::severityOf(DosError error) {
  if (error == DosError::refused) return Severity::reportAndGiveUp;
  return message(error).empty() ? Severity::passOver : Severity::reportAndRerun;
}

ErrorPolicy::Answer ErrorPolicy::answer(DosError error) {
  // Kept before the sorting, so lastError also names failures that were passed over.
  lastError_ = error;
  if (severityOf(error) != Severity::reportAndRerun) {
    reporter_.passedOver();
    return Answer::skip;
  }
  return reporter_.retryAfter(message(error)) ? Answer::retry : Answer::giveUp;
}

void ErrorPolicy::tellRefusal(std::string_view reason) {
  lastError_ = DosError::refused;
  lastRefusal_ = std::string(reason);
  reporter_.refused(reason);
}

void ScreenReporter::passedOver() {
  auto& screen = console_.screen();
  clearMessage(screen, colours_);
  selectWarningColours(screen);
  writeMessageRow(screen, "");
  screen.moveTo(kMessageRow, 1);
  screen.setColours(colours_.formText, colours_.background);
}

bool ScreenReporter::retryAfter(std::string_view message) {
  auto& screen = console_.screen();
  clearMessage(screen, colours_);
  selectWarningColours(screen);
  writeMessageRow(screen, message);
  for (int i = 0; i < 3; ++i) {
    console_.beep();
    console_.pauseTicks(8);
  }
  screen.write(cp(" Bitte Fehler beseitigen und Taste drücken !"));
  const platform::Key key = console_.waitKey();
  clearMessage(screen, colours_);
  return !key.isCharacter(platform::keycode::escape);
}

void ScreenReporter::refused(std::string_view reason) {
  static const std::string tail = cp(" !  Taste drücken !");
  std::string shown = cp(reason);
  shown.resize(std::min(shown.size(), static_cast<std::size_t>(80) - tail.size()));
  // For a reason of blanks only the search yields npos, and npos + 1 wraps to 0: the whole text
  // goes and just the tail is shown.
  shown.erase(shown.find_last_not_of(' ') + 1);
  auto& screen = console_.screen();
  clearMessage(screen, colours_);
  selectWarningColours(screen);
  screen.writeAt(kMessageRow, 1, shown + tail);
  console_.beep();
  console_.waitKey();
  clearMessage(screen, colours_);
}

}  // namespace frame

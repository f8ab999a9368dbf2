/*
 * Redraws a single stderr line by starting each print with a carriage return; update throttles and
 * draws, finish ends the line if one was drawn.
 */
#include "platform/progress_line.h"

#include <unistd.h>

namespace platform {

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void ProgressLine::update(long done, long total) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first call and the final one (done >= total) skip the 100 ms limit, so the end count
  // shows.
  if (done < total && shown_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  shown_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::fprintf(stderr, "\r%s: %ld / %ld (%.0f/s) ", what_.c_str(), done, total, rate);
  std::fflush(stderr);
}

void ProgressLine::finish() {
  if (!shown_) return;
  std::fputc('\n', stderr);
  shown_ = false;
}

}  // namespace platform

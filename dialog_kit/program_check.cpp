/*
 * Warns through the bare console in fixed colours, because no machine with the user's colours is
 * passed in here.
 */
#include "dialog_kit/program_check.h"

#include <string>

#include "dialog_kit/screen_frame.h"
#include "frame/text.h"
#include "platform/installation.h"

namespace dialog_kit {

void warnIfProgramChanged(platform::Console& console) {
  if (platform::programFilesUnchanged()) return;
  auto& screen = console.screen();
  selectWarningColours(screen);
  writeMessageRow(screen, "Warnung: Die Programmdatei wurde verändert !  Taste drücken");
  console.beep();
  console.waitKey();
  // The colours change before the row is blanked, since the blanks are written in whatever colours
  // are selected.
  screen.setColours(fixed_colour::lightGrey, fixed_colour::black);
  writeMessageRow(screen, "");
}

}  // namespace dialog_kit

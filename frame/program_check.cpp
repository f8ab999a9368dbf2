/*
 * Warns on row 25 and waits for a key if the program files have changed; the run goes on
 * afterwards.
 */
#include "frame/program_check.h"

#include <string>

#include "frame/text.h"
#include "platform/installation.h"

namespace frame {

void warnIfProgramChanged(platform::Console& console) {
  if (platform::programFilesUnchanged()) return;
  auto& screen = console.screen();
  // Fixed colour numbers, since startUp calls this before it loads the colour scheme.
  screen.setColours(16 + 10, 0);
  screen.writeAt(25, 1, std::string(80, ' '));
  screen.writeAt(25, 1, cp("Warnung: Die Programmdatei wurde verändert !  Taste drücken"));
  console.beep();
  console.waitKey();
  screen.setColours(7, 0);
  screen.writeAt(25, 1, std::string(80, ' '));
}

}  // namespace frame

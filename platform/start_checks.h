#pragma once
// What both programs check before they open the terminal, in this order: the
// arguments, the settings in the environment, the terminal. A program that
// cannot run says why on stderr and ends at once instead of drawing into
// something that is not a terminal or waiting on input that never comes.
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

struct ProgramTexts {
  const char* name;     // "belegix"
  const char* help;     // for --help, ends with a line end
  const char* version;  // for --version
};

// nullopt: the program may open the terminal. Otherwise its exit status: 0
// after --help or --version (printed on out), 2 for an unknown argument or
// an invalid setting, 1 for input that is no terminal or at its end, or a
// terminal that cannot address the cursor (told on err).
std::optional<int> checkStart(int argc, char** argv, const ProgramTexts& texts, std::FILE* out, std::FILE* err);

// The display kind BELEGIX_DISPLAY asks for: 2 for colour/color, 3 for mono
// (any case), 0 when unset or empty, -1 for anything else.
int forcedDisplayKind(const char* value);
// NO_COLOR counts when it is set and not empty.
bool noColourRequested(const char* value);

// The first invalid setting of the environment, naming the variable and
// what it accepts; "" when all are valid.
std::string settingsProblem();
// Why the terminal on inFd/outFd with this TERM cannot be used; "" when it
// can.
std::string terminalProblem(int inFd, int outFd, const char* term);

}  // namespace platform

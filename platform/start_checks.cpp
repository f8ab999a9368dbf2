/*
 * Decides before any drawing whether the program can run, and turns the answer into an exit
 * status. checkStart takes the arguments first, then settingsProblem, then terminalProblem, and
 * stops at the first that objects. The helpers report a problem as text and "" for none, so only
 * checkStart writes to the streams and picks the status.
 */
#include "platform/start_checks.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/drive_locks.h"
#include "platform/print_calibration.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace platform {
namespace {

constexpr const char* kTermAdvice =
    "bitte TERM=xterm-256color (Terminalfenster), TERM=tmux-256color (in tmux) oder TERM=linux (Textkonsole) setzen";

// The word must be given in lower case, since just the text is folded. The loop stops at the
// shorter end, so "colou" against "colour" compares the terminator with 'r' and fails.
bool equalIgnoringCase(const char* text, const char* word) {
  for (; *text && *word; ++text, ++word)
    if (std::tolower(static_cast<unsigned char>(*text)) != *word) return false;
  return *text == *word;
}

std::string displaySettingProblem() {
  const char* value = std::getenv("BELEGIX_DISPLAY");
  // An unset variable gives 0 here and returns, so value is never null when the message is built
  // from it.
  if (forcedDisplayKind(value) >= 0) return "";
  return std::string("BELEGIX_DISPLAY=") + value + " ist ungueltig: erlaubt sind colour, color oder mono";
}

// Polls without waiting; keys already typed set POLLIN alone and don't count as an end.
bool inputEnded(int fd) {
  pollfd poll{fd, POLLIN, 0};
  return ::poll(&poll, 1, 0) > 0 && (poll.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

int forcedDisplayKind(const char* value) {
  if (value == nullptr || *value == '\0') return 0;
  if (equalIgnoringCase(value, "colour") || equalIgnoringCase(value, "color")) return 2;
  if (equalIgnoringCase(value, "mono")) return 3;
  return -1;
}

bool noColourRequested(const char* value) { return value != nullptr && *value != '\0'; }

std::string settingsProblem() {
  // Each setting read from the environment is checked here, one after the other.
  for (const auto check : {displaySettingProblem, calibrationSettingProblem, lockWaitSettingProblem})
    if (std::string problem = check(); !problem.empty()) return problem;
  return "";
}

std::string terminalProblem(int inFd, int outFd, const char* term) {
  if (!::isatty(inFd)) return "die Eingabe ist kein Terminal (das Programm braucht die Tastatur eines Terminals)";
  if (inputEnded(inFd)) return "die Eingabe des Terminals ist beendet";
  if (!::isatty(outFd)) return "die Ausgabe ist kein Terminal";
  if (term == nullptr || *term == '\0') return std::string("TERM ist nicht gesetzt; ") + kTermAdvice;
  int error = 0;
  // With an error pointer setupterm returns on an unknown TERM; given null it would print its own
  // message and exit.
  if (setupterm(term, outFd, &error) != OK)
    return std::string("TERM=") + term + " ist unbekannt (kein terminfo-Eintrag); " + kTermAdvice;
  const char* cursorAddress = tigetstr("cup");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (char*)-1 is terminfo's "not a string"
  const bool addressable = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1) &&
                           tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  // Frees the entry setupterm loaded; cup and the hc and gn flags must be read before this.
  del_curterm(cur_term);
  if (!addressable) return std::string("TERM=") + term + " kann den Cursor nicht setzen; " + kTermAdvice;
  return "";
}

std::optional<int> checkStart(int argc, char** argv, const ProgramTexts& texts, std::FILE* out, std::FILE* err) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(texts.help, out);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::fprintf(out, "%s\n", texts.version);
      return 0;
    }
    // "--help x" blames x, and so does "x --help": a known first word gets here only with a second
    // one, so argv[2] exists.
    const bool firstKnown = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
    std::fprintf(err, "%s: unbekanntes Argument: %s\nAufruf: %s [--help | --version]\n", texts.name,
                 argv[firstKnown ? 2 : 1], texts.name);
    return 2;
  }
  if (const std::string problem = settingsProblem(); !problem.empty()) {
    std::fprintf(err, "%s: %s\n", texts.name, problem.c_str());
    return 2;
  }
  if (const std::string problem = terminalProblem(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM")); !problem.empty()) {
    std::fprintf(err, "%s: %s\n", texts.name, problem.c_str());
    return 1;
  }
  return std::nullopt;
}

}  // namespace platform

/*
 * Checks the exact bytes TerminalPainter::update returns for a Screen. The painter remembers what
 * it drew last, along with the cursor and the attributes in force, and returns only what leads
 * from there to the new screen, or an empty string when nothing differs. It takes its sequences
 * from the current terminfo entry, so a test calls useTerminal before it makes a painter.
 */
#include "platform/terminal_painter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace platform {
namespace {

// The painter reads the terminfo entry in use. Each entry is read once and
// kept for the whole run.
void useTerminal(const char* name) {
  static std::map<std::string, TERMINAL*> loaded;
  // An entry seen before is only made current again. setupterm would allocate a new one on each
  // call.
  if (const auto it = loaded.find(name); it != loaded.end()) {
    set_curterm(it->second);
    return;
  }
  int error = 0;
  ASSERT_EQ(setupterm(name, STDOUT_FILENO, &error), OK) << name;
  loaded[name] = cur_term;
}

// A designer-like screen: white on blue, a ruler row with an inverse
// marker, and the cursor in the page.
Screen designerScreen() {
  // Colours apply to what is written after them, so the clear fills the page with white on blue
  // and the 4 in column 4 alone is then overwritten in blue on white.
  Screen screen;
  screen.setColours(7, 1);
  screen.clear();
  screen.writeAt(2, 1, "1234567890");
  screen.setColours(1, 7);
  screen.writeAt(2, 4, "4");
  screen.setCursorVisible(true);
  screen.moveTo(4, 4);
  return screen;
}

TEST(TerminalPainter, AnUnchangedScreenCostsNothingAndAChangeOnlyItsCell) {
  useTerminal("xterm-256color");
  TerminalPainter painter(ColourMode::sixteen);
  Screen screen = designerScreen();
  const std::string first = painter.update(screen);
  EXPECT_EQ(first.rfind("\x1b(B\x1b[m\x1b[H\x1b[2J", 0), 0u) << "a first update clears";
  EXPECT_EQ(painter.update(screen), "");

  screen.setColours(7, 1);
  screen.writeAt(4, 4, "X");
  // The cursor already stood at 4,4, and printing the X takes it to 4,5 by itself, so no cursor
  // movement is needed before or after the glyph.
  screen.moveTo(4, 5);
  // No reset and no colours: the terminal still has white on blue.
  EXPECT_EQ(painter.update(screen), "X");
}

TEST(TerminalPainter, ATypedCharacterWithItsRulerMarkStaysWithin32Bytes) {
  useTerminal("xterm-256color");
  TerminalPainter painter(ColourMode::sixteen);
  Screen screen = designerScreen();
  painter.update(screen);
  // Each step changes three cells, as typing does: the new letter, the old ruler mark back to
  // white on blue, and the next ruler column inverse.
  for (int column = 4; column < 10; ++column) {
    screen.setColours(7, 1);
    screen.writeAt(4, column, "X");
    screen.writeAt(2, column, std::string(1, static_cast<char>('0' + column % 10)));
    screen.setColours(1, 7);
    screen.writeAt(2, column + 1, std::string(1, static_cast<char>('0' + (column + 1) % 10)));
    screen.moveTo(4, column + 1);
    const std::string bytes = painter.update(screen);
    EXPECT_LE(bytes.size(), 32u) << column;
    EXPECT_EQ(bytes.find("\x1b(B\x1b[m"), std::string::npos) << "no reset between updates";
    // Screen colour 1 is blue, which the terminal numbers 4, hence 34 for the text; white is 7 on
    // both sides, hence 47.
    EXPECT_NE(bytes.find("\x1b[34;47m"), std::string::npos) << "both colours in one sequence";
  }
}

TEST(TerminalPainter, AttributesAreSwitchedOffByOneResetAndColoursSetAgain) {
  useTerminal("xterm-256color");
  TerminalPainter painter(ColourMode::eight);
  Screen screen;
  screen.setColours(7, 1);
  screen.clear();
  painter.update(screen);
  screen.setColours(15, 1);  // bright white: bold on eight colours
  screen.writeAt(1, 1, "A");
  const std::string bold = painter.update(screen);
  // The last five bytes are the four of the bold sequence and the letter, so no colour sequence
  // stands between them.
  EXPECT_EQ(bold.substr(bold.size() - 5), "\x1b[1mA") << "the colours are still set";
  screen.setColours(7, 1);
  screen.writeAt(1, 1, "B");
  const std::string normal = painter.update(screen);
  // Going back from bold takes a full reset, which also drops the colours. They must be sent again
  // after it or the B would appear in the terminal's defaults.
  EXPECT_EQ(normal.substr(normal.find("\x1b(B")), "\x1b(B\x1b[m\x1b[37;44mB");
}

TEST(TerminalPainter, WithoutColoursLightBackgroundsAreInverseAndBrightTextBold) {
  useTerminal("xterm-256color");
  struct Case {
    int foreground, background;
    const char* expected;  // attributes before the glyph
  };
  // Background 7 or 15 gives inverse and foreground 15 gives bold. 16 + 10 is a bright colour with
  // 16 added for blinking, so it needs both 1 and 5. Plain 7 on 0 needs nothing.
  const Case cases[] = {
      {0, 7, "\x1b[7mA"}, {15, 0, "\x1b[1mA"}, {1, 15, "\x1b[7mA"}, {16 + 10, 0, "\x1b[1;5mA"}, {7, 0, "A"},
  };
  for (const auto& c : cases) {
    // A new painter for each case, so attributes left by the case before cannot add to the
    // expected bytes.
    TerminalPainter painter(ColourMode::none);
    Screen screen;
    painter.update(screen);
    screen.setColours(c.foreground, c.background);
    screen.writeAt(3, 3, "A");
    const std::string bytes = painter.update(screen);
    // The cursor movement ends with H. What follows it is the cell's own output, and what precedes
    // it must hold no attribute sequence, which would end in m.
    const std::size_t moved = bytes.find('H') + 1;
    EXPECT_EQ(bytes.substr(moved), c.expected) << c.foreground << " on " << c.background;
    EXPECT_EQ(bytes.substr(0, moved).find('m'), std::string::npos) << "no attributes besides the cell's";
  }
}

TEST(TerminalPainter, ForgettingRedrawsAfterAClearAndPaddingIsNotSent) {
  useTerminal("vt100");
  TerminalPainter painter(ColourMode::none);
  Screen screen;
  // Byte 0x81 is a small u with umlaut in CP437, which UTF-8 writes as c3 bc.
  screen.writeAt(12, 15, "Startmen\x81 :");
  const std::string first = painter.update(screen);
  EXPECT_NE(first.find("Startmen\xc3\xbc"), std::string::npos) << "CP437 glyphs go out as UTF-8";
  // The vt100 entry marks delays as $<n> inside its sequences. They are instructions for the
  // sender and would show up as text if copied out.
  EXPECT_EQ(first.find("$<"), std::string::npos) << first;
  EXPECT_EQ(painter.update(screen), "");
  // Drops what the painter remembers, so the same unchanged screen that just cost nothing is
  // cleared and drawn in full.
  painter.forget();
  const std::string again = painter.update(screen);
  EXPECT_NE(again.find("\x1b[H\x1b[J"), std::string::npos);
  EXPECT_NE(again.find("Startmen"), std::string::npos);
}

}  // namespace
}  // namespace platform

#pragma once
// The byte stream of a dot-matrix or daisy-wheel printer turned into pages
// of printed cells. Bytes are fed one at a time, so a stream cut inside a
// command only delays that command; at the end of a run an unfinished
// command is dropped.
//
// Matching order for every command: the adapted printer's sequences as the
// program sends them (so an adapted printer is read as adapted), then the
// printer kind's own command table, then any other ESC taken as ESC,
// command byte and one parameter byte, all skipped. User sequences are not
// looked up: their bytes pass as ordinary bytes.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "printer_emulation/page.h"

namespace printer_emulation {

enum class PrinterKind { ninePin, twentyFourPin, daisyWheel };

enum class Action : std::uint8_t {
  print, reset, pica, elite,
  eliteIbm,               // elite by the IBM code, which DC2 ends
  condensedOffOrIbmPica,  // DC2: condensed off (Epson), also pica after the IBM elite
  condensedOn, condensedOff, lineSpacing8, lineSpacing6, lineSpacing7Of72,
  lineSpacingSteps,  // n/216 inch (9-pin) or n/180 inch (24-pin)
  lineSpacing72ths,  // n/72 inch (9-pin) or n/60 inch (24-pin)
  pageLengthInches, pageLengthLines, formFeed, lineFeed, carriageReturn, backspace, boldOn, boldOff,
  underlineOn, underlineOff, underlineByParameter, italicOn, italicOff, superscriptOn, superscriptOff,
  scriptByParameter, nlqOn, draftOn, qualityByParameter, reverseLineFeed, paperEndOn, paperEndOff, ignore,
};

// One command of a table: fixed bytes, then `parameters` bytes the action
// reads (at most one).
struct Command {
  std::vector<std::uint8_t> bytes;
  int parameters = 0;
  Action action = Action::ignore;
};

// What a run is read with: the printer kind, whose built-in table applies,
// and the sequences of the printer's adaptation, matched before that table
// (all of them when several have the same bytes).
struct PrinterCommands {
  PrinterCommands(PrinterKind printerKind = PrinterKind::ninePin, std::vector<Command> adaptedCommands = {})
      : kind(printerKind), adapted(std::move(adaptedCommands)) {}
  PrinterKind kind;
  std::vector<Command> adapted;
};

// The built-in command table of a printer kind (for the dot-matrix kinds
// both the Epson and the IBM reference values).
const std::vector<Command>& builtInCommands(PrinterKind kind);

// The most cells a page holds: far more than any form puts on a sheet (136
// columns by 132 lines, each struck twice), so that a stream striking the
// same place without end cannot fill the memory. Later cells are dropped.
constexpr std::size_t kMostCellsPerPage = 100'000;

class Interpreter {
 public:
  // pageLength: where a page overflows until the stream sets one; also what
  // a reset returns to. Print at or beyond paperWidth is dropped.
  Interpreter(PrinterCommands commands, int pageLength, int paperWidth = kWidestPaper);

  // Another printer adaptation for the runs to come; the printer keeps its
  // modes and position.
  void adapt(PrinterCommands commands, int pageLength, int paperWidth = kWidestPaper);

  void feed(std::uint8_t byte);
  void feed(std::span<const std::uint8_t> bytes);
  // End of a run: an unfinished command is dropped, and the open page is
  // emitted if anything was printed on it.
  void finish();

  // Pages completed so far, handed over to the caller.
  std::vector<Page> takePages();

  // Current print position and spacing, for tests.
  int x() const { return x_; }
  int y() const { return y_; }
  int advance() const;
  int lineSpacing() const { return lineSpacing_; }
  int pageLength() const { return pageLength_; }
  std::uint8_t style() const { return style_; }
  const Page& openPage() const { return page_; }

 private:
  struct Match {
    std::size_t length = 0;
    Action action = Action::ignore;
    int parameter = 0;  // the command's parameter, or the code to print
    bool fromAdaptation = false;
  };
  enum class Outcome { needMore, matched };
  void process(bool atEnd);
  Outcome classify(bool atEnd, Match& match) const;
  bool matchTable(const std::vector<Command>& table, bool atEnd, Match& match, bool& waiting) const;
  void apply(const Match& match);
  void print(std::uint8_t code);
  void lineFeed();
  void emitPage();
  void resetModes();
  bool honours(Action action) const;

  PrinterKind kind_;
  std::vector<Command> adapted_;
  int defaultPageLength_;
  std::vector<std::uint8_t> pending_;
  std::vector<Page> done_;
  Page page_;
  int x_ = 0, y_ = 0;
  int lineSpacing_ = 0;
  int pageLength_ = 0;
  int paperWidth_;
  bool elite_ = false, condensed_ = false;
  bool ibmElite_ = false;  // elite came by the IBM code
  std::uint8_t style_ = 0;
};

}  // namespace printer_emulation

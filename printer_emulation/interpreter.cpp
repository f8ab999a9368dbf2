/*
 * Turns printer bytes into positioned cells, gathered into pages. Each byte fed joins pending_;
 * process then has classify name the command at its front, applies it and removes its bytes, until
 * none are left or more are needed. Commands change modes and a print position that outlast the
 * page, and print stamps the current ones on each cell. Finished pages wait in done_ until
 * takePages collects them. A run has to close with finish, or held-back bytes and the open page
 * stay inside.
 */
#include "printer_emulation/interpreter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace printer_emulation {
namespace {

constexpr std::uint8_t kEsc = 27, kFs = 28;

constexpr int kPica = kUnitsPerInch / 10;
constexpr int kElite = kUnitsPerInch / 12;
// 7/120 inch a character, about 17.1 to the inch.
constexpr int kCondensedPica = kUnitsPerInch * 7 / 120;
constexpr int kCondensedElite24Pin = kUnitsPerInch / 20;
constexpr int kSixthInch = kUnitsPerInch / 6;
constexpr int kEighthInch = kUnitsPerInch / 8;
// The print head stops here: far beyond any paper, and one more advance
// still fits in an int.
constexpr int kHeadStop = 1 << 30;

// Code 21 is the section sign of the screen's code page: a text character
// in entries and designs, so it takes its cell as the screen shows it.
constexpr std::uint8_t kSectionSign = 21;
// Asked only about a byte no table has claimed, so carriage return and line feed are already
// handled by then.
bool isControl(std::uint8_t byte) { return (byte < 32 && byte != kSectionSign) || byte == 127; }

std::vector<Command> dotMatrixCommands() {
  auto esc = [](char c, Action a, int parameters = 0) {
    return Command{{kEsc, static_cast<std::uint8_t>(c)}, parameters, a};
  };
  return {
      {{13}, 0, Action::carriageReturn},
      {{10}, 0, Action::lineFeed},
      {{12}, 0, Action::formFeed},
      {{8}, 0, Action::backspace},
      {{15}, 0, Action::condensedOn},
      {{kEsc, 15}, 0, Action::condensedOn},
      {{18}, 0, Action::condensedOffOrIbmPica},
      esc('@', Action::reset),
      esc('P', Action::pica),
      esc('M', Action::elite),
      esc(':', Action::eliteIbm),
      esc('0', Action::lineSpacing8),
      esc('1', Action::lineSpacing7Of72),
      esc('2', Action::lineSpacing6),
      esc('3', Action::lineSpacingSteps, 1),
      esc('A', Action::lineSpacing72ths, 1),
      esc('C', Action::pageLengthLines, 1),
      {{kEsc, 'C', 0}, 1, Action::pageLengthInches},
      esc('E', Action::boldOn),
      esc('F', Action::boldOff),
      esc('G', Action::boldOn),  // double strike looks like bold
      esc('H', Action::boldOff),
      esc('-', Action::underlineByParameter, 1),
      esc('4', Action::italicOn),
      esc('5', Action::italicOff),
      {{kFs, '4'}, 0, Action::italicOn},
      {{kFs, '5'}, 0, Action::italicOff},
      esc('S', Action::scriptByParameter, 1),
      esc('T', Action::superscriptOff),
      esc('x', Action::qualityByParameter, 1),
      {{kEsc, 12}, 0, Action::reverseLineFeed},
      esc('8', Action::paperEndOff),
      esc('9', Action::paperEndOn),
  };
}

std::vector<Command> daisyWheelCommands() {
  auto esc = [](std::uint8_t c, Action a) { return Command{{kEsc, c}, 0, a}; };
  return {
      {{13}, 0, Action::carriageReturn},
      {{10}, 0, Action::lineFeed},
      {{12}, 0, Action::formFeed},
      {{8}, 0, Action::backspace},
      esc('>', Action::reset),
      esc('W', Action::boldOn),
      esc('&', Action::boldOff),
      esc('E', Action::underlineOn),
      esc('R', Action::underlineOff),
      esc(10, Action::reverseLineFeed),
  };
}

bool isOne(int parameter) { return parameter == 1 || parameter == '1'; }
bool isZero(int parameter) { return parameter == 0 || parameter == '0'; }

}  // namespace

int unitsFromMm(double mm) { return static_cast<int>(std::lround(mm * kUnitsPerInch / 25.4)); }

// Both pin kinds share one table; where they differ in units or widths, apply and advance look at
// the kind.
const std::vector<Command>& builtInCommands(PrinterKind kind) {
  static const std::vector<Command> dotMatrix = dotMatrixCommands();
  static const std::vector<Command> daisyWheel = daisyWheelCommands();
  return kind == PrinterKind::daisyWheel ? daisyWheel : dotMatrix;
}

Interpreter::Interpreter(PrinterCommands commands, int pageLength, int paperWidth)
    : kind_(commands.kind),
      adapted_(std::move(commands.adapted)),
      defaultPageLength_(std::max(pageLength, 1)),
      paperWidth_(paperWidth) {
  // Has to follow the initialisers: it copies defaultPageLength_ and gives the line spacing its
  // first nonzero value.
  resetModes();
}

// pageLength_ keeps its old value until a reset brings in the new default. Bytes still pending
// would be matched against the new tables, so call this between runs.
void Interpreter::adapt(PrinterCommands commands, int pageLength, int paperWidth) {
  kind_ = commands.kind;
  adapted_ = std::move(commands.adapted);
  defaultPageLength_ = std::max(pageLength, 1);
  paperWidth_ = paperWidth;
}

// Worked out from the flags on each call, so elite and condensed may be switched in either order
// with the same result.
int Interpreter::advance() const {
  if (!condensed_) return elite_ ? kElite : kPica;
  if (!elite_) return kCondensedPica;
  // Condensed elite exists on 24-pin printers only; 9-pin ones keep elite.
  return kind_ == PrinterKind::twentyFourPin ? kCondensedElite24Pin : kElite;
}

// Leaves the position and the open page alone: a reset in mid-line goes on printing at the same
// place.
void Interpreter::resetModes() {
  elite_ = condensed_ = ibmElite_ = false;
  style_ = 0;
  lineSpacing_ = kSixthInch;
  pageLength_ = defaultPageLength_;
}

void Interpreter::feed(std::uint8_t byte) {
  // Processing after every byte keeps pending_ down to one undecided beginning of a command.
  pending_.push_back(byte);
  process(false);
}

void Interpreter::feed(std::span<const std::uint8_t> bytes) {
  for (const auto byte : bytes) feed(byte);
}

void Interpreter::finish() {
  // Settles held-back bytes before the page goes out, as they may still print on it. Modes such as
  // bold carry over into the next run; only the position returns to the origin.
  process(true);
  pending_.clear();
  if (!page_.cells.empty()) emitPage();
  x_ = y_ = 0;
}

std::vector<Page> Interpreter::takePages() { return std::exchange(done_, {}); }

void Interpreter::process(bool atEnd) {
  Match match;
  while (!pending_.empty() && classify(atEnd, match) == Outcome::matched) {
    if (match.fromAdaptation) {
      // Two sequences of the same bytes (the IBM values give pica and
      // condensed off both as DC2) do both.
      for (const auto& command : adapted_)
        if (command.bytes.size() + static_cast<std::size_t>(command.parameters) == match.length &&
            std::equal(command.bytes.begin(), command.bytes.end(), pending_.begin()))
          apply({match.length, command.action, match.parameter, true});
    } else {
      apply(match);
    }
    // Erased only after applying, because the loop over adapted_ compares against these bytes.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(match.length));
  }
}

// Finds the longest command at the front of pending_. A longer candidate that could still complete
// outranks a finished shorter one: after ESC C 0 the lines command is complete, but the inches
// command needs one more byte, so waiting is set and nothing matches yet. With 11 as the next
// byte, the four-byte command wins and sets 11 inches.
bool Interpreter::matchTable(const std::vector<Command>& table, bool atEnd, Match& match, bool& waiting) const {
  std::size_t best = 0;
  waiting = false;
  for (const auto& command : table) {
    const std::size_t total = command.bytes.size() + static_cast<std::size_t>(command.parameters);
    const std::size_t compared = std::min(pending_.size(), command.bytes.size());
    // Compares only the bytes that have arrived, so a command cut short still counts as a
    // candidate.
    if (!std::equal(command.bytes.begin(), command.bytes.begin() + static_cast<std::ptrdiff_t>(compared),
                    pending_.begin()))
      continue;
    if (pending_.size() < total) {
      waiting = true;
    } else if (total > best) {
      best = total;
      match = {total, command.action, command.parameters ? pending_[command.bytes.size()] : 0, false};
    }
  }
  // No more bytes will come, so the finished shorter command may win: a run ending in ESC C 0
  // gives a page length of 0 lines, which apply ignores.
  if (waiting && atEnd) waiting = false;
  return best > 0 && !waiting;
}

// Needs at least one pending byte. An adapted sequence still waiting holds back even a complete
// built-in command, which keeps the adaptation first.
Interpreter::Outcome Interpreter::classify(bool atEnd, Match& match) const {
  bool waiting = false;
  if (matchTable(adapted_, atEnd, match, waiting)) {
    match.fromAdaptation = true;
    return Outcome::matched;
  }
  if (waiting) return Outcome::needMore;
  if (matchTable(builtInCommands(kind_), atEnd, match, waiting)) return Outcome::matched;
  if (waiting) return Outcome::needMore;
  const std::uint8_t first = pending_.front();
  if (first == kEsc) {
    // An unknown command: its letter and one parameter byte.
    if (pending_.size() < 3 && !atEnd) return Outcome::needMore;
    // At the end of a run fewer than three bytes may be left, and process erases exactly this
    // length.
    match = {std::min<std::size_t>(3, pending_.size()), Action::ignore, 0, false};
    return Outcome::matched;
  }
  // For print, the parameter carries the character code itself.
  match = {1, isControl(first) ? Action::ignore : Action::print, first, false};
  return Outcome::matched;
}

// Matters for adapted sequences, which may name actions a daisy wheel lacks. Such a command has no
// effect, yet process still removes its bytes, so they do not print as text.
bool Interpreter::honours(Action action) const {
  if (kind_ != PrinterKind::daisyWheel) return true;
  switch (action) {
    case Action::reset: case Action::boldOn: case Action::boldOff: case Action::underlineOn:
    case Action::underlineOff: case Action::reverseLineFeed: case Action::formFeed: case Action::lineFeed:
    case Action::carriageReturn: case Action::backspace: case Action::ignore: case Action::print:
      return true;
    default:
      return false;
  }
}

void Interpreter::apply(const Match& match) {
  if (!honours(match.action)) return;
  const int n = match.parameter;
  const bool twentyFour = kind_ == PrinterKind::twentyFourPin;
  switch (match.action) {
    case Action::print: print(static_cast<std::uint8_t>(n)); break;
    case Action::ignore: break;
    case Action::reset: resetModes(); break;
    case Action::pica: elite_ = ibmElite_ = false; break;
    case Action::elite:
      elite_ = true;
      ibmElite_ = false;
      break;
    // Remembers which code chose elite: DC2 after this one returns to pica, while after ESC M it
    // only ends condensed.
    case Action::eliteIbm: elite_ = ibmElite_ = true; break;
    case Action::condensedOffOrIbmPica:
      condensed_ = false;
      if (ibmElite_) elite_ = ibmElite_ = false;
      break;
    case Action::condensedOn: condensed_ = true; break;
    case Action::condensedOff: condensed_ = false; break;
    case Action::lineSpacing8: lineSpacing_ = kEighthInch; break;
    case Action::lineSpacing6: lineSpacing_ = kSixthInch; break;
    case Action::lineSpacing7Of72: lineSpacing_ = 7 * kUnitsPerInch / 72; break;
    // 36 steps on a 9-pin printer and 30 on a 24-pin one both give 1/6 inch. Zero is accepted and
    // makes line feeds stand still.
    case Action::lineSpacingSteps: lineSpacing_ = n * (twentyFour ? kUnitsPerInch / 180 : kUnitsPerInch / 216); break;
    case Action::lineSpacing72ths: lineSpacing_ = n * (twentyFour ? kUnitsPerInch / 60 : kUnitsPerInch / 72); break;
    case Action::pageLengthInches:
      if (n > 0) pageLength_ = n * kUnitsPerInch;
      break;
    case Action::pageLengthLines:
      // Fixed with the spacing in force now: 66 lines at 1/6 inch make 11 inches, and a later
      // change of spacing does not alter that.
      if (n > 0 && lineSpacing_ > 0) pageLength_ = n * lineSpacing_;
      break;
    case Action::formFeed:
      // Emits the page even when it is empty, unlike finish, so blank sheets are kept.
      emitPage();
      x_ = y_ = 0;
      break;
    case Action::lineFeed: lineFeed(); break;
    case Action::carriageReturn: x_ = 0; break;
    case Action::backspace: x_ = std::max(0, x_ - advance()); break;
    case Action::boldOn: style_ |= kBold; break;
    case Action::boldOff: style_ &= static_cast<std::uint8_t>(~kBold); break;
    case Action::underlineOn: style_ |= kUnderline; break;
    case Action::underlineOff: style_ &= static_cast<std::uint8_t>(~kUnderline); break;
    case Action::underlineByParameter:
      // Any other parameter leaves the underline as it was.
      if (isOne(n)) style_ |= kUnderline;
      if (isZero(n)) style_ &= static_cast<std::uint8_t>(~kUnderline);
      break;
    case Action::italicOn: style_ |= kItalic; break;
    case Action::italicOff: style_ &= static_cast<std::uint8_t>(~kItalic); break;
    case Action::superscriptOn: style_ = static_cast<std::uint8_t>((style_ & ~kSubscript) | kSuperscript); break;
    case Action::superscriptOff: style_ &= static_cast<std::uint8_t>(~(kSuperscript | kSubscript)); break;
    case Action::scriptByParameter:
      // Here 0 means superscript and 1 subscript; each clears the other, so both are never set
      // together.
      if (isZero(n)) style_ = static_cast<std::uint8_t>((style_ & ~kSubscript) | kSuperscript);
      if (isOne(n)) style_ = static_cast<std::uint8_t>((style_ & ~kSuperscript) | kSubscript);
      break;
    // Stops at the top of the open page; pages already emitted are not reopened.
    case Action::reverseLineFeed: y_ = std::max(0, y_ - lineSpacing_); break;
    // Print quality and the paper-end sensor change nothing on the page.
    case Action::nlqOn: case Action::draftOn: case Action::qualityByParameter: case Action::paperEndOn:
    case Action::paperEndOff:
      break;
  }
}

void Interpreter::print(std::uint8_t code) {
  const int width = advance();
  // A blank leaves a mark only when it is underlined; what lies beyond the
  // paper's right edge is not printed.
  if ((code != ' ' || (style_ & kUnderline)) && x_ < paperWidth_ && page_.cells.size() < kMostCellsPerPage)
    page_.cells.push_back({x_, y_, width, lineSpacing_, code, style_});
  // The head moves even when no cell was stored, so blanks and dropped characters still take up
  // their columns.
  x_ = std::min(x_ + width, kHeadStop);
}

// Leaves x_ alone, so text goes on in the same column unless a carriage return comes too. On an 11
// inch page at 1/6 inch, the 65th feed from the top reaches the last line, which just fits, and
// the 66th starts a new page.
void Interpreter::lineFeed() {
  y_ += lineSpacing_;
  // The next line would not fit on the page: it goes onto the next one.
  if (y_ + lineSpacing_ > pageLength_) {
    emitPage();
    y_ = 0;
  }
}

// Leaves an empty page open but does not move the head; callers set the position themselves.
void Interpreter::emitPage() { done_.push_back(std::exchange(page_, {})); }

}  // namespace printer_emulation

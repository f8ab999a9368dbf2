/*
 * Edits one line of fixed width on the screen and in the caller's string until a key arrives that
 * ends the edit and is handed back. The object made for each call takes the output position as the
 * start of the field, then loops: wait for a key, let the handler change text or cursor or end,
 * and place the cursor. Typed characters pass a filter chosen by the editor state, which also
 * carries the insert mode from field to field. Apart from ESC, each change keeps the length of the
 * text. Dialogs go through a wrapper that edits a copy.
 */
#include "dialog_kit/line_editor.h"

#include <array>
#include <optional>
#include <string_view>

#include "dialog_kit/screen_frame.h"
#include "frame/dialog_state.h"
#include "frame/machine.h"
#include "platform/keys.h"

namespace dialog_kit {

using frame::InsertMode;
using frame::LineEditorState;
namespace {

using namespace platform::scancode;
namespace keycode = platform::keycode;

constexpr int kInsertWordRow = 1;
// Directly behind "INSERT:", whose seven characters start in column 71 on the macro key screen.
constexpr int kInsertWordColumn = 78;

// Alt keys that type the printer switch markers 1 to 6.
std::optional<char> markerOfAltKey(std::uint8_t scan) {
  switch (scan) {
    case altF:
    case altB: return '\x01';
    case altU: return '\x02';
    case altK:
    case altI: return '\x03';
    case alt1: return '\x04';
    // Counts on the scan codes of Alt 1, 2 and 3 being consecutive.
    case alt1 + 1: return '\x05';
    case alt1 + 2: return '\x06';
    default: return std::nullopt;
  }
}

// F1..F10 and beyond, Up, PgUp, Down, PgDn and every key above Ctrl+Right
// hand control back to the caller.
bool endsEdit(std::uint8_t scan) {
  return (scan >= f1 && scan <= 70) || (scan >= up && scan <= 74) || scan == 78 || scan == down || scan == pageDown ||
         scan > ctrlRight;
}

// The comma is missing because type() has already turned it into a point; the minus sign is
// checked there too, as it depends on the position.
bool acceptedNumerically(std::uint8_t c) { return c == ' ' || c == '.' || (c >= '0' && c <= '9'); }

class Edit {
 public:
  Edit(frame::Machine& machine, LineEditorState& editor, std::string& text)
      : machine_(machine),
        editor_(editor),
        screen_(machine.screen),
        text_(text),
        row_(screen_.row()),
        column_(screen_.column()) {}

  platform::Key run() {
    selectInverse();
    screen_.setCursorVisible(true);
    redraw();
    for (;;) {
      const auto key = machine_.console.waitKey();
      if (!handle(key)) return endKey_;
      placeCursor();
    }
  }

 private:
  int length() const { return static_cast<int>(text_.size()); }
  // Valid only while index_ lies between 1 and length(), which the cursor keys keep to; editLine()
  // rules out an empty text.
  char& atCursor() { return text_[static_cast<std::size_t>(index_ - 1)]; }

  void selectInverse() { dialog_kit::selectInverse(machine_); }
  void placeCursor() { screen_.moveTo(row_, column_ + index_ - 1); }
  void redraw() {
    screen_.writeAt(row_, column_, text_);
    placeCursor();
  }

  // False once the edit has ended.
  bool handle(platform::Key key) {
    const bool typedAtEnd = typedAtEnd_;
    typedAtEnd_ = false;  // any key but a typed character moves off the end
    if (!key.extended) {
      switch (key.code) {
        case keycode::ctrlY:
          text_.assign(text_.size(), ' ');
          index_ = 1;
          redraw();
          return true;
        // Gives up the field's width as well, so a caller that needs the old text must keep a
        // copy.
        case keycode::escape: text_ = " "; return finish(key);
        case keycode::enter: return finish(key);
        case keycode::backspace:
          if (index_ > 1) {
            // Steps back first, then deletes there: in "abc" with the cursor on c, b goes and "ac
            // " remains.
            --index_;
            deleteAtCursor();
          }
          return true;
        default: return type(key.code, typedAtEnd);
      }
    }
    // Must stand before endsEdit(), which would take an Alt key with a code above ctrlRight as the
    // end of the edit.
    if (const auto marker = markerOfAltKey(key.code)) {
      return type(static_cast<std::uint8_t>(*marker), typedAtEnd);
    }
    if (endsEdit(key.code)) return finish(key);
    switch (key.code) {
      case insert: toggleInsertMode(); break;
      case home: index_ = 1; break;
      case end: index_ = length(); break;
      case left:
        if (index_ > 1) --index_;
        break;
      case right:
        if (index_ < length()) ++index_;
        break;
      case ctrlLeft:
        if (index_ > 1) {
          // The first step gets off a blank the cursor may stand on. From d in "ab cd" the cursor
          // stops on the blank in position 3, from there on position 1.
          --index_;
          while (atCursor() != ' ' && index_ > 1) --index_;
        }
        break;
      case ctrlRight:
        if (index_ < length()) {
          ++index_;
          while (atCursor() != ' ' && index_ < length()) ++index_;
        }
        break;
      case del: deleteAtCursor(); break;
      default: break;
    }
    return true;
  }

  bool finish(platform::Key endKey) {
    endKey_ = endKey;
    return false;
  }

  // typedAtEnd: the key before typed into the last position, so this one
  // would overwrite it. False when the character ended the edit.
  bool type(std::uint8_t c, bool typedAtEnd) {
    // A character not taken leaves the cursor where it was, at the end too.
    const auto notTaken = [&] {
      typedAtEnd_ = typedAtEnd;
      return true;
    };
    // Byte codes take digits only: a comma ends the edit so that the caller can go on to the next
    // code, and a point beeps before it is turned down.
    if (editor_.numericInput && editor_.byteCodes) {
      if (c == ',') return finish(platform::Key::character(','));
      if (c == '.') machine_.console.beep();
      if (c < '0' || c > '9') return notTaken();
    } else if (editor_.numericInput) {
      if (c == ',') c = '.';
      // A sign only stands in front of the number.
      const bool sign = c == '-' && editor_.signedNumbers && index_ == 1;
      if (!acceptedNumerically(c) && !sign) return notTaken();
    } else if (!acceptedInEntry(c)) {
      return notTaken();
    }
    // Full means that one more character would cost one already there: in insert mode the last one
    // pushed out, otherwise the one just typed at the end. In a field of three, typing abc leaves
    // the cursor on c with typedAtEnd_ set, so a fourth character is refused. Without a refusal
    // text it overwrites c.
    const bool full = editor_.insertMode == InsertMode::on ? text_.back() != ' ' : typedAtEnd;
    if (full && editor_.fullFieldRefusal != nullptr) {
      refuse(editor_.fullFieldRefusal);
      return notTaken();
    }
    typedAtEnd_ = index_ == length();
    if (editor_.insertMode == InsertMode::on) {
      // Makes room and drops the last character to keep the width: "ab " with x typed at position
      // 1 becomes " ab", then "xab".
      text_.insert(static_cast<std::size_t>(index_ - 1), 1, ' ');
      text_.pop_back();
      redraw();
    }
    atCursor() = static_cast<char>(c);
    screen_.writeAt(row_, column_ + index_ - 1, std::string(1, static_cast<char>(c)));
    if (index_ < length()) ++index_;
    return true;
  }

  // The refusal on row 25 for its second, then the row as it was.
  void refuse(std::string_view utf8Text) {
    std::array<platform::Cell, platform::Screen::columns> messageRow;
    for (int column = 1; column <= platform::Screen::columns; ++column)
      messageRow[static_cast<std::size_t>(column - 1)] = screen_.at(25, column);
    flashRefusal(machine_, utf8Text);
    for (int column = 1; column <= platform::Screen::columns; ++column) {
      const auto& cell = messageRow[static_cast<std::size_t>(column - 1)];
      screen_.setColours(cell.foreground, cell.background);
      screen_.writeAt(25, column, std::string(1, static_cast<char>(cell.code)));
    }
    // Restoring the row changed both the colours and the output position, which the edit relies
    // on.
    selectInverse();
    placeCursor();
  }

  void deleteAtCursor() {
    text_.erase(static_cast<std::size_t>(index_ - 1), 1);
    text_.push_back(' ');
    redraw();
  }

  // The word behind "INSERT:" in the header line of every screen.
  void toggleInsertMode() {
    auto& mode = editor_.insertMode;
    mode = mode == InsertMode::on ? InsertMode::off : InsertMode::on;
    screen_.setCursorVisible(false);
    selectInk(machine_, Ink::header);
    screen_.writeAt(kInsertWordRow, kInsertWordColumn, insertModeText(mode));
    selectInverse();
    screen_.setCursorVisible(true);
  }

  frame::Machine& machine_;
  LineEditorState& editor_;
  platform::Screen& screen_;
  std::string& text_;
  const int row_;
  const int column_;
  int index_ = 1;
  bool typedAtEnd_ = false;  // the last key typed into the last position
  platform::Key endKey_;
};

}  // namespace

platform::Key editLine(Machine& machine, LineEditorState& editor, std::string& text) {
  if (text.empty()) text = " ";  // a field is at least one character wide
  // The field begins wherever the output position stands, so callers must move there first.
  return Edit(machine, editor, text).run();
}

bool editDialogField(Machine& machine, frame::DialogState& state, int row, int column, std::string& text) {
  std::string copy = text;
  machine.screen.moveTo(row, column);
  // Every ending key except ESC counts as confirmation, function and arrow keys too.
  if (editLine(machine, state.editor, copy).isCharacter(keycode::escape)) return false;
  text = copy;
  return true;
}

bool acceptedInEntry(std::uint8_t c) {
  // The gaps do the excluding: 35 is "#", 94 is "^", and 169 to 223 hold « and » (174, 175) and
  // the line graphics. 21 is the CP437 paragraph sign.
  return (c >= 1 && c <= 6) || c == 21 || (c >= 32 && c <= 34) || (c >= 36 && c <= 93) || (c >= 95 && c <= 168) ||
         (c >= 224 && c <= 253);
}

}  // namespace dialog_kit

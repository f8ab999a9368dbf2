#include "platform/keys.h"

#include <map>
#include <string_view>

#include "platform/cp437.h"

namespace platform {
namespace {

using namespace scancode;

// Scan codes of extended keys, and their Ctrl forms where the PC has one.
struct NamedKey {
  std::uint8_t plain;
  std::uint8_t withCtrl;
};
constexpr NamedKey kUp{up, up}, kDown{down, down}, kLeft{left, ctrlLeft}, kRight{right, ctrlRight},
    kHome{home, ctrlHome}, kEnd{end, ctrlEnd}, kPageUp{pageUp, ctrlPageUp}, kPageDown{pageDown, ctrlPageDown},
    kInsert{insert, insert}, kDelete{del, del};

NamedKey fkey(std::uint8_t n) { return {static_cast<std::uint8_t>(f1 + n - 1), static_cast<std::uint8_t>(f1 + n - 1)}; }

// CSI n ~ (VT220 and xterm).
const std::map<int, NamedKey>& tildeKeys() {
  static const std::map<int, NamedKey> table = {
      {1, kHome},    {2, kInsert},  {3, kDelete},  {4, kEnd},     {5, kPageUp},  {6, kPageDown},
      {7, kHome},    {8, kEnd},     {11, fkey(1)}, {12, fkey(2)}, {13, fkey(3)}, {14, fkey(4)},
      {15, fkey(5)}, {17, fkey(6)}, {18, fkey(7)}, {19, fkey(8)}, {20, fkey(9)}, {21, fkey(10)},
  };
  return table;
}

// CSI X and SS3 X, with X a final letter.
std::optional<NamedKey> letterKey(char32_t final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return fkey(1);
    case 'Q': return fkey(2);
    case 'R': return fkey(3);
    case 'S': return fkey(4);
    default: return std::nullopt;
  }
}

std::uint8_t pick(NamedKey key, bool ctrl) { return ctrl ? key.withCtrl : key.plain; }

// Modifier parameter m = 1 + (Shift 1 | Alt 2 | Ctrl 4).
bool hasCtrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

std::optional<Key> decodeCsi(std::u32string_view body) {
  // body: parameters and final, after "ESC ["
  if (body.empty()) return std::nullopt;
  const char32_t final = body.back();
  std::u32string_view params = body.substr(0, body.size() - 1);
  if (!params.empty() && params.front() == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (params.size() == 1 && final >= 'A' && final <= 'E')
      return Key::scan(static_cast<std::uint8_t>(f1 + (final - 'A')));
    return std::nullopt;
  }
  std::vector<int> numbers;
  int value = -1;
  for (char32_t c : params) {
    if (c >= '0' && c <= '9') {
      if (value > 9999) return std::nullopt;  // no key has such a parameter
      value = (value < 0 ? 0 : value * 10) + static_cast<int>(c - '0');
    } else if (c == ';') {
      numbers.push_back(value < 0 ? 1 : value);
      value = -1;
    } else {
      return std::nullopt;
    }
  }
  if (value >= 0) numbers.push_back(value);
  const int modifier = numbers.size() >= 2 ? numbers[1] : 1;
  if (final == '~' || final == '^' || final == '$') {
    if (numbers.empty()) return std::nullopt;
    auto it = tildeKeys().find(numbers[0]);
    if (it == tildeKeys().end()) return std::nullopt;
    const bool ctrl = final == '^' || hasCtrl(modifier);  // rxvt marks Ctrl with '^'
    return Key::scan(pick(it->second, ctrl));
  }
  if (auto key = letterKey(final)) {
    // Old xterm sends Ctrl+Left as ESC [ 5 D.
    const bool ctrl = hasCtrl(modifier) || (numbers.size() == 1 && numbers[0] == 5);
    return Key::scan(pick(*key, ctrl));
  }
  return std::nullopt;
}

std::optional<Key> decodeSs3(char32_t final) {
  if (auto key = letterKey(final)) return Key::scan(key->plain);
  switch (final) {  // rxvt Ctrl+arrows
    case 'a': return Key::scan(up);
    case 'b': return Key::scan(down);
    case 'c': return Key::scan(ctrlRight);
    case 'd': return Key::scan(ctrlLeft);
    default: return std::nullopt;
  }
}

bool isCsiFinal(char32_t c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

std::optional<std::uint8_t> altScanCode(char32_t ch) {
  static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t firstCodes[] = {16, 30, 44};
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  for (int row = 0; row < 3; ++row) {
    auto pos = rows[row].find(static_cast<char>(ch));
    if (ch < 128 && pos != std::string_view::npos) return static_cast<std::uint8_t>(firstCodes[row] + pos);
  }
  static constexpr std::string_view digitRow = "1234567890-=";
  if (ch < 128) {
    auto pos = digitRow.find(static_cast<char>(ch));
    if (pos != std::string_view::npos) return static_cast<std::uint8_t>(alt1 + pos);
  }
  return std::nullopt;
}

void KeyDecoder::emitPlain(char32_t ch) {
  if (ch == 127 || ch == 8) {
    ready_.push_back(Key::character(keycode::backspace));
  } else if (ch == '\n') {
    ready_.push_back(Key::character(keycode::enter));
  } else if (ch < 128) {
    ready_.push_back(Key::character(static_cast<std::uint8_t>(ch)));
  } else if (auto code = unicodeToCp437(ch)) {
    ready_.push_back(Key::character(*code));
  }
  // Characters without a CP437 code are dropped.
}

void KeyDecoder::feed(char32_t ch) {
  if (sequence_.empty()) {
    if (ch == keycode::escape) {
      sequence_ = U"\x1b";
    } else {
      emitPlain(ch);
    }
    return;
  }
  sequence_ += ch;
  const std::size_t length = sequence_.size();
  if (length == 2) {
    if (ch == '[' || ch == 'O') return;  // CSI or SS3 follows
    if (ch == keycode::escape) {         // ESC ESC: the first one was a lone ESC
      ready_.push_back(Key::character(keycode::escape));
      sequence_ = U"\x1b";
      return;
    }
    sequence_.clear();
    if (auto scan = altScanCode(ch)) {
      ready_.push_back(Key::scan(*scan));
    } else {
      emitPlain(ch);  // Alt with a key that has no PC Alt code: the key itself
    }
    return;
  }
  if (sequence_[1] == 'O') {
    finishSequence();
    return;
  }
  // CSI: ESC [ [ x is the Linux console's form; otherwise a final byte ends it.
  if (length == 3 && ch == '[') return;
  if (isCsiFinal(ch) || ch == '~' || ch == '^' || ch == '$' || length > 12) finishSequence();
}

void KeyDecoder::finishSequence() {
  std::optional<Key> key;
  if (sequence_.size() >= 3 && sequence_[1] == '[') {
    key = decodeCsi(std::u32string_view(sequence_).substr(2));
  } else if (sequence_.size() == 3 && sequence_[1] == 'O') {
    key = decodeSs3(sequence_[2]);
  }
  if (key) ready_.push_back(*key);  // an unknown sequence is dropped whole
  sequence_.clear();
}

void KeyDecoder::flush() {
  if (sequence_.empty()) return;
  if (sequence_.size() == 1) {
    ready_.push_back(Key::character(keycode::escape));
  } else if (sequence_.size() == 2) {
    // ESC [ or ESC O alone: Alt+[ has no PC code, Alt+O has one
    if (auto scan = altScanCode(sequence_[1])) {
      ready_.push_back(Key::scan(*scan));
    } else {
      ready_.push_back(Key::character(keycode::escape));
      emitPlain(sequence_[1]);
    }
  }
  sequence_.clear();
}

std::optional<Key> KeyDecoder::next() {
  if (ready_.empty()) return std::nullopt;
  Key key = ready_.front();
  ready_.pop_front();
  return key;
}

std::vector<Key> decodeAll(const std::u32string& input) {
  KeyDecoder decoder;
  for (char32_t ch : input) decoder.feed(ch);
  decoder.flush();
  std::vector<Key> keys;
  while (auto key = decoder.next()) keys.push_back(*key);
  return keys;
}

}  // namespace platform

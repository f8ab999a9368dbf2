/*
 * Feeds terminal input to the key decoder and checks the keys that come out, each either an
 * extended key with a scan code or a character in code page 437. A table pairs single inputs with
 * the one key they must give; separate tests cover sequences in a row, input that is dropped and
 * the wait after a lone ESC. The table and the tests of dropped input hand a whole string to
 * decodeAll, while the last test calls feed, next, pending and flush in turn.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"

namespace platform {
namespace {

using namespace scancode;

// The input ends at its first zero, as PrintTo relies on, so a case cannot contain that character
// itself.
struct SequenceCase {
  const char32_t* input;
  Key expected;
};

// The test library finds this by the argument's type, so it has to stay in the same namespace as
// SequenceCase. It makes a failing case readable: the sequence for the up arrow prints as "ESC
// [A", and "ä" as "U+e4".
void PrintTo(const SequenceCase& c, std::ostream* out) {
  for (const char32_t* ch = c.input; *ch; ++ch) {
    if (*ch == 27)
      *out << "ESC ";
    else if (*ch < 32 || *ch > 126)
      *out << "U+" << std::hex << static_cast<unsigned>(*ch) << std::dec << " ";
    else
      *out << static_cast<char>(*ch);
  }
}

class KeyDecoderTable : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KeyDecoderTable, DecodesToOneKey) {
  const auto keys = decodeAll(GetParam().input);
  // Must end the test on failure, since keys[0] does not exist when nothing was decoded.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].extended, GetParam().expected.extended);
  EXPECT_EQ(keys[0].code, GetParam().expected.code);
}

// Short names keep a table row on one line: S is for extended keys, C for characters.
constexpr Key S(std::uint8_t code) { return Key::scan(code); }
constexpr Key C(std::uint8_t code) { return Key::character(code); }

// A second parameter is the modifier: 5 is Ctrl, so "[1;5D" gives ctrlLeft, while 2 is Shift and
// "[1;2A" stays a plain up. Some literals are split after \x1b because a hex escape takes in every
// hex digit that follows: "\x1bf" would be the single character 0x1bf, not ESC and "f".
INSTANTIATE_TEST_SUITE_P(
    TerminalSequences, KeyDecoderTable,
    ::testing::Values(
        // xterm / tmux
        SequenceCase{U"\x1bOP", S(f1)}, SequenceCase{U"\x1bOQ", S(f2)}, SequenceCase{U"\x1bOR", S(f3)},
        SequenceCase{U"\x1bOS", S(f4)}, SequenceCase{U"\x1b[15~", S(f5)}, SequenceCase{U"\x1b[17~", S(f6)},
        SequenceCase{U"\x1b[18~", S(f7)}, SequenceCase{U"\x1b[19~", S(f8)}, SequenceCase{U"\x1b[20~", S(f9)},
        SequenceCase{U"\x1b[21~", S(f10)}, SequenceCase{U"\x1b[1~", S(home)}, SequenceCase{U"\x1b[4~", S(end)},
        SequenceCase{U"\x1b[5~", S(pageUp)}, SequenceCase{U"\x1b[6~", S(pageDown)}, SequenceCase{U"\x1b[2~", S(insert)},
        SequenceCase{U"\x1b[3~", S(del)}, SequenceCase{U"\x1b[A", S(up)}, SequenceCase{U"\x1b[B", S(down)},
        SequenceCase{U"\x1b[C", S(right)}, SequenceCase{U"\x1b[D", S(left)}, SequenceCase{U"\x1bOA", S(up)},
        SequenceCase{U"\x1bOD", S(left)}, SequenceCase{U"\x1b[H", S(home)}, SequenceCase{U"\x1b[F", S(end)},
        SequenceCase{U"\x1bOH", S(home)}, SequenceCase{U"\x1bOF", S(end)},
        // Ctrl forms
        SequenceCase{U"\x1b[5;5~", S(ctrlPageUp)}, SequenceCase{U"\x1b[6;5~", S(ctrlPageDown)},
        SequenceCase{U"\x1b[1;5H", S(ctrlHome)}, SequenceCase{U"\x1b[1;5F", S(ctrlEnd)},
        SequenceCase{U"\x1b[1;5D", S(ctrlLeft)}, SequenceCase{U"\x1b[1;5C", S(ctrlRight)},
        SequenceCase{U"\x1b[5D", S(ctrlLeft)}, SequenceCase{U"\x1b[1;2A", S(up)},
        // VT220, rxvt, Linux console
        SequenceCase{U"\x1b[11~", S(f1)}, SequenceCase{U"\x1b[12~", S(f2)}, SequenceCase{U"\x1b[13~", S(f3)},
        SequenceCase{U"\x1b[14~", S(f4)}, SequenceCase{U"\x1b[[A", S(f1)}, SequenceCase{U"\x1b[[E", S(f5)},
        SequenceCase{U"\x1b[7~", S(home)}, SequenceCase{U"\x1b[8~", S(end)}, SequenceCase{U"\x1b[5^", S(ctrlPageUp)},
        SequenceCase{U"\x1b[6^", S(ctrlPageDown)}, SequenceCase{U"\x1b[7^", S(ctrlHome)},
        SequenceCase{U"\x1b[8^", S(ctrlEnd)}, SequenceCase{U"\x1bOd", S(ctrlLeft)},
        SequenceCase{U"\x1bOc", S(ctrlRight)},
        // Alt keys and plain characters
        SequenceCase{U"\x1b"
                     U"f",
                     S(altF)},
        SequenceCase{U"\x1b"
                     U"b",
                     S(altB)},
        SequenceCase{U"\x1b"
                     U"u",
                     S(altU)},
        SequenceCase{U"\x1b"
                     U"k",
                     S(altK)},
        SequenceCase{U"\x1b"
                     U"i",
                     S(altI)},
        SequenceCase{U"\x1b"
                     U"1",
                     S(120)},
        SequenceCase{U"\x1b"
                     U"3",
                     S(122)},
        SequenceCase{U"\x1b=", S(131)}, SequenceCase{U"\x1bq", S(16)}, SequenceCase{U"\x1bm", S(50)},
        SequenceCase{U"\x1b", C(27)}, SequenceCase{U"\x7f", C(8)}, SequenceCase{U"\x08", C(8)},
        SequenceCase{U"\r", C(13)}, SequenceCase{U"\t", C(9)}, SequenceCase{U"\x19", C(25)}, SequenceCase{U"ä", C(132)},
        SequenceCase{U"ö", C(148)}, SequenceCase{U"ü", C(129)}, SequenceCase{U"Ä", C(142)}, SequenceCase{U"Ö", C(153)},
        SequenceCase{U"Ü", C(154)}, SequenceCase{U"ß", C(225)}, SequenceCase{U"§", C(21)}, SequenceCase{U"A", C('A')}));

TEST(KeyDecoder, SequencesInARowStayApartAndUnknownOnesAreDropped) {
  // The unknown "[99~" vanishes whole, without leaving its digits behind as characters. Of the two
  // ESCs in a row the first becomes a key of its own and the second opens the next sequence.
  const auto keys = decodeAll(U"a\x1b[A\x1b[99~b\x1b\x1b[5;5~");
  const std::vector<Key> expected = {Key::character('a'), Key::scan(up), Key::character('b'), Key::character(27),
                                     Key::scan(ctrlPageUp)};
  EXPECT_EQ(keys, expected);
}

// A parameter too big for any key (a garbled or hostile terminal)
// is dropped like any unknown sequence, without overflowing.
TEST(KeyDecoder, AnOverlongParameterIsDropped) {
  // The number is beyond 32 bits, whose largest value is 4294967295. The arrow after it shows that
  // decoding picks up again right behind the dropped sequence.
  EXPECT_EQ(decodeAll(U"\x1b[9999999999~\x1b[A"), std::vector<Key>{Key::scan(up)});
}

TEST(KeyDecoder, CharactersWithoutACp437CodeAreDropped) {
  // The euro sign has no place in that code page; it yields no key, not even a substitute.
  EXPECT_EQ(decodeAll(U"€x"), std::vector<Key>{Key::character('x')});
}

TEST(KeyDecoder, LoneEscWaitsForTheQuietInput) {
  KeyDecoder decoder;
  // ESC may be a key or the start of a sequence. Until more input or a flush settles it, next
  // gives nothing and pending reports that something is held back.
  decoder.feed(27);
  EXPECT_FALSE(decoder.next().has_value());
  EXPECT_TRUE(decoder.pending());
  decoder.flush();
  EXPECT_EQ(decoder.next(), Key::character(27));
}

}  // namespace
}  // namespace platform

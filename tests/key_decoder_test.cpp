// Bytes from a terminal to keys: the sequences of each terminal family, the Esc timeout, unknown sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/console/key_decoder.h"

namespace wordswap {
namespace {

// Decodes all of `bytes` as if they had all come within the timeout, then
// decides what is left as the timeout would.
std::vector<Key> decodeAll(std::string_view bytes) {
  std::vector<Key> keys;
  while (!bytes.empty()) {
    DecodedKey decoded = decodeKey(bytes, true);
    if (decoded.needMore) {
      // The same bytes are decoded again, now with nothing more to come. In "ab\x1b" the last byte
      // first asks for more, since it may begin a sequence, and only here becomes key 27.
      decoded = decodeKey(bytes, false);
    }
    EXPECT_FALSE(decoded.needMore);
    // Each key has to take at least one byte off the front, or the loop would decode the same
    // bytes again without end.
    EXPECT_GE(decoded.length, 1u);
    keys.push_back(decoded.key);
    bytes.remove_prefix(decoded.length);
  }
  return keys;
}

// The bytes hold one complete sequence, Esc first; the terminal's name only labels a failure.
struct SequenceCase {
  const char* terminal;
  std::string bytes;
  Key key;
};

TEST(KeyDecoder, EverySequenceOfTheTerminalFamiliesGivesItsKey) {
  const SequenceCase cases[] = {
      {"xterm", "\x1b[A", key::Up},          {"xterm", "\x1b[B", key::Down},
      {"xterm", "\x1b[C", key::Right},       {"xterm", "\x1b[D", key::Left},
      {"tmux", "\x1bOA", key::Up},           {"tmux", "\x1bOB", key::Down},
      {"tmux", "\x1bOC", key::Right},        {"tmux", "\x1bOD", key::Left},
      {"xterm", "\x1b[H", key::Home},        {"xterm", "\x1bOH", key::Home},
      {"vt220", "\x1b[1~", key::Home},       {"rxvt", "\x1b[7~", key::Home},
      {"xterm", "\x1b[F", key::End},         {"xterm", "\x1bOF", key::End},
      {"vt220", "\x1b[4~", key::End},        {"rxvt", "\x1b[8~", key::End},
      {"vt220", "\x1b[2~", key::Insert},     {"vt220", "\x1b[3~", key::Delete},
      {"vt220", "\x1b[5~", key::PageUp},     {"vt220", "\x1b[6~", key::PageDown},
      {"xterm", "\x1b[1;5D", key::CtrlLeft}, {"xterm", "\x1b[1;5C", key::CtrlRight},
      {"putty", "\x1b[5D", key::CtrlLeft},   {"putty", "\x1b[5C", key::CtrlRight},
      {"old xterm", "\x1bO5D", key::CtrlLeft}, {"rxvt", "\x1bOd", key::CtrlLeft},
      {"rxvt", "\x1bOc", key::CtrlRight},
      {"xterm", "\x1b[1;5H", key::CtrlHome}, {"vt220", "\x1b[1;5~", key::CtrlHome},
      {"rxvt", "\x1b[7^", key::CtrlHome},
      {"xterm", "\x1b[1;5F", key::CtrlEnd},  {"vt220", "\x1b[4;5~", key::CtrlEnd},
      {"rxvt", "\x1b[8^", key::CtrlEnd},     {"screen", "\x1b[4^", key::CtrlEnd},
      {"xterm", "\x1b[6;5~", key::CtrlPageDown}, {"rxvt", "\x1b[6^", key::CtrlPageDown},
      {"xterm", "\x1b[5;5~", key::CtrlPageUp},   {"rxvt", "\x1b[5^", key::CtrlPageUp},
      {"xterm", "\x1bOP", key::F1},          {"xterm", "\x1bOS", key::F1 + 3},
      {"vt220", "\x1b[11~", key::F1},        {"vt220", "\x1b[14~", key::F1 + 3},
      {"linux", "\x1b[[A", key::F1},         {"linux", "\x1b[[E", key::F1 + 4},
      {"xterm", "\x1b[15~", key::F1 + 4},    {"xterm", "\x1b[17~", key::F1 + 5},
      {"xterm", "\x1b[21~", key::F1 + 9},    {"xterm", "\x1b[23~", key::F1 + 10},
      {"xterm", "\x1b[24~", key::F12},
  };
  for (const SequenceCase& c : cases) {
    // Esc is left out of the trace to keep it printable. An empty sequence would make substr(1)
    // throw.
    SCOPED_TRACE(std::string(c.terminal) + " " + c.bytes.substr(1));
    // Every proper prefix asks for more bytes while more may come.
    for (std::size_t length = 1; length < c.bytes.size(); ++length) {
      // For the six bytes of "\x1b[1;5D" this tries lengths 1 to 5. It also means that no sequence
      // in the table may be the beginning of another.
      EXPECT_TRUE(decodeKey(c.bytes.substr(0, length), true).needMore) << length;
    }
    // The added x belongs to the next key: "\x1b[A" followed by it must still report length 3, so
    // the decoder has to stop at the sequence's end, not at the end of its input.
    const DecodedKey decoded = decodeKey(c.bytes + "x", true);
    EXPECT_FALSE(decoded.needMore);
    EXPECT_EQ(decoded.key, c.key);
    EXPECT_EQ(decoded.length, c.bytes.size());
  }
}

struct StreamCase {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
};

TEST(KeyDecoder, ByteStreamsSplitIntoKeys) {
  // The first case gives its length, 7, because its zero byte would otherwise end the string
  // early. Its last byte must come out as 233, not as the negative value a signed char would give.
  const StreamCase cases[] = {
      {"plain bytes are their own keys, controls and 8-bit included",
       std::string("a\r\x03\x14\x1a\x00\xe9", 7), {'a', 13, 3, 20, 26, 0, 0xE9}},
      {"DEL from the Backspace key is Backspace", "x\x7f", {'x', 8}},
      {"a lone Esc at the end is the Esc key", "ab\x1b", {'a', 'b', 27}},
      {"Esc pressed twice", "\x1b\x1b", {27, 27}},
      {"a paste of keys and sequences", "1\x1b[D2\x1b[2~", {'1', key::Left, '2', key::Insert}},
      {"an unknown CSI sequence is consumed whole", "\x1b[1;2D" "a", {key::Unknown, 'a'}},
      {"Shift-Tab and rxvt's Shift-Home are unknown", "\x1b[Z\x1b[7$", {key::Unknown, key::Unknown}},
      {"an unknown SS3 sequence", "\x1bOa" "b", {key::Unknown, 'b'}},
      {"Alt with a character gives no character", "\x1bxy", {key::Unknown, 'y'}},
      {"Alt with a special key is one unknown key", "\x1b\x1b[A" "z", {key::Unknown, 'z'}},
      {"a sequence broken by a control byte ends before it", "\x1b[1\r", {key::Unknown, 13}},
      {"an incomplete sequence at the timeout is one unknown key", "\x1b[1;5", {key::Unknown}},
      {"Alt-[ at the timeout is one unknown key", "\x1b[", {key::Unknown}},
  };
  for (const StreamCase& c : cases) {
    // Whole lists are compared, so a missing or extra key fails too. The keys also show where a
    // sequence ended: in "\x1b[1\r" the unknown key must take exactly three bytes for 13 to follow
    // it.
    EXPECT_EQ(decodeAll(c.bytes), c.keys) << c.what;
  }
}

TEST(KeyDecoder, AnEndlessSequenceIsCutAtItsLimit) {
  // A digit is a parameter and never ends a CSI sequence, so only the limit can. These 102 bytes
  // have to outnumber the limit, as substr gives less than asked for when the string is too short.
  const std::string endless = "\x1b[" + std::string(100, '1');
  EXPECT_TRUE(decodeKey(endless.substr(0, kMaxKeySequenceLength - 1), true).needMore);
  // Still called with true: the length alone ends the sequence here, not the timeout.
  const DecodedKey cut = decodeKey(endless.substr(0, kMaxKeySequenceLength), true);
  EXPECT_FALSE(cut.needMore);
  EXPECT_EQ(cut.key, key::Unknown);
  EXPECT_EQ(cut.length, kMaxKeySequenceLength);
}

}  // namespace
}  // namespace wordswap

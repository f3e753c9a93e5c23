// Key decoding: the escape sequences of xterm, VT220, rxvt, the Linux console
// and screen/tmux, each in a table row, and the rules that find where an
// escape sequence ends.
#include "runtime/console/key_decoder.h"

#include <algorithm>

namespace wordswap {
namespace {

constexpr char kEsc = '\x1b';

struct KeySequence {
  std::string_view bytes;
  Key key;
};

// Every sequence a terminal sends for a key of the editor. Sequences that
// are not listed are still consumed whole (see sequenceLength) and decode
// as key::Unknown; so are modified keys that the editor has no use for,
// such as Shift-arrows or Ctrl-Up.
constexpr KeySequence kKeySequences[] = {
    // Arrows: normal mode (xterm, VT220, Linux console, rxvt) and application
    // cursor mode (xterm, screen, tmux).
    {"\x1b[A", key::Up}, {"\x1b[B", key::Down}, {"\x1b[C", key::Right}, {"\x1b[D", key::Left},
    {"\x1bOA", key::Up}, {"\x1bOB", key::Down}, {"\x1bOC", key::Right}, {"\x1bOD", key::Left},
    // Home and End: xterm (CSI and SS3 forms), VT220 / Linux console /
    // screen / tmux (1~ and 4~), rxvt (7~ and 8~).
    {"\x1b[H", key::Home}, {"\x1bOH", key::Home}, {"\x1b[1~", key::Home}, {"\x1b[7~", key::Home},
    {"\x1b[F", key::End}, {"\x1bOF", key::End}, {"\x1b[4~", key::End}, {"\x1b[8~", key::End},
    // The editing keypad of the VT220, which all of them follow.
    {"\x1b[2~", key::Insert}, {"\x1b[3~", key::Delete},
    {"\x1b[5~", key::PageUp}, {"\x1b[6~", key::PageDown},
    // Ctrl-arrows: xterm and tmux (modifier 5), older xterm and PuTTY
    // (5 as the only parameter, CSI or SS3), rxvt (SS3 lower case).
    {"\x1b[1;5D", key::CtrlLeft}, {"\x1b[1;5C", key::CtrlRight},
    {"\x1b[5D", key::CtrlLeft}, {"\x1b[5C", key::CtrlRight},
    {"\x1bO5D", key::CtrlLeft}, {"\x1bO5C", key::CtrlRight},
    {"\x1bOd", key::CtrlLeft}, {"\x1bOc", key::CtrlRight},
    // Ctrl-Home and Ctrl-End: xterm (1;5H, 1;5F), VT220 keys with the Ctrl
    // modifier (1;5~ 4;5~ 7;5~ 8;5~), rxvt (7^, 8^) and the screen-style
    // VT220 keys with rxvt's Ctrl mark (1^, 4^).
    {"\x1b[1;5H", key::CtrlHome}, {"\x1b[1;5~", key::CtrlHome}, {"\x1b[7;5~", key::CtrlHome},
    {"\x1b[7^", key::CtrlHome}, {"\x1b[1^", key::CtrlHome},
    {"\x1b[1;5F", key::CtrlEnd}, {"\x1b[4;5~", key::CtrlEnd}, {"\x1b[8;5~", key::CtrlEnd},
    {"\x1b[8^", key::CtrlEnd}, {"\x1b[4^", key::CtrlEnd},
    // Ctrl-PgUp and Ctrl-PgDn: xterm / tmux (5;5~ 6;5~), rxvt (5^ 6^).
    {"\x1b[5;5~", key::CtrlPageUp}, {"\x1b[5^", key::CtrlPageUp},
    {"\x1b[6;5~", key::CtrlPageDown}, {"\x1b[6^", key::CtrlPageDown},
    // F1-F4: xterm / screen / tmux (SS3 P-S), VT220 and rxvt (11~-14~), the
    // Linux console (CSI [ A-E, F5 included).
    {"\x1bOP", key::F1}, {"\x1bOQ", key::F1 + 1}, {"\x1bOR", key::F1 + 2}, {"\x1bOS", key::F1 + 3},
    {"\x1b[11~", key::F1}, {"\x1b[12~", key::F1 + 1},
    {"\x1b[13~", key::F1 + 2}, {"\x1b[14~", key::F1 + 3},
    {"\x1b[[A", key::F1}, {"\x1b[[B", key::F1 + 1}, {"\x1b[[C", key::F1 + 2},
    {"\x1b[[D", key::F1 + 3}, {"\x1b[[E", key::F1 + 4},
    // F5-F12: the same in every one of them.
    {"\x1b[15~", key::F1 + 4}, {"\x1b[17~", key::F1 + 5}, {"\x1b[18~", key::F1 + 6},
    {"\x1b[19~", key::F1 + 7}, {"\x1b[20~", key::F1 + 8}, {"\x1b[21~", key::F1 + 9},
    {"\x1b[23~", key::F1 + 10}, {"\x1b[24~", key::F12},
};

bool isParameterByte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
// In key input every printable byte after the parameters ends a sequence:
// letters, "~", and rxvt's "^", "$" and "@" marks.
bool isFinalByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

// The length of the CSI (ESC [) or SS3 (ESC O) sequence at the start of
// `bytes`, or 0 while it is incomplete. A sequence broken by a byte that
// cannot be part of it ends before that byte.
std::size_t sequenceLength(std::string_view bytes) {
  std::size_t at = 2;
  if (bytes[1] == '[' && bytes.size() > 2 && bytes[2] == '[') {
    return bytes.size() > 3 ? 4 : 0;  // the Linux console's ESC [ [ letter
  }
  while (at < bytes.size() && isParameterByte(static_cast<unsigned char>(bytes[at]))) {
    ++at;
  }
  if (at == bytes.size()) {
    return 0;
  }
  return isFinalByte(static_cast<unsigned char>(bytes[at])) ? at + 1 : at;
}

Key lookUp(std::string_view sequence) {
  for (const KeySequence& entry : kKeySequences) {
    if (entry.bytes == sequence) {
      return entry.key;
    }
  }
  return key::Unknown;
}

constexpr DecodedKey kNeedMore{true, key::Unknown, 0};

// The key of the CSI (ESC [) or SS3 (ESC O) sequence at the start of `bytes`.
DecodedKey decodeSequence(std::string_view bytes, bool moreMayCome) {
  const std::size_t length = sequenceLength(bytes);
  if (length == 0 || length > kMaxKeySequenceLength) {
    if (length == 0 && moreMayCome && bytes.size() < kMaxKeySequenceLength) {
      return kNeedMore;
    }
    // Cut at the longest length, however many bytes have come, so that
    // the keys do not depend on how the bytes were read.
    return {false, key::Unknown, std::min(bytes.size(), kMaxKeySequenceLength)};
  }
  return {false, lookUp(bytes.substr(0, length)), length};
}

// The key of two Escs at the start of `bytes`: Esc before a sequence is the
// Alt (Meta) form of a special key; Esc before anything else is the Esc key
// typed twice.
DecodedKey decodeDoubleEscape(std::string_view bytes, bool moreMayCome) {
  if (bytes.size() == 2) {
    return moreMayCome ? kNeedMore : DecodedKey{false, 27, 1};
  }
  if (bytes[2] == '[' || bytes[2] == 'O') {
    const DecodedKey inner = decodeSequence(bytes.substr(1), moreMayCome);
    if (inner.needMore) {
      return kNeedMore;
    }
    return {false, key::Unknown, 1 + inner.length};
  }
  return {false, 27, 1};
}

}  // namespace

DecodedKey decodeKey(std::string_view bytes, bool moreMayCome) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first != kEsc) {
    return {false, first == 127 ? Key{8} : Key{first}, 1};
  }
  if (bytes.size() == 1) {
    return moreMayCome ? kNeedMore : DecodedKey{false, 27, 1};
  }
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    return decodeSequence(bytes, moreMayCome);
  }
  if (second == kEsc) {
    return decodeDoubleEscape(bytes, moreMayCome);
  }
  // Esc and a character sent together: an Alt (Meta) key, which gives no
  // character.
  return {false, key::Unknown, 2};
}

}  // namespace wordswap

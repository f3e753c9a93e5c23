// The answer line and what each key does to it: the editor's key table, free of any terminal.
#pragma once

#include <cstddef>
#include <string>

namespace wordswap {

// A key is a character code 0-255 (control characters included) or one of
// the keys above the character range that give no character.
using Key = int;
namespace key {
inline constexpr Key Up = 0x100;
inline constexpr Key Down = 0x101;
inline constexpr Key Left = 0x102;
inline constexpr Key Right = 0x103;
inline constexpr Key Home = 0x104;
inline constexpr Key End = 0x105;
inline constexpr Key Insert = 0x106;
inline constexpr Key Delete = 0x107;
inline constexpr Key PageUp = 0x108;
inline constexpr Key PageDown = 0x109;
inline constexpr Key CtrlLeft = 0x10A;
inline constexpr Key CtrlRight = 0x10B;
inline constexpr Key CtrlHome = 0x10C;
inline constexpr Key CtrlEnd = 0x10D;
inline constexpr Key CtrlPageDown = 0x10E;
inline constexpr Key CtrlPageUp = 0x10F;
inline constexpr Key Break = 0x110;  // Ctrl-Break (Ctrl-C arrives as character 3)
inline constexpr Key F1 = 0x120;     // F1 + n - 1 is Fn, up to F12
inline constexpr Key F12 = F1 + 11;
inline constexpr Key Unknown = 0x1FF;  // a sequence the decoder does not know
}  // namespace key

inline constexpr std::size_t kMaxAnswerLength = 255;

// The text being typed, the cursor (0 to the text's length) and the mode.
struct AnswerLine {
  std::string text;
  std::size_t cursor = 0;
  bool insertMode = false;  // every answer starts in overwrite mode
};

// What a key did, for the one who shows the answer.
enum class KeyOutcome {
  Edited,        // the answer or its cursor may have changed
  Beep,          // refused or meaningless: a beep, nothing changed
  Ignored,       // nothing at all
  Enter,         // the answer is complete
  Break,         // Ctrl-C or Ctrl-Break
  ToggleLabels,  // Ctrl-T: show or hide the function-key labels
};

KeyOutcome applyKey(AnswerLine& line, Key key);

}  // namespace wordswap

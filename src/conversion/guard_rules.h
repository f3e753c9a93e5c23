// The twelve guard rules: fixed look-ahead rows that keep a short command word from being replaced where it starts a longer command.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace wordswap {

// One look-ahead rule: it inspects the first occurrence of its guard word in
// the working line and, when its trigger holds, forbids replacing its
// suppressed word.
struct GuardRule {
  std::string_view guardWord;
  // The window starts this many characters after the start of the guard
  // word's first occurrence and spans at most this many characters. A length
  // of 0 means the rule has no window: the guard word's presence anywhere in
  // the line is the trigger.
  std::size_t windowOffset;
  std::size_t windowLength;
  // Compared with the first four characters of the window; empty when unused.
  std::string_view fourCharacterPiece;
  // Compared with the whole window; unused slots are empty and match nothing.
  std::array<std::string_view, 3> pieces;
  std::string_view suppressedWord;

  // Whether the guard word itself is the occurrence about to be replaced.
  constexpr bool guardsOwnWord() const { return guardWord == suppressedWord; }
  constexpr bool hasWindow() const { return windowLength != 0; }
};

// The twelve rows, in the order they are evaluated. In these literals "\\"
// is one backslash character. No two rows share a suppressed word.
inline constexpr std::array<GuardRule, 12> kGuardRules{{
    {"cos", 0, 5, "", {"cos\\^", "cosh(", "cosh\\"}, "cos"},
    {"cos", 0, 5, "cos(", {"cos\\^", "cosh\\", ""}, "cosh"},
    {"Cycle", 5, 1, "", {"P", "", ""}, "Cycle"},
    {"Disp", 4, 1, "", {"G", "H", "T"}, "Disp"},
    {"Line", 4, 1, "", {"H", "T", "V"}, "Line"},
    {"rand", 4, 1, "", {"M", "N", "P"}, "rand"},
    {"Send", 4, 2, "", {"Ca", "Ch", ""}, "Send"},
    {"sin", 0, 5, "", {"sin\\^", "sinh(", "sinh\\"}, "sin"},
    {"sin", 0, 5, "sin(", {"sin\\^", "sinh\\", ""}, "sinh"},
    {"tan", 0, 5, "", {"tan\\^", "tanh(", "tanh\\"}, "tan"},
    {"tan", 0, 5, "tan(", {"tan\\^", "tanh\\", ""}, "tanh"},
    {"PxlText", 0, 0, "", {"", "", ""}, "Text"},
}};

// The guard word of the one row without a window.
inline constexpr std::string_view kPresenceGuardWord = [] {
  for (const GuardRule& rule : kGuardRules) {
    if (!rule.hasWindow()) return rule.guardWord;
  }
  return std::string_view{};
}();

// The row that can stop the entry whose English word is `english`, or
// nullptr: at most one row can.
const GuardRule* guardRuleFor(std::string_view english);

// Whether the rule's trigger holds for its window, the piece of the working
// line it inspects (a window cut short by the end of the line is simply
// shorter, and so never equals a longer piece).
bool triggerHolds(const GuardRule& rule, std::string_view window);

// Whether the rule fires in the working line: its guard word occurs there,
// and the trigger holds for the window at its first occurrence.
bool ruleFires(const GuardRule& rule, std::string_view workingLine);
// The same when that first occurrence is known to start at `guardAt`.
bool ruleFiresAt(const GuardRule& rule, std::string_view workingLine, std::size_t guardAt);

// True when a guard rule forbids replacing `english` in the working line.
// Each rule inspects the first occurrence of its guard word in the line.
bool guardSuppresses(std::string_view workingLine, std::string_view english);

// Whether a guard rule keeps the entry for `shorter` from changing `longer`
// where `longer` stands in a line as a command, whatever follows it there
// (as "cosh" goes on with "(").
bool guardProtects(std::string_view shorter, std::string_view longer);

}  // namespace wordswap

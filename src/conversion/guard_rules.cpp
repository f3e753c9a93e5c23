// The twelve guard rules and the questions asked of them.
#include "conversion/guard_rules.h"

#include <algorithm>

namespace wordswap {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The piece of `text` from `start` (counted from 0), at most `length` long;
// empty when `start` lies beyond the end.
std::string_view pieceOf(std::string_view text, std::size_t start, std::size_t length) {
  if (start >= text.size()) return {};
  return text.substr(start, length);
}

// Whether a window of which `shown` is the part that lies inside a longer
// word can equal `piece` once the line goes on after the word.
bool windowCanMatch(std::string_view shown, std::string_view piece) {
  if (piece.empty() || shown.empty()) return false;
  const std::size_t common = std::min(shown.size(), piece.size());
  return shown.substr(0, common) == piece.substr(0, common);
}

}  // namespace

const GuardRule* guardRuleFor(std::string_view english) {
  for (const GuardRule& rule : kGuardRules) {
    if (rule.suppressedWord == english) return &rule;
  }
  return nullptr;
}

bool triggerHolds(const GuardRule& rule, std::string_view window) {
  // The pieces are a few bytes long: compared in place, without a call.
  const auto equal = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (a[k] != b[k]) return false;
    }
    return true;
  };
  if (!rule.hasWindow()) return true;
  if (!rule.fourCharacterPiece.empty() && equal(window.substr(0, 4), rule.fourCharacterPiece)) return true;
  return std::any_of(rule.pieces.begin(), rule.pieces.end(),
                     [&](std::string_view piece) { return !piece.empty() && equal(window, piece); });
}

bool ruleFires(const GuardRule& rule, std::string_view workingLine) {
  const std::size_t first = workingLine.find(rule.guardWord);
  return first != npos && ruleFiresAt(rule, workingLine, first);
}

bool ruleFiresAt(const GuardRule& rule, std::string_view workingLine, std::size_t guardAt) {
  return triggerHolds(rule, pieceOf(workingLine, guardAt + rule.windowOffset, rule.windowLength));
}

bool guardSuppresses(std::string_view workingLine, std::string_view english) {
  if (workingLine.empty()) return false;
  const GuardRule* rule = guardRuleFor(english);
  return rule != nullptr && ruleFires(*rule, workingLine);
}

bool guardProtects(std::string_view shorter, std::string_view longer) {
  const GuardRule* rule = guardRuleFor(shorter);
  if (rule == nullptr) return false;
  const std::size_t at = longer.find(rule->guardWord);
  if (at == npos) return false;
  if (!rule->hasWindow()) return true;
  // What decides is the text after the guard word, so the longer word must
  // go on after it.
  if (at + rule->guardWord.size() >= longer.size()) return false;
  const std::string_view shown = longer.substr(std::min(at + rule->windowOffset, longer.size()));
  return windowCanMatch(shown, rule->fourCharacterPiece) ||
         std::any_of(rule->pieces.begin(), rule->pieces.end(),
                     [&](std::string_view piece) { return windowCanMatch(shown, piece); });
}

}  // namespace wordswap

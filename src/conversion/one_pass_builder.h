// The one-pass builder, the translator's fast path: a short line whose words occur once and cannot interact is built from its pieces in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/table_entries.h"
#include "conversion/word_index.h"
#include "conversion/word_seams.h"

namespace wordswap {

// What the builder made of a line: nothing to change, a translation of
// `size` bytes, or nothing because the line is one for the literal rewriter.
enum class BuildOutcome { Unchanged, Built, Declined };
struct BuildResult {
  BuildOutcome outcome;
  std::size_t size = 0;
};

// A line whose every word occurs once (each entry's word at one place) and
// whose replacements cannot form a word (the seams tell) translates
// without searching again: each entry in turn replaces its one occurrence,
// finds it gone (an earlier replacement covered part of it), or is stopped
// by its guard, whose window still holds the bytes of the given line. The
// builder copies the pieces between the words and the foreign words once,
// sixteen bytes at a time. Any other line it declines, building nothing.
class OnePassBuilder {
 public:
  // The longest translation it builds.
  static constexpr std::size_t kMostBuilt = 1024;
  // The bytes before and after a line that it may read.
  static constexpr std::size_t kReadBefore = 8;
  static constexpr std::size_t kReadAfter = kBlockSlack;

  OnePassBuilder(const std::vector<TranslatorEntry>& entries, SeamTable& seams);

  // The line built at `out` (room for kMostBuilt + kBlockSlack bytes) from
  // its words, `count` of them (one or more) in `words` in any order, which
  // this may reorder. The line may be read kReadBefore bytes before it and
  // kReadAfter after it.
  BuildResult build(std::string_view line, WordAt* words, std::size_t count, char* out);
  // The same for words in table order.
  BuildResult buildInOrder(std::string_view line, const WordAt* words, std::size_t count, char* out);

 private:
  // What the builder needs of an entry, packed: where its foreign word
  // lies in foreignWords_, the lengths of its words, and what it may do.
  struct Brief {
    std::uint32_t foreign = 0;
    std::uint32_t foreignSize = 0;
    std::uint32_t englishSize = 0;
    std::uint8_t flags = 0;     // kBuildsAlone, kEndsCall, kPresenceGuard
    std::int8_t ownGuard = -1;  // the row that inspects the occurrence itself, or -1
  };
  static constexpr std::uint8_t kBuildsAlone = 1;
  static constexpr std::uint8_t kEndsCall = 2;
  static constexpr std::uint8_t kPresenceGuard = 4;  // stopped by its guard word anywhere in the line

  // A word of the line replaced: where it lies in the given line.
  struct Piece {
    std::size_t start;
    std::size_t end;
    const Brief* brief;
  };
  enum class Turn { Replace, Skip, Decline };

  BuildResult buildOne(std::string_view line, WordAt word, char* out);
  std::optional<BuildResult> buildTwo(std::string_view line, WordAt first, WordAt second, char* out);
  static bool overlaps(const Piece* previous, const Piece* next, std::size_t start, std::size_t end);
  static std::size_t placeOf(const Piece* pieces, std::size_t placed, std::size_t start);
  Turn guardTurn(std::string_view line, const Brief& brief, std::size_t start, const Piece* next,
                 const Piece* pieces, std::size_t count);
  bool guardWordMayBeFormed(std::string_view line, const Piece* pieces, std::size_t count);
  Neighbours neighboursOf(std::string_view line, std::size_t start, std::size_t end, const Piece* previous,
                          const Piece* next) const;
  std::size_t assemble(std::string_view line, const Piece* pieces, std::size_t count, char* out) const;
  std::size_t entryOf(const Brief& brief) const { return static_cast<std::size_t>(&brief - briefs_.data()); }

  SeamTable& seams_;
  std::vector<Brief> briefs_;
  // The foreign words one after another, with room to spare after the
  // last, so that they can be copied sixteen bytes at a time.
  std::string foreignWords_;
};

}  // namespace wordswap

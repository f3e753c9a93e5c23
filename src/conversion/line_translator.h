// The line translator: every entry's English word replaced by its foreign word, under the twelve guard rules.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/literal_rewriter.h"
#include "conversion/one_pass_builder.h"
#include "conversion/table_entries.h"
#include "conversion/word_index.h"
#include "conversion/word_seams.h"
#include "tables/command_table.h"

namespace wordswap {

// The line translated by the rule (translation_rule.h).
std::string translateLine(std::string_view line, const CommandTable& table);

// A translator prepared once for one table and reused for every line.
//
// How it works: the literal rewriter (literal_rewriter.h) is the meaning of
// the translator: entries in table order, each replacing every occurrence
// of its English word and searching again where a replacement may have
// formed one, each asking its guard row (guard_rules.h), a replacement by
// "Texto" ending the call, and a bound on the replacements that makes
// every call end. Two things let it skip work without changing a byte of
// the result: the word index (word_index.h), a prefilter that finds which
// English words occur in a line, or in a whole buffer of lines at once, so
// that only those entries are tried; and the seams (word_seams.h), which
// tell whether a foreign word put in can form an English word with its
// neighbours. Most short lines hold a few words that occur once and
// cannot interact; the one-pass builder (one_pass_builder.h), the fast
// path, builds those in one pass, and declines every other line, which
// then goes to the rewriter.
//
// Use: after the table is loaded, construct one LineTranslator from it (the
// entries are copied, so later changes to the table do not affect it), then
// call translate(line) for every body line; the line is rewritten in place
// and gives the same result as translateLine(line, table). The translator
// keeps its working buffers between calls, so once they have grown to the
// longest line seen, a call allocates nothing (the line itself reallocates
// only when its translation outgrows its capacity). std::bad_alloc from a
// buffer that cannot grow is passed on to the caller unchanged.
//
// What the result is:
// - Entries run in table order; an entry whose two words are equal, or whose
//   English word is empty, changes nothing.
// - Every occurrence is replaced, the leftmost first, and after a replacement
//   the search goes on in the rebuilt line, so an occurrence that the foreign
//   word forms with its neighbours is replaced as well.
// - An entry whose foreign word contains its English word replaces each
//   occurrence once: its search goes on after the foreign word just put in.
//   The same holds, from then on, for an entry whose replacements keep
//   forming new occurrences far beyond the length of the line (only a
//   contrived table does that), so that every call ends.
// - A replacement by "Texto" ends the call at once.
// Work grows linearly with the line for every real table.
class LineTranslator {
 public:
  explicit LineTranslator(const CommandTable& table);
  LineTranslator(const LineTranslator&) = delete;
  LineTranslator& operator=(const LineTranslator&) = delete;

  void translate(std::string& line);

  // The same for a line given as a view, without copying a line that no
  // entry changes: the line itself when it stays as it is, else a view of
  // the translation in the translator's own buffer, valid until the next
  // call.
  std::string_view translate(std::string_view line);

  // Lines put one after another into `room`, each translated as
  // translate(view) gives it and followed by `lineEnd` (at most
  // kInPlaceSlack bytes): the short lines whose translation can be built
  // in place, up to kMostInPlace bytes each. It goes on while a line has
  // the room it may need, roomForALine(lineEnd) bytes, of which the bytes
  // past the line are overwritten with whatever, and stops before a line
  // that only translate(view) takes. A room of roomForALine(lineEnd) bytes
  // or more takes at least one line or says that the next is left.
  static constexpr std::size_t kMostInPlace = OnePassBuilder::kMostBuilt;
  static constexpr std::size_t kInPlaceSlack = kBlockSlack;
  struct LinesInPlace {
    std::size_t lines = 0;  // how many lines were put there
    std::size_t size = 0;   // the bytes they take, their ends included
    bool lineLeft = false;  // the next line is one for translate(view)
  };
  static constexpr std::size_t roomForALine(std::string_view lineEnd) {
    return kMostInPlace + lineEnd.size() + kInPlaceSlack;
  }
  LinesInPlace translateLinesInto(std::span<const std::string_view> lines, std::string_view lineEnd,
                                  std::span<char> room);

  // Tells that the lines to come lie in `text`, in the order they have
  // there, which the translator may read around a line and looks through
  // at once for the table's words: a short line there needs no copy and no
  // look of its own then. `text` must stay valid and unchanged until a
  // later call replaces it; a call with an empty text ends it, and must
  // come before `text` goes. Lines in another order, or elsewhere, are
  // translated as well, only not as fast. Only the spans of the lines
  // count, not the bytes that end them.
  void expectLinesIn(std::string_view text);

 private:
  // The size of a line put at `out` by translateLinesInto, or kNotInPlace,
  // with nothing put there, for a line that only translate(view) takes.
  static constexpr std::size_t kNotInPlace = static_cast<std::size_t>(-1);

  BuildResult translateWithoutRewriting(std::string_view line);
  BuildResult translateShort(std::string_view line, BufferMatches::Cursor& cursor, char* out);
  BuildResult buildFromCandidates(std::string_view line);
  std::size_t translateInto(std::string_view line, BufferMatches::Cursor& cursor, char* out);
  std::size_t translateInBuffer(std::string_view line, std::size_t lineStart, std::size_t& next, char* out);
  std::size_t putLine(BuildResult built, std::string_view line, char* out, bool mayReadPast) const;
  bool inExpectedText(std::string_view line) const;
  std::string_view withReadableRoom(std::string_view line);

  std::string entryWords_;  // the words of the entries, one after another
  std::vector<TranslatorEntry> entries_;
  WordIndex index_;
  SeamTable seams_;
  OnePassBuilder builder_;
  LiteralRewriter rewriter_;
  BufferMatches matches_;
  BufferMatches::Cursor cursor_;  // of the lines translated one by one
  std::vector<char> built_;       // a line the builder made, when not made in place
  std::vector<char> padded_;      // a short line copied with room around it to be read past its ends
  std::string working_;           // the line that translate(view) rewrites when it is not built
};

}  // namespace wordswap

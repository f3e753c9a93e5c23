// The line translator: every body line through the translation rule, by the fast path unless the plain rule is asked for.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/buffer_matches.h"
#include "conversion/candidate_rewriter.h"
#include "conversion/foreign_word_edges.h"
#include "conversion/one_pass_builder.h"
#include "conversion/translation_rule.h"
#include "conversion/word_prefilter.h"
#include "tables/command_table.h"

namespace wordswap {

// Fast: the prefilter, the one-pass builder and the candidate rewriter
// (README.md in this folder says how they are held to the rule). Plain:
// the rule's own applyEntries for every line, for checking the fast path
// against it; a run takes it when WORDSWAP_PLAIN_RULE is set.
enum class TranslatorMode { Fast, Plain };

// The environment variable that has a run take the plain rule: set to
// anything but "" or "0" (`value` is its value, or null when it is not set).
inline constexpr const char* kPlainRuleVariable = "WORDSWAP_PLAIN_RULE";
inline TranslatorMode translatorModeFrom(const char* value) {
  const bool plain = value != nullptr && *value != '\0' && std::string_view(value) != "0";
  return plain ? TranslatorMode::Plain : TranslatorMode::Fast;
}

// A translator prepared once for one table and used for every body line.
// Both modes give translateLine's result for every line. The table is
// copied, so later changes to it do not affect the translator. Its
// buffers are kept from call to call; std::bad_alloc from one that cannot
// grow is passed on unchanged.
class LineTranslator {
 public:
  explicit LineTranslator(const CommandTable& table, TranslatorMode mode = TranslatorMode::Fast);
  LineTranslator(const LineTranslator&) = delete;
  LineTranslator& operator=(const LineTranslator&) = delete;

  TranslatorMode mode() const { return mode_; }

  // The line translated: the line itself when it stays as it is, else a
  // view of the translator's own copy, valid until the next call.
  std::string_view translate(std::string_view line);

  // Lines translated one after another, each followed by `lineEnd`, into
  // a block of the translator's own (a run that translates and writes its
  // lines one by one takes 44% more instructions on typical lines, 19%
  // more for a whole 20 KB run; callgrind, 2026-12-26): as many of `lines`, from the first,
  // as fit in a block of about 256 KiB, and one at least (when there is
  // one). `lines` lie in `buffer` in the order given, as a file's lines in
  // its read buffer (a line elsewhere is translated as well, only not as
  // fast). The text is valid until the next call.
  struct Block {
    std::size_t lines = 0;  // how many of `lines` it holds
    std::string_view text;
  };
  Block translateLines(std::string_view buffer, std::span<const std::string_view> lines, std::string_view lineEnd);

 private:
  void putMatchedLine(std::string_view buffer, std::string_view line, std::size_t& next, std::string_view lineEnd);
  void putLine(std::string_view line, std::string_view lineEnd);
  char* spaceAtEnd(std::size_t size);
  void growBlock(std::size_t size);

  TranslatorMode mode_;
  std::string words_;  // the words of the entries, one after another
  std::vector<Entry> entries_;
  WordPrefilter prefilter_;
  ForeignWordEdges edges_;
  OnePassBuilder builder_;
  CandidateRewriter rewriter_;
  BufferMatches matches_;
  std::unique_ptr<char[]> built_;  // a line the builder made
  std::string working_;            // a line the rewriter made
  // The block of translateLines: block_[0, blockSize_) of blockCapacity_.
  std::unique_ptr<char[]> block_;
  std::size_t blockSize_ = 0;
  std::size_t blockCapacity_ = 0;
};

}  // namespace wordswap

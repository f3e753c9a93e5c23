// The line translator: every body line through the translation rule, by the fast path unless the plain rule is asked for.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "conversion/translated_block.h"
#include "tables/command_table.h"

namespace wordswap {

// Fast: the prefilter, the one-pass builder and the candidate rewriter
// (src/conversion/fast; README.md in this folder says how they are held to
// the rule). Plain: the rule's own applyEntries for every line, for
// checking the fast path against it; a run takes it when
// WORDSWAP_PLAIN_RULE is set.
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
  // The longest line the fast path may build in one pass from the words
  // it finds there; it rewrites longer lines entry by entry.
  static constexpr std::size_t kLongestLineBuiltAtOnce = 4096;

  explicit LineTranslator(const CommandTable& table, TranslatorMode mode = TranslatorMode::Fast);
  ~LineTranslator();
  LineTranslator(const LineTranslator&) = delete;
  LineTranslator& operator=(const LineTranslator&) = delete;

  // The line translated: the line itself when it stays as it is, else a
  // view of the translator's own copy, valid until the next call.
  std::string_view translate(std::string_view line);

  // Lines translated one after another, each followed by `lineEnd`, into
  // a block of the translator's own (a run that translates and writes its
  // lines one by one takes 44% more instructions on typical lines, 19%
  // more for a whole 20 KB run; callgrind, 2026-12-26): as many of `lines`,
  // from the first, as fit in a block of about 256 KiB, and one at least
  // (when there is one). The text is valid until the next call.
  //
  // The lines must lie one after another in one buffer, in the order
  // given, as a file's lines lie in its read buffer: each starts at or
  // after the end of the one before it, and the bytes between them may be
  // read (a word that runs from one line into the next belongs to
  // neither). Debug builds check it.
  using Block = TranslatedLines;
  Block translateLines(std::span<const std::string_view> lines, std::string_view lineEnd);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace wordswap

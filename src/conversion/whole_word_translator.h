// The whole-words translator: body lines through the whole-words rule, one at a time or a block of them at once.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "conversion/translated_block.h"
#include "conversion/whole_word_rule.h"
#include "tables/command_table.h"

namespace wordswap {

// A translator prepared once for one table and used for every body line,
// shaped as LineTranslator is, so that a conversion drives either. The
// table is copied. Its buffers are kept from call to call; std::bad_alloc
// from one that cannot grow is passed on unchanged.
class WholeWordTranslator {
 public:
  explicit WholeWordTranslator(const CommandTable& table);
  WholeWordTranslator(const WholeWordTranslator&) = delete;
  WholeWordTranslator& operator=(const WholeWordTranslator&) = delete;

  // The line translated: the line itself when it stays as it is, else a
  // view of the translator's own copy, valid until the next call.
  std::string_view translate(std::string_view line);

  // Lines translated one after another, each followed by `lineEnd`, into a
  // block of the translator's own: as many of `lines`, from the first, as
  // fit in a block of about 256 KiB, and one at least (when there is one).
  // The lines lie one after another in one buffer, as a file's lines in
  // its read buffer. The text is valid until the next call.
  using Block = TranslatedLines;
  Block translateLines(std::span<const std::string_view> lines, std::string_view lineEnd);

 private:
  WholeWordLookup lookup_;
  std::string working_;    // the line translate made
  TranslatedBlock block_;  // the lines of translateLines
};

}  // namespace wordswap

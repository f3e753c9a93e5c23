// Every English word of a buffer of lines, found in one look before its lines are translated and then handed out line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "conversion/fast/word_prefilter.h"

namespace wordswap {

// The matches of one buffer, in the order of their pairs' positions. They
// depend only on the spans of the lines handed out, so that a word that
// runs from one line into the next belongs to neither, whatever ends the
// lines. Looking through each line on its own instead takes 44% more
// instructions for a run of typical lines, 27% more for lines of two to
// four words and 20% more for a whole 20 KB run (callgrind, 2026-12-26).
class BufferMatches {
 public:
  // Looks through `text` at once; keeps nothing, and says so, when the
  // text is too big, the prefilter has words it cannot match here, or the
  // text holds far more words than lines of program text do.
  bool match(const WordPrefilter& prefilter, std::string_view text);

  // The words of the line that spans [lineStart, lineEnd) of the text into
  // `found`, starts counted from the line's; `next`, the first match not
  // yet handed out (0 for the first line), moves past the line. Lines must
  // come in the order of the text. False when the line holds more than
  // kMostFoundWords words.
  bool lineWords(std::size_t lineStart, std::size_t lineEnd, std::size_t& next, FoundWord* found,
                 std::size_t& count) const;

 private:
  // Where a word's pair lies in the text, and the word: its entry, its
  // pair's offset in it, and its length.
  struct Match {
    std::uint32_t pairAt;
    std::uint16_t entry;
    std::uint8_t pairOffset;
    std::uint8_t length;
  };
  // matches_[0, count_), then two stops; kept from buffer to buffer and
  // never cleared, so that a small buffer touches only the part it needs.
  std::unique_ptr<Match[]> matches_;
  std::size_t count_ = 0;
};

}  // namespace wordswap

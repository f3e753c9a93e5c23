// The block the translators write their lines into: its text kept as it grows, emptied for the next lines, and a
// whole-words block ending once it is full.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/translated_block.h"
#include "conversion/whole_word_translator.h"
#include "support/translator_tables.h"

namespace wordswap {
namespace {

// Writes `piece` at the end of the block, asking for `room` bytes at
// least, as the translators do.
void put(TranslatedBlock& block, std::string_view piece, std::size_t room) {
  char* const out = block.spaceAtEnd(room);
  std::memcpy(out, piece.data(), piece.size());
  block.advance(piece.size());
}

// Pieces of every size up to past the target size: the text is what was
// put, through every growth, however much more room each piece asked for.
TEST(TranslatedBlock, KeepsItsTextAsItGrows) {
  TranslatedBlock block;
  EXPECT_TRUE(block.text().empty());
  std::string expected;
  for (std::size_t k = 0; !block.full(); ++k) {
    const std::string piece(k % 300, static_cast<char>('a' + k % 26));
    put(block, piece, piece.size() + (k % 7 == 0 ? 40000 : 16));
    expected += piece;
    ASSERT_EQ(block.text().size(), expected.size());
  }
  EXPECT_GE(expected.size(), TranslatedBlock::kTarget);
  EXPECT_EQ(block.text(), expected);
}

// A cleared block is empty and writes where it did, so that its buffer
// serves from call to call; a block moved from is empty and grows anew.
TEST(TranslatedBlock, ClearedOrMovedFromIsEmpty) {
  TranslatedBlock block;
  put(block, "Disp", 16);
  const char* const first = block.text().data();
  block.clear();
  EXPECT_TRUE(block.text().empty());
  EXPECT_FALSE(block.full());
  put(block, "Stop", 16);
  EXPECT_EQ(block.text(), "Stop");
  EXPECT_EQ(block.text().data(), first);

  TranslatedBlock taken = std::exchange(block, {});
  EXPECT_EQ(taken.text(), "Stop");
  TranslatedBlock movedFrom = std::move(taken);
  EXPECT_TRUE(taken.text().empty());
  put(taken, "EndIf", 16);
  EXPECT_EQ(taken.text(), "EndIf");
  EXPECT_EQ(movedFrom.text(), "Stop");
}

// Lines that grow a hundredfold: the first block ends before the last
// line, every block holds a line, and the blocks together are every line
// translated, also when the same translator translates them again.
TEST(WholeWordTranslator, ABlockEndsOnceItIsFull) {
  const std::string longForeign(126, 'f');
  const CommandTable table = testing::tableOf({{"x", longForeign}});
  std::string line;
  std::string translated;
  for (int i = 0; i < 100; ++i) {
    line += i == 0 ? "x" : " x";
    translated += i == 0 ? longForeign : " " + longForeign;
  }
  constexpr std::size_t kLines = 40;
  std::string buffer;
  std::string expected;
  for (std::size_t k = 0; k < kLines; ++k) {
    buffer += line + "\n";
    expected += translated + "\r\n";
  }
  std::vector<std::string_view> lines;
  for (std::size_t k = 0; k < kLines; ++k) {
    lines.push_back(std::string_view(buffer).substr(k * (line.size() + 1), line.size()));
  }
  WholeWordTranslator translator(table);
  for (int round = 0; round < 2; ++round) {
    std::span<const std::string_view> left(lines);
    std::string out;
    std::size_t blocks = 0;
    while (!left.empty()) {
      const WholeWordTranslator::Block block = translator.translateLines(left, "\r\n");
      ASSERT_GT(block.lines, 0U);
      if (blocks++ == 0) {
        EXPECT_LT(block.lines, kLines);
      }
      out += block.text;
      left = left.subspan(block.lines);
    }
    EXPECT_GT(blocks, 1U);
    EXPECT_EQ(out, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace wordswap

// A program file's lines from its bytes: the line rules, the same whatever pieces the bytes come in, and where the data ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/program_lines.h"
#include "support/reference_lines.h"

namespace wordswap {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Every line of `bytes` fed `piece` bytes at a time (all at once for 0),
// taken `most` at a time; checks on the way that the lines of one take lie
// one after another and that the lines end only once every byte is fed.
struct Taken {
  Lines lines;
  bool endedAtCtrlZ = false;
};
Taken takeAll(std::string_view bytes, std::size_t piece, std::size_t most = 64) {
  ProgramLines reader;
  Taken taken;
  std::vector<std::string_view> batch(most);
  std::size_t fed = 0;
  for (;;) {
    while (const std::size_t count = reader.take(batch)) {
      EXPECT_LE(count, most);
      for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) {
          EXPECT_LE(batch[k - 1].data() + batch[k - 1].size(), batch[k].data());
        }
        taken.lines.emplace_back(batch[k]);
      }
    }
    if (reader.ended()) break;
    if (fed == bytes.size()) {
      reader.finish();
      continue;
    }
    const std::size_t size = piece == 0 ? bytes.size() : std::min(piece, bytes.size() - fed);
    reader.feed(bytes.substr(fed, size));
    fed += size;
  }
  EXPECT_EQ(reader.take(batch), 0u);  // and no more after the end
  EXPECT_FALSE(reader.holdsPartLine());
  taken.endedAtCtrlZ = reader.endedAtCtrlZ();
  return taken;
}

// The lines of `bytes` however they are fed: whole, and in pieces of every
// size up to the whole for short bytes (of a few sizes for long ones).
Lines linesOf(std::string_view bytes) {
  const Lines lines = takeAll(bytes, 0).lines;
  const std::size_t sizes = bytes.size() <= 64 ? bytes.size() : 8;
  for (std::size_t piece = 1; piece <= sizes; ++piece) {
    const std::size_t size = bytes.size() <= 64 ? piece : piece * piece * 997;
    EXPECT_EQ(takeAll(bytes, size).lines, lines) << "fed " << size << " bytes at a time";
    EXPECT_EQ(takeAll(bytes, size, 1).lines, lines) << "fed " << size << " bytes at a time, taken one by one";
  }
  return lines;
}

TEST(ProgramLines, BytesSplitIntoLinesByTheLineRule) {
  const std::pair<std::string, Lines> cases[] = {
      {"A\r\nB", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},                  // a lone LF ends a line
      {"A\rB\r", {"A", "B"}},                  // so does a lone CR
      {"A\r\nB\nC\rD", {"A", "B", "C", "D"}},  // all three in one file
      {"A\r\rB", {"A", "", "B"}},              // CR CR: an empty line
      {"A\n\nB", {"A", "", "B"}},              // LF LF: an empty line
      {"A\n\rB\r\n", {"A", "", "B"}},          // LF CR: two line ends
      {"A\r\n\nB", {"A", "", "B"}},            // CR LF LF: the second LF ends a line
      {"A\r\r\nB", {"A", "", "B"}},            // CR CR LF: the LF goes with the second CR
      {"A\0B\0\r\n"s, {"AB"}},                 // zero bytes are dropped
      {"A\0\nB"s, {"A", "B"}},                 // also right before an LF
      {"A\r\0\nB"s, {"A", "", "B"}},           // and between a CR and an LF, which then ends a line of its own
      {"\0\0\0"s, {""}},
      {"A\r\n\0"s, {"A", ""}},                 // a dropped byte still begins a line
      {"AB\x1A" "CD\r\nEF", {"AB"}},           // Ctrl-Z ends the data
      {"A\r\x1A" "B", {"A"}},
      {"A\r\n\x1A\r\nB", {"A"}},
      {"A\r\n\0\x1A"s, {"A", ""}},
      {"\x1A", {}},
      {"", {}},
      {"\r\n", {""}},
      {"\r\r\n", {"", ""}},
      {"A\r", {"A"}},
      {"\n", {""}},
      {"\n\r\n", {"", ""}},
      {"A\n\x1A" "B", {"A"}},
      {"\xFF\x80\t \x7F\r\n", {"\xFF\x80\t \x7F"}},  // every other byte as it is
  };
  for (const auto& [bytes, lines] : cases) {
    EXPECT_EQ(linesOf(bytes), lines) << ::testing::PrintToString(bytes);
    EXPECT_EQ(lines, testing::referenceLines(bytes)) << ::testing::PrintToString(bytes);
    EXPECT_EQ(takeAll(bytes, 0).endedAtCtrlZ, bytes.find('\x1A') != std::string::npos)
        << ::testing::PrintToString(bytes);
  }
}

// Pieces of 64 KiB, as a file is read, with a line end on either side of
// the place where two meet, or split by it; and lines far longer than a
// piece.
TEST(ProgramLines, LinesCrossThePiecesTheyAreFedIn) {
  constexpr std::size_t kPiece = 65536;
  const std::string first(65535, 'x');
  const std::pair<std::string, Lines> cases[] = {
      {first + "\r\nY", {first, "Y"}},  // CR, then LF in the next piece
      {first + "\r", {first}},
      {first + "\n\nZ", {first, "", "Z"}},  // LF at a piece's end, LF at the next's start
      {first + "A\nZ", {first + "A", "Z"}},  // LF at the next piece's start
      {first + "\r\r\nZ", {first, "", "Z"}},
      {first + "\0\r\nZ"s, {first, "Z"}},  // a zero byte where the pieces meet
      {first + "\x1A\r\nZ"s, {first}},     // and a Ctrl-Z
  };
  for (const auto& [bytes, lines] : cases) {
    EXPECT_EQ(takeAll(bytes, kPiece).lines, lines);
    EXPECT_EQ(takeAll(bytes, kPiece - 1).lines, lines);
    EXPECT_EQ(takeAll(bytes, 0).lines, lines);
  }

  // A line far longer than a piece, with zero bytes strewn through it.
  std::string longLine;
  std::string expected;
  for (int i = 0; i < 300000; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    longLine += c;
    expected += c;
    if (i % 1000 == 0) longLine += '\0';
  }
  EXPECT_EQ(linesOf(longLine + "\r\n" + longLine), (Lines{expected, expected}));

  // Megabytes of zero bytes are dropped in one pass, not searched again per byte.
  EXPECT_EQ(takeAll(std::string(1 << 20, '\0') + "A\r\nB", kPiece).lines, (Lines{"A", "B"}));
  EXPECT_EQ(takeAll(std::string(1 << 20, '\0') + "A\r\nB", 0).lines, (Lines{"A", "B"}));
}

// Hundreds of kilobytes of short lines, with zero bytes, lone LFs, LF CR
// pairs, CR CR and bare CRs strewn among them, so that every kind of line
// follows every other and falls on every place of a piece; once with a
// Ctrl-Z far into the data.
TEST(ProgramLines, EveryLineOfALongStreamReadsAsTheRuleSays) {
  std::mt19937 random(7);
  const std::string pieces[] = {"ab", "Disp x", "\r\n", "\r\n", "\r\n", "\r", "\n", std::string(1, '\0'),
                                "\n\r", "\r\r", "xyz", std::string(40, 'q')};
  std::string bytes;
  while (bytes.size() < 400000) bytes += pieces[random() % std::size(pieces)];
  EXPECT_EQ(linesOf(bytes), testing::referenceLines(bytes));

  std::string stopped = bytes;
  stopped.insert(300001, 1, '\x1A');
  const Lines lines = linesOf(stopped);
  EXPECT_EQ(lines, testing::referenceLines(stopped));
  EXPECT_LT(lines.size(), testing::referenceLines(bytes).size());
}

// The lines end once the bytes are finished and taken, or at a Ctrl-Z,
// after which nothing fed is looked at; a line begun is held until the
// bytes that end it come.
TEST(ProgramLines, WhereTheLinesEnd) {
  ProgramLines reader;
  std::vector<std::string_view> batch(4);
  EXPECT_FALSE(reader.ended());
  reader.feed("A\r\nB");
  ASSERT_EQ(reader.take(batch), 1u);
  EXPECT_EQ(batch[0], "A");
  EXPECT_EQ(reader.take(batch), 0u);
  EXPECT_TRUE(reader.holdsPartLine());
  EXPECT_FALSE(reader.ended());
  reader.feed("C\r");
  EXPECT_EQ(reader.take(batch), 0u);
  EXPECT_TRUE(reader.holdsPartLine());  // whether an LF follows the CR is not known yet
  reader.feed("\n");
  ASSERT_EQ(reader.take(batch), 1u);
  EXPECT_EQ(batch[0], "BC");
  EXPECT_FALSE(reader.holdsPartLine());
  EXPECT_FALSE(reader.ended());
  reader.finish();
  EXPECT_EQ(reader.take(batch), 0u);
  EXPECT_TRUE(reader.ended());
  EXPECT_FALSE(reader.endedAtCtrlZ());

  reader.restart();
  reader.feed("D\x1A" "E\r\n");
  ASSERT_EQ(reader.take(batch), 1u);
  EXPECT_EQ(batch[0], "D");
  EXPECT_TRUE(reader.ended());
  EXPECT_TRUE(reader.endedAtCtrlZ());
  reader.feed("F\r\n");
  EXPECT_EQ(reader.take(batch), 0u);
  EXPECT_TRUE(reader.ended());

  reader.restart();
  EXPECT_FALSE(reader.ended());
  reader.finish();
  EXPECT_EQ(reader.take(batch), 0u);
  EXPECT_TRUE(reader.ended());
}

}  // namespace
}  // namespace wordswap

// Line channels: how bytes become lines on reading, how lines become bytes on writing, and the ends of the data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "runtime/files/file_channels.h"
#include "support/channel_fixture.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::namesIn;
using testing::raisedNumber;
using namespace std::string_literals;

// The fixture's reader, checked against readLineViews: read as views one at a time, as views
// and owned lines in turn, and in batches, a file gives the same lines.
class LineChannels : public InScratchFolder {
 protected:
  std::vector<std::string> readAll(const std::string& bytes) {
    std::vector<std::string> lines = InScratchFolder::readAll(bytes);
    EXPECT_EQ(readWithViews(bytes, false), lines) << "read as views";
    EXPECT_EQ(readWithViews(bytes, true), lines) << "read both ways in turn";
    EXPECT_EQ(readInBatches(bytes, 3), lines) << "read three lines at a time";
    EXPECT_EQ(readInBatches(bytes, 1024), lines) << "read as many lines at a time as there are";
    return lines;
  }

 private:
  std::vector<std::string> readInBatches(const std::string& bytes, std::size_t most) {
    dir.write("in.txt", bytes);
    openFile(1, "in.txt", FileMode::LineInput);
    std::vector<std::string> lines;
    std::vector<std::string_view> batch(most);
    std::string storage;
    while (!atEndOfFile(1)) {
      const std::size_t count = readLineViews(1, batch, storage);
      EXPECT_GE(count, 1U);
      EXPECT_LE(count, most);
      lines.insert(lines.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(count));
    }
    EXPECT_EQ(raisedNumber([&] { readLineViews(1, batch, storage); }), err::InputPastEndOfFile);
    closeFile(1);
    return lines;
  }

  std::vector<std::string> readWithViews(const std::string& bytes, bool alternating) {
    dir.write("in.txt", bytes);
    openFile(1, "in.txt", FileMode::LineInput);
    std::vector<std::string> lines;
    std::string line;
    std::string_view view;
    std::string storage;
    while (!atEndOfFile(1)) {
      if (alternating && lines.size() % 2 == 1) {
        readLine(1, line);
        lines.push_back(line);
      } else {
        EXPECT_EQ(readLineViews(1, std::span(&view, 1), storage), 1U);
        lines.emplace_back(view);
      }
    }
    EXPECT_EQ(raisedNumber([&] { readLineViews(1, std::span(&view, 1), storage); }), err::InputPastEndOfFile);
    closeFile(1);
    return lines;
  }
};

TEST_F(LineChannels, BytesSplitIntoLinesByTheLineRule) {
  using Lines = std::vector<std::string>;
  const std::pair<std::string, Lines> cases[] = {
      {"A\r\nB", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},                // a lone LF ends a line
      {"A\rB\r", {"A", "B"}},                // so does a lone CR
      {"A\r\nB\nC\rD", {"A", "B", "C", "D"}},  // all three in one file
      {"A\r\rB", {"A", "", "B"}},            // CR CR: an empty line
      {"A\n\nB", {"A", "", "B"}},            // LF LF: an empty line
      {"A\n\rB\r\n", {"A", "", "B"}},        // LF CR: two line ends
      {"A\r\n\nB", {"A", "", "B"}},          // CR LF LF: the second LF ends a line
      {"A\r\r\nB", {"A", "", "B"}},          // CR CR LF: the LF goes with the second CR
      {"A\0B\0\r\n"s, {"AB"}},               // zero bytes are dropped
      {"A\0\nB"s, {"A", "B"}},                // also right before an LF
      {"\0\0\0"s, {""}},
      {"AB\x1A" "CD\r\nEF", {"AB"}},         // Ctrl-Z ends the data
      {"A\r\x1A" "B", {"A"}},
      {"A\r\n\x1A\r\nB", {"A"}},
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
    EXPECT_EQ(readAll(bytes), lines) << ::testing::PrintToString(bytes);
  }
}

TEST_F(LineChannels, LinesCrossTheBlocksTheyAreReadIn) {
  const std::string first(65535, 'x');
  EXPECT_EQ(readAll(first + "\r\nY"), (std::vector<std::string>{first, "Y"}));  // CR, then LF in the next block
  EXPECT_EQ(readAll(first + "\r"), (std::vector<std::string>{first}));
  EXPECT_EQ(readAll(first + "\n\nZ"), (std::vector<std::string>{first, "", "Z"}));  // LF at a block's end, LF at the next's start
  EXPECT_EQ(readAll(first + "A\nZ"), (std::vector<std::string>{first + "A", "Z"}));  // LF at the next block's start
  EXPECT_EQ(readAll(first + "\r\r\nZ"), (std::vector<std::string>{first, "", "Z"}));

  // A line far longer than a block, with zero bytes strewn through it.
  std::string longLine;
  std::string expected;
  for (int i = 0; i < 300000; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    longLine += c;
    expected += c;
    if (i % 1000 == 0) {
      longLine += '\0';
    }
  }
  EXPECT_EQ(readAll(longLine + "\r\n" + longLine), (std::vector<std::string>{expected, expected}));

  // Megabytes of zero bytes are dropped in one pass, not searched again per byte.
  EXPECT_EQ(readAll(std::string(1 << 20, '\0') + "A\r\nB"), (std::vector<std::string>{"A", "B"}));
}

TEST_F(LineChannels, EndOfTheDataIsReportedWithoutConsumingAnything) {
  dir.write("in.txt", "A\r\nB");
  openFile(1, "in.txt", FileMode::LineInput);
  std::string line = "kept";
  EXPECT_FALSE(atEndOfFile(1));
  EXPECT_FALSE(atEndOfFile(1));  // the test consumes nothing
  readLine(1, line);
  EXPECT_EQ(line, "A");
  readLine(1, line);
  EXPECT_EQ(line, "B");
  EXPECT_TRUE(atEndOfFile(1));
  line = "kept";
  EXPECT_EQ(raisedNumber([&] { readLine(1, line); }), err::InputPastEndOfFile);
  EXPECT_EQ(line, "kept");
  EXPECT_EQ(raisedNumber([&] { readLine(1, line); }), err::InputPastEndOfFile);

  // Ctrl-Z: the channel stays at its end and later bytes are never delivered.
  dir.write("z.txt", "AB\x1A" "CD\r\n");
  openFile(2, "z.txt", FileMode::LineInput);
  readLine(2, line);
  EXPECT_EQ(line, "AB");
  EXPECT_TRUE(atEndOfFile(2));
  EXPECT_EQ(raisedNumber([&] { readLine(2, line); }), err::InputPastEndOfFile);
  EXPECT_EQ(line, "AB");

  dir.write("empty.txt", "");
  openFile(3, "empty.txt", FileMode::LineInput);
  EXPECT_TRUE(atEndOfFile(3));
  EXPECT_EQ(raisedNumber([&] { readLine(3, line); }), err::InputPastEndOfFile);
}

// Data that ends exactly where a block does: the line after it is read from
// a fresh block, and reading on without asking for the end raises 62 every
// time, consuming nothing.
TEST_F(LineChannels, ReadingOnAtTheEndOfABlockAndOfTheData) {
  const std::string first(65534, 'x');  // with CR LF, one whole block
  dir.write("in.txt", first + "\r\n" + "Next\r\n");
  openFile(1, "in.txt", FileMode::LineInput);
  std::string line;
  readLine(1, line);
  EXPECT_EQ(line, first);
  readLine(1, line);
  EXPECT_EQ(line, "Next");
  EXPECT_EQ(raisedNumber([&] { readLine(1, line); }), err::InputPastEndOfFile);
  EXPECT_EQ(raisedNumber([&] { readLine(1, line); }), err::InputPastEndOfFile);
  EXPECT_EQ(line, "Next");
  EXPECT_TRUE(atEndOfFile(1));
}

TEST_F(LineChannels, ReadLineReusesTheCapacityOfItsLine) {
  dir.write("in.txt", std::string(1000, 'a') + "\r\n" + "b\r\n" + "c\r\n" + "d\r\n");
  openFile(1, "in.txt", FileMode::LineInput);
  std::string line;
  line.reserve(4000);
  const char* const storage = line.data();
  readLine(1, line);
  readLine(1, line);
  readLine(1, line);
  EXPECT_EQ(line, "c");
  // Each line is copied into the storage the string already has: it neither
  // shrinks to fit a short line nor moves.
  EXPECT_GE(line.capacity(), 4000u);
  EXPECT_EQ(line.data(), storage);
}

// A ReplaceOnClose channel writes a hidden file of its own beside the named
// one, which takes the name when the channel is closed and kept; on any
// other way the channel goes, the named file stays and the new one goes.
TEST_F(LineChannels, ReplacingOutputTakesTheNameOnlyWhenKept) {
  using Names = std::set<std::string>;
  enum class Ending { CloseFile, CloseAllKeep, CloseAllDiscard };
  const std::pair<Ending, std::string> cases[] = {
      {Ending::CloseFile, "new\r\n"},
      {Ending::CloseAllKeep, "new\r\n"},
      {Ending::CloseAllDiscard, "old"},
  };
  for (const auto& [ending, expected] : cases) {
    dir.write("out.txt", "old");
    openFile(2, "OUT.TXT", FileMode::LineOutput, Creation::ReplaceOnClose);
    writeLine(2, "new");
    const Names during = namesIn(here);
    ASSERT_EQ(during.size(), 2u);
    EXPECT_TRUE(during.begin()->starts_with(".out.txt.")) << *during.begin();
    EXPECT_EQ(dir.read("out.txt"), "old");
    if (ending == Ending::CloseFile) closeFile(2);
    if (ending == Ending::CloseAllKeep) closeAllFiles(OutputFate::Keep);
    if (ending == Ending::CloseAllDiscard) closeAllFiles(OutputFate::Discard);
    EXPECT_EQ(dir.read("out.txt"), expected);
    EXPECT_EQ(namesIn(here), Names{"out.txt"});
  }
  // A missing file is created by the rename, named as the program spells it.
  std::filesystem::remove(here + "/out.txt");
  openFile(2, "fresh.txt", FileMode::LineOutput, Creation::ReplaceOnClose);
  closeFile(2);
  EXPECT_EQ(dir.read("fresh.txt"), "");
  // Refused like an ordinary open for writing, and nothing is created.
  dir.write("ro.txt", "kept");
  std::filesystem::permissions(here + "/ro.txt", std::filesystem::perms::owner_read);
  std::filesystem::create_directory(here + "/dir.txt");
  for (const char* name : {"ro.txt", "dir.txt"}) {
    EXPECT_EQ(raisedNumber([&] { openFile(2, name, FileMode::LineOutput, Creation::ReplaceOnClose); }),
              err::PathFileAccessError)
        << name;
  }
  EXPECT_EQ(namesIn(here), (Names{"dir.txt", "fresh.txt", "ro.txt"}));
  EXPECT_EQ(dir.read("ro.txt"), "kept");
}

TEST_F(LineChannels, WrittenLinesEndInCrLfAndKeepTheirBytes) {
  openFile(2, "out.txt", FileMode::LineOutput);
  writeLine(2, "A\rB\nC\x1A" "D\0E"s);
  writeLine(2, "");
  writeLine(2, "\xFF");
  closeFile(2);
  EXPECT_EQ(dir.read("out.txt"), "A\rB\nC\x1A" "D\0E\r\n\r\n\xFF\r\n"s);

  // Lines across and beyond the block size come out whole and in order.
  std::string expected;
  openFile(2, "out.txt", FileMode::LineOutput);
  for (int i = 0; i < 5; ++i) {
    const std::string text(static_cast<std::size_t>(40000 * i + 7), static_cast<char>('a' + i));
    writeLine(2, text);
    expected += text + "\r\n";
  }
  writeLine(2, std::string(65534, 'z'));  // fills a block exactly
  expected += std::string(65534, 'z') + "\r\n";
  closeFile(2);
  EXPECT_EQ(dir.read("out.txt"), expected);
}

// Lines written a few at a time and lines written whole, mixed, come out
// in order across blocks, also when one write of lines is larger than a
// block and goes to the file straight from where it is.
TEST_F(LineChannels, LinesWrittenTogetherComeOutLikeLinesWrittenWhole) {
  openFile(2, "out.txt", FileMode::LineOutput);
  std::string expected;
  std::size_t i = 0;
  while (i < 40000) {
    if (i % 5 == 0) {
      const std::string text(i % 23, static_cast<char>('a' + i % 26));
      writeLine(2, text);
      expected += text + "\r\n";
      ++i;
      continue;
    }
    std::string lines;  // up to four lines, one of them now and then longer than a block
    for (std::size_t n = 0; n < 4 && i < 40000 && i % 5 != 0; ++n, ++i) {
      const std::size_t length = i % 997 == 0 ? 70000 : i % 23;
      lines += std::string(length, static_cast<char>('a' + i % 26)) + std::string(kLineEnd);
    }
    writeLines(2, lines);
    expected += lines;
  }
  closeFile(2);
  EXPECT_EQ(dir.read("out.txt"), expected);
  openFile(1, "out.txt", FileMode::LineInput);
  EXPECT_EQ(raisedNumber([] { writeLines(1, "x\r\n"); }), err::BadFileMode);
  closeFile(1);
}

TEST_F(LineChannels, LineOutputEmptiesAnExistingFileEvenWhenNothingIsWritten) {
  dir.write("old.txt", "old content\r\n");
  openFile(2, "old.txt", FileMode::LineOutput);
  closeFile(2);
  EXPECT_EQ(dir.read("old.txt"), "");
}

TEST_F(LineChannels, ClosingWritesOutTheBufferAndFreesTheChannel) {
  openFile(2, "out.txt", FileMode::LineOutput);
  writeLine(2, "buffered");
  EXPECT_EQ(dir.read("out.txt"), "");  // still in the buffer
  closeFile(2);
  EXPECT_EQ(dir.read("out.txt"), "buffered\r\n");
  EXPECT_EQ(raisedNumber([] { writeLine(2, "x"); }), err::BadFileNameOrNumber);
  openFile(2, "in.txt", FileMode::LineOutput);  // free again

  openFile(1, "a.txt", FileMode::LineOutput);
  openFile(255, "b.txt", FileMode::LineOutput);
  writeLine(1, "one");
  writeLine(255, "two");
  closeAllFiles();
  EXPECT_EQ(dir.read("a.txt"), "one\r\n");
  EXPECT_EQ(dir.read("b.txt"), "two\r\n");
  EXPECT_EQ(raisedNumber([] { atEndOfFile(1); }), err::BadFileNameOrNumber);
  EXPECT_EQ(raisedNumber([] { atEndOfFile(255); }), err::BadFileNameOrNumber);
}

TEST_F(LineChannels, ReadingBackWhatWasWrittenGivesTheSameLines) {
  const std::vector<std::string> lines{"Prgm", "", "Disp \"x\"", std::string(70000, 'q'), "EndPrgm"};
  openFile(2, "round.txt", FileMode::LineOutput);
  for (const auto& line : lines) {
    writeLine(2, line);
  }
  closeFile(2);
  EXPECT_EQ(readAll(dir.read("round.txt")), lines);
}

}  // namespace
}  // namespace wordswap

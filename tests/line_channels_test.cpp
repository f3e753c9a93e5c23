// Line channels: a text file's bytes read as they are, and how lines become bytes on writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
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

using LineChannels = InScratchFolder;

// A LineInput channel gives the file's bytes as they are, line ends, zero
// bytes and Ctrl-Z included, a block at a time however long the file, and
// nothing at its end, every time it is asked.
TEST_F(LineChannels, InputGivesTheFilesBytesAsTheyAre) {
  const std::string cases[] = {"", "A\r\nB", "A\rB\n\0\x1A" "C"s, std::string(65536, 'x') + "\r\n",
                               std::string(300000, 'y') + "\r"};
  for (const std::string& bytes : cases) {
    dir.write("in.txt", bytes);
    EXPECT_EQ(readAllBytes("in.txt"), bytes) << bytes.size();
  }
  dir.write("in.txt", "A\r\n");
  openFile(1, "in.txt", FileMode::LineInput);
  EXPECT_EQ(readBlock(1), "A\r\n");
  EXPECT_EQ(readBlock(1), "");
  EXPECT_EQ(readBlock(1), "");
  closeFile(1);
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

// Lines of every length up to a few blocks, written one after another,
// give exactly their bytes each followed by CR LF.
TEST_F(LineChannels, WrittenLinesKeepTheirBytesAcrossBlocks) {
  std::mt19937 random(11);
  std::string expected;
  openFile(2, "out.txt", FileMode::LineOutput);
  for (int i = 0; i < 3000; ++i) {
    const std::size_t length = i % 500 == 0 ? 70000 + random() % 70000 : random() % 120;
    std::string line(length, ' ');
    for (std::size_t k = 0; k < length; ++k) line[k] = static_cast<char>('a' + (i + k) % 26);
    if (length > 2) line[length / 2] = static_cast<char>(i % 3 == 0 ? '\r' : '\n');
    writeLine(2, line);
    expected += line + "\r\n";
  }
  closeFile(2);
  EXPECT_EQ(testing::readFileBytes(here + "/out.txt"), expected);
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
  EXPECT_EQ(raisedNumber([] { readBlock(1); }), err::BadFileNameOrNumber);
  EXPECT_EQ(raisedNumber([] { readBlock(255); }), err::BadFileNameOrNumber);
}

TEST_F(LineChannels, ReadingBackWhatWasWrittenGivesTheSameBytes) {
  const std::vector<std::string> lines{"Prgm", "", "Disp \"x\"", std::string(70000, 'q'), "EndPrgm"};
  openFile(2, "round.txt", FileMode::LineOutput);
  std::string written;
  for (const auto& line : lines) {
    writeLine(2, line);
    written += line + "\r\n";
  }
  closeFile(2);
  EXPECT_EQ(readAllBytes("round.txt"), written);
}

}  // namespace
}  // namespace wordswap

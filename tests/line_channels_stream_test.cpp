// Line channels over long streams: lines of every kind read one after another across many blocks, and written lines filling and crossing blocks, against the line rule applied byte by byte.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/files/file_channels.h"
#include "support/channel_fixture.h"
#include "support/reference_lines.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::readFileBytes;


using LineChannelStreams = InScratchFolder;

// Hundreds of kilobytes of short lines, with zero bytes, lone LFs, LF CR
// pairs, CR CR and bare CRs strewn among them, so that every kind of line
// follows every other and falls on every place of a block; once with a
// Ctrl-Z far into the data.
TEST_F(LineChannelStreams, EveryLineOfALongStreamReadsAsTheRuleSays) {
  std::mt19937 random(7);
  const std::string pieces[] = {"ab", "Disp x", "\r\n", "\r\n", "\r\n", "\r", "\n", std::string(1, '\0'),
                                "\n\r", "\r\r", "xyz", std::string(40, 'q')};
  std::string bytes;
  while (bytes.size() < 400000) bytes += pieces[random() % std::size(pieces)];
  EXPECT_EQ(readAll(bytes), testing::referenceLines(bytes));

  std::string stopped = bytes;
  stopped.insert(300001, 1, '\x1A');
  const std::vector<std::string> lines = readAll(stopped);
  EXPECT_EQ(lines, testing::referenceLines(stopped));
  EXPECT_LT(lines.size(), testing::referenceLines(bytes).size());
}

// Lines of every length up to a few blocks, written one after another,
// give exactly their bytes each followed by CR LF.
TEST_F(LineChannelStreams, WrittenLinesKeepTheirBytesAcrossBlocks) {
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
  EXPECT_EQ(readFileBytes(here + "/out.txt"), expected);
}

}  // namespace
}  // namespace wordswap

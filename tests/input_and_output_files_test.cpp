// Input files and line writers: a file's bytes read as they are, how lines become bytes on writing, and an output put in place by its commit only.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/files/host_file.h"
#include "runtime/files/input_file.h"
#include "runtime/files/line_writer.h"
#include "runtime/files/output_file.h"
#include "support/file_fixture.h"

namespace wordswap {
namespace {

using testing::InScratchFolder;
using testing::namesIn;
using testing::raisedNumber;
using testing::writerTo;
using namespace std::string_literals;

using InputAndOutputFiles = InScratchFolder;
using Names = std::set<std::string>;

// An input file gives the file's bytes as they are, line ends, zero bytes
// and Ctrl-Z included, a block at a time however long the file, and
// nothing at its end, every time it is asked.
TEST_F(InputAndOutputFiles, InputGivesTheFilesBytesAsTheyAre) {
  const std::string cases[] = {"", "A\r\nB", "A\rB\n\0\x1A" "C"s, std::string(65536, 'x') + "\r\n",
                               std::string(300000, 'y') + "\r"};
  for (const std::string& bytes : cases) {
    dir.write("in.txt", bytes);
    EXPECT_EQ(readAllBytes("in.txt"), bytes) << bytes.size();
  }
  dir.write("in.txt", "A\r\n");
  InputFile input = InputFile::open("IN.TXT");
  EXPECT_EQ(input.readBlock(), "A\r\n");
  EXPECT_EQ(input.readBlock(), "");
  EXPECT_EQ(input.readBlock(), "");
}

// An output that replaces a file writes a hidden file of its own beside it,
// which takes the name by the writer's commit; a writer that goes before
// its commit leaves the named file as it was and removes the new one.
TEST_F(InputAndOutputFiles, AnOutputTakesTheNameOnlyByItsCommit) {
  for (const bool committed : {true, false}) {
    SCOPED_TRACE(committed);
    dir.write("out.txt", "old");
    {
      LineWriter writer = writerTo("out.txt");
      writer.writeLine("new");
      const Names during = namesIn(here);
      ASSERT_EQ(during.size(), 2u);
      EXPECT_TRUE(during.begin()->starts_with(".out.txt.")) << *during.begin();
      EXPECT_EQ(dir.read("out.txt"), "old");
      if (committed) writer.commit();
    }
    EXPECT_EQ(dir.read("out.txt"), committed ? "new\r\n" : "old");
    EXPECT_EQ(namesIn(here), Names{"out.txt"});
  }
  // A missing file is made by the rename, named as given.
  std::filesystem::remove(here + "/out.txt");
  writerTo("fresh.txt").commit();
  EXPECT_EQ(dir.read("fresh.txt"), "");
  EXPECT_EQ(namesIn(here), Names{"fresh.txt"});
}

// An output named by a symbolic link leads where the link's whole target
// says, however long, whatever size lstat gives the link: /proc gives 64
// to each link of /proc/PID/fd. Here a process other than the run holds a
// file of a long path open.
TEST_F(InputAndOutputFiles, AnOutputNamedByALinkLeadsToItsWholeTarget) {
  const std::string folder = std::string(120, 'd');
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string file = here + "/" + folder + "/out.txt";
  const int held = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);  // inherited by the holder
  ASSERT_GE(held, 0);
  char sleep[] = "sleep";
  char seconds[] = "30";
  char* const argv[] = {sleep, seconds, nullptr};
  pid_t holder = 0;
  ASSERT_EQ(::posix_spawnp(&holder, "sleep", nullptr, nullptr, argv, environ), 0);
  ::close(held);
  const std::string link = "/proc/" + std::to_string(holder) + "/fd/" + std::to_string(held);
  const OutputTarget target = findOutputTarget(link, OutputNaming::Named);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(target.kind, OutputKind::RegularFile) << std::strerror(target.error);
  EXPECT_EQ(target.path, file);
}

// An output written in place (here a file opened as a descriptor of the
// run is) holds what was written before its writer went, committed or not.
TEST_F(InputAndOutputFiles, AnOutputInPlaceGetsWhatWaitsWhenItsWriterGoes) {
  {
    LineWriter writer(OutputFile(HostFile(::open("out.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644), "out.txt")));
    writer.writeLine("converted so far");
    EXPECT_EQ(dir.read("out.txt"), "");  // still waiting
  }
  EXPECT_EQ(dir.read("out.txt"), "converted so far\r\n");
}

TEST_F(InputAndOutputFiles, WrittenLinesEndInCrLfAndKeepTheirBytes) {
  LineWriter writer = writerTo("out.txt");
  writer.writeLine("A\rB\nC\x1A" "D\0E"s);
  writer.writeLine("");
  writer.writeLine("\xFF");
  writer.commit();
  EXPECT_EQ(dir.read("out.txt"), "A\rB\nC\x1A" "D\0E\r\n\r\n\xFF\r\n"s);

  // Lines across and beyond the block size come out whole and in order.
  std::string expected;
  LineWriter large = writerTo("out.txt");
  for (int i = 0; i < 5; ++i) {
    const std::string text(static_cast<std::size_t>(40000 * i + 7), static_cast<char>('a' + i));
    large.writeLine(text);
    expected += text + "\r\n";
  }
  large.writeLine(std::string(65534, 'z'));  // fills a block exactly
  expected += std::string(65534, 'z') + "\r\n";
  large.commit();
  EXPECT_EQ(dir.read("out.txt"), expected);
}

// Lines written a few at a time and lines written whole, mixed, come out
// in order across blocks, also when one write of lines is larger than a
// block and goes to the file straight from where it is.
TEST_F(InputAndOutputFiles, LinesWrittenTogetherComeOutLikeLinesWrittenWhole) {
  LineWriter writer = writerTo("out.txt");
  std::string expected;
  std::size_t i = 0;
  while (i < 40000) {
    if (i % 5 == 0) {
      const std::string text(i % 23, static_cast<char>('a' + i % 26));
      writer.writeLine(text);
      expected += text + "\r\n";
      ++i;
      continue;
    }
    std::string lines;  // up to four lines, one of them now and then longer than a block
    for (std::size_t n = 0; n < 4 && i < 40000 && i % 5 != 0; ++n, ++i) {
      const std::size_t length = i % 997 == 0 ? 70000 : i % 23;
      lines += std::string(length, static_cast<char>('a' + i % 26)) + std::string(kLineEnd);
    }
    writer.writeLines(lines);
    expected += lines;
  }
  writer.commit();
  EXPECT_EQ(dir.read("out.txt"), expected);
}

// Lines of every length up to a few blocks, written one after another,
// give exactly their bytes each followed by CR LF.
TEST_F(InputAndOutputFiles, WrittenLinesKeepTheirBytesAcrossBlocks) {
  std::mt19937 random(11);
  std::string expected;
  LineWriter writer = writerTo("out.txt");
  for (int i = 0; i < 3000; ++i) {
    const std::size_t length = i % 500 == 0 ? 70000 + random() % 70000 : random() % 120;
    std::string line(length, ' ');
    for (std::size_t k = 0; k < length; ++k) line[k] = static_cast<char>('a' + (i + k) % 26);
    if (length > 2) line[length / 2] = static_cast<char>(i % 3 == 0 ? '\r' : '\n');
    writer.writeLine(line);
    expected += line + "\r\n";
  }
  writer.commit();
  EXPECT_EQ(testing::readFileBytes(here + "/out.txt"), expected);
}

TEST_F(InputAndOutputFiles, TheCommitWritesOutWhatWaits) {
  LineWriter writer = writerTo("out.txt", OutputNaming::Named);
  writer.writeLine("buffered");
  const Names during = namesIn(here);
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(dir.read(*during.begin()), "");  // still in the buffer
  writer.commit();
  EXPECT_EQ(dir.read("out.txt"), "buffered\r\n");
  EXPECT_EQ(namesIn(here), Names{"out.txt"});
}

TEST_F(InputAndOutputFiles, ReadingBackWhatWasWrittenGivesTheSameBytes) {
  const std::vector<std::string> lines{"Prgm", "", "Disp \"x\"", std::string(70000, 'q'), "EndPrgm"};
  LineWriter writer = writerTo("round.txt");
  std::string written;
  for (const auto& line : lines) {
    writer.writeLine(line);
    written += line + "\r\n";
  }
  writer.commit();
  EXPECT_EQ(readAllBytes("round.txt"), written);
}

}  // namespace
}  // namespace wordswap

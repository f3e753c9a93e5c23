// Fuzz target: the line reader over any file content, against a model of
// the line rules (CR ends a line and takes one LF after it, any other LF
// ends a line too, zero bytes are dropped, Ctrl-Z ends the data).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/scratch_file.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/file_channels.h"
#include "support/reference_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  wordswap::fuzzing::enterScratchFolder();
  wordswap::fuzzing::writeScratchFile("INPUT.TXT", bytes);
  const std::vector<std::string> expected = wordswap::testing::referenceLines(bytes);

  wordswap::openFile(1, "input.txt", wordswap::FileMode::LineInput);
  std::vector<std::string> lines;
  std::string line = "before";
  while (!wordswap::atEndOfFile(1)) {
    wordswap::readLine(1, line);
    lines.push_back(line);
    FUZZ_CHECK(lines.size() <= expected.size());
  }
  FUZZ_CHECK(lines == expected);

  // At the end a read raises 62 and leaves the line as it was.
  const std::string last = line;
  int raised = 0;
  try {
    wordswap::readLine(1, line);
  } catch (const wordswap::RunError& error) {
    raised = error.number();
  }
  FUZZ_CHECK(raised == wordswap::err::InputPastEndOfFile);
  FUZZ_CHECK(line == last);
  FUZZ_CHECK(wordswap::atEndOfFile(1));
  wordswap::closeFile(1);

  // Read again, as views where the reader can give them, the first byte
  // choosing which lines are read the owned way.
  const unsigned pattern = size > 0 ? data[0] : 0;
  wordswap::openFile(1, "input.txt", wordswap::FileMode::LineInput);
  std::vector<std::string> viewed;
  std::string storage;
  while (!wordswap::atEndOfFile(1)) {
    if ((pattern >> (viewed.size() % 8) & 1) != 0) {
      wordswap::readLine(1, line);
      viewed.push_back(line);
    } else {
      std::string_view view;
      FUZZ_CHECK(wordswap::readLineViews(1, std::span(&view, 1), storage) == 1);
      viewed.emplace_back(view);
    }
    FUZZ_CHECK(viewed.size() <= expected.size());
  }
  FUZZ_CHECK(viewed == expected);
  wordswap::closeFile(1);

  // And in batches of one to four lines, the second byte choosing how many.
  const std::size_t most = 1 + (size > 1 ? data[1] % 4 : 0);
  wordswap::openFile(1, "input.txt", wordswap::FileMode::LineInput);
  std::vector<std::string> batched;
  std::vector<std::string_view> batch(most);
  while (!wordswap::atEndOfFile(1)) {
    const std::size_t count = wordswap::readLineViews(1, batch, storage);
    FUZZ_CHECK(count >= 1 && count <= most);
    batched.insert(batched.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(count));
    FUZZ_CHECK(batched.size() <= expected.size());
  }
  FUZZ_CHECK(batched == expected);
  wordswap::closeFile(1);

  // The same lines written out: each unchanged, then CR LF.
  wordswap::openFile(2, "output.txt", wordswap::FileMode::LineOutput);
  std::string written;
  for (const std::string& each : lines) {
    wordswap::writeLine(2, each);
    written += each;
    written += "\r\n";
  }
  wordswap::closeFile(2);
  std::ifstream in("output.txt", std::ios::binary);
  const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  FUZZ_CHECK(onDisk == written);
  return 0;
}

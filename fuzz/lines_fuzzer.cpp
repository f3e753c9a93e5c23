// Fuzz target: a program's lines from any bytes, fed in pieces whose sizes
// the first bytes choose, against a model of the line rules (CR ends a
// line and takes one LF after it, any other LF ends a line too, zero bytes
// are dropped, Ctrl-Z ends the data); the converter with a table that
// changes nothing, which copies those lines up to a stop marker; and the
// lines written out through a line writer.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/program_converter.h"
#include "conversion/program_lines.h"
#include "fuzz/check.h"
#include "fuzz/fuzzer_signals.h"
#include "fuzz/scratch_file.h"
#include "runtime/files/line_writer.h"
#include "runtime/files/output_file.h"
#include "support/reference_lines.h"

namespace {

// The size of the k-th piece the bytes are fed in: 1 to 16, as the first
// bytes say.
std::size_t pieceSize(std::string_view bytes, std::size_t k) {
  return bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[k % std::min<std::size_t>(bytes.size(), 8)]) % 16;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  wordswap::fuzzing::keepFuzzerSignalHandlers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> expected = wordswap::testing::referenceLines(bytes);

  // Fed in pieces, taken one to four lines at a time.
  wordswap::ProgramLines reader;
  std::vector<std::string> lines;
  std::vector<std::string_view> batch(1 + (size > 1 ? data[1] % 4 : 0));
  std::size_t fed = 0;
  for (std::size_t k = 0;; ++k) {
    while (const std::size_t count = reader.take(batch)) {
      FUZZ_CHECK(count <= batch.size());
      lines.insert(lines.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(count));
      FUZZ_CHECK(lines.size() <= expected.size());
    }
    if (reader.ended()) break;
    if (fed == size) {
      reader.finish();
      continue;
    }
    const std::size_t piece = std::min(pieceSize(bytes, k), size - fed);
    reader.feed(bytes.substr(fed, piece));
    fed += piece;
  }
  FUZZ_CHECK(lines == expected);
  FUZZ_CHECK(reader.endedAtCtrlZ() == (bytes.find('\x1A') != std::string_view::npos));

  // The converter with no entry copies the lines, each ended with CR LF, up
  // to and including a stop marker after the header.
  std::string copied;
  std::size_t count = 0;
  for (const std::string& line : expected) {
    copied += line + "\r\n";
    ++count;
    if (count > wordswap::kHeaderLines && line == wordswap::kStopMarker) break;
  }
  const wordswap::ConvertedProgram converted = wordswap::convertProgram(wordswap::CommandTable{}, bytes);
  FUZZ_CHECK(converted.bytes == copied);
  FUZZ_CHECK(converted.lines == count);

  // The same lines written out: each unchanged, then CR LF.
  wordswap::fuzzing::enterScratchFolder();
  wordswap::LineWriter writer(
      wordswap::OutputFile::open(wordswap::findOutputTarget("output.txt", wordswap::OutputNaming::OwnName)));
  std::string written;
  for (const std::string& each : lines) {
    writer.writeLine(each);
    written += each;
    written += "\r\n";
  }
  writer.commit();
  std::ifstream in("output.txt", std::ios::binary);
  const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  FUZZ_CHECK(onDisk == written);
  return 0;
}

// Fuzz target: the record reader over any file content, against a model of
// the record rules (a 16-bit length, least significant byte first, then the
// word; 126 at most; missing bytes read as zeros; an empty word or a bad
// length leaves the reading position where it is).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/scratch_file.h"
#include "runtime/failures/run_error.h"
#include "runtime/files/file_channels.h"

namespace {

struct ModelRecords {
  std::string_view bytes;
  std::size_t position = 0;  // the record at which the next read starts
  bool atEnd = false;

  unsigned char byteAt(std::size_t offset) {
    if (offset >= bytes.size()) {
      atEnd = true;
      return 0;
    }
    return static_cast<unsigned char>(bytes[offset]);
  }

  // The word, or the error number of a failing read.
  int read(std::string& word) {
    const std::size_t start = position * wordswap::kRecordSize;
    const std::size_t length = byteAt(start) | static_cast<std::size_t>(byteAt(start + 1)) << 8;
    if (length + 2 > wordswap::kRecordSize) return wordswap::err::BadRecordLength;
    word.clear();
    for (std::size_t i = 0; i < length; ++i) word += static_cast<char>(byteAt(start + 2 + i));
    if (length != 0) ++position;
    return 0;
  }
};

}  // namespace

// The 546 reads of a table load, and a few beyond it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  wordswap::fuzzing::enterScratchFolder();
  wordswap::fuzzing::writeScratchFile("TABLE.BIN", bytes);

  ModelRecords model{bytes};
  wordswap::openFile(5, "table.bin", wordswap::FileMode::RecordAccess);
  FUZZ_CHECK(!wordswap::atEndOfFile(5));
  std::string word = "before";
  std::string expected = word;
  for (int read = 0; read < 560; ++read) {
    const int expectedError = model.read(expected);
    int error = 0;
    try {
      wordswap::readStringRecord(5, word);
    } catch (const wordswap::RunError& raised) {
      error = raised.number();
    }
    FUZZ_CHECK(error == expectedError);
    FUZZ_CHECK(word == expected);
    FUZZ_CHECK(wordswap::atEndOfFile(5) == model.atEnd);
  }
  wordswap::closeFile(5);
  return 0;
}

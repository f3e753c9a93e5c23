// Fuzz target: the record reader over any file content, against a model of
// raw records (record n is the file's bytes from n * 128 on, at most 128 of
// them, and zeros after them; every read moves on to the next record,
// whatever the record holds, also past the end of the file).
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/scratch_file.h"
#include "runtime/files/file_channels.h"

namespace {

struct ModelRecords {
  std::string_view bytes;
  std::size_t position = 0;  // the record at which the next read starts

  wordswap::Record read() {
    wordswap::Record record;
    const std::size_t start = position * wordswap::kRecordSize;
    if (start < bytes.size()) {
      record.inFile = std::min<std::size_t>(bytes.size() - start, wordswap::kRecordSize);
      std::copy_n(bytes.data() + start, record.inFile, record.bytes.begin());
    }
    ++position;
    return record;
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
  wordswap::Record record;
  for (int read = 0; read < 560; ++read) {
    const wordswap::Record expected = model.read();
    record.bytes.fill('\x55');  // every byte must be written by the read
    record.inFile = 999;
    wordswap::readRecord(5, record);
    FUZZ_CHECK(record.inFile == expected.inFile);
    FUZZ_CHECK(record.bytes == expected.bytes);
  }
  wordswap::closeFile(5);
  return 0;
}

// A channel's 128-byte records read from a host file, each a length and a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/files/byte_buffer.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/host_file.h"

namespace wordswap {

// The reader of a RecordAccess channel. A regular file's records are read
// ahead a block at a time; anything else is read a record at a time, each
// read as it comes. Nothing writes to a channel's records, so a block stays
// good until the channel closes.
class RecordReader {
 public:
  // `readsAhead` for a regular file.
  RecordReader(HostFile file, bool readsAhead);

  // The word of the record at the reading position into `word`, and the
  // position moved past it; raises RunError on failure.
  void readString(std::string& word);

  // The bytes of the record at the reading position into `record`, and the
  // position moved past it, whatever the record holds; raises RunError on
  // failure.
  void readRecord(Record& record);

  // Whether the latest readString ran into the end of the file.
  bool atEnd() const noexcept { return atEnd_; }

 private:
  struct RecordBytes;
  RecordBytes recordBytes(char* single);

  HostFile file_;
  std::uint64_t record_ = 0;  // where the next read starts, from 0
  bool atEnd_ = false;
  // When reading ahead, block_ holds the bytes from record blockFirst_ on,
  // of which the first blockBytes_ were in the file when the block was read
  // and the rest are zeros.
  bool readsAhead_ = false;
  bool blockHeld_ = false;
  std::uint64_t blockFirst_ = 0;
  std::size_t blockBytes_ = 0;
  ByteBuffer block_;
};

}  // namespace wordswap

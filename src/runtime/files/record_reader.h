// A channel's 128-byte records read from a host file, each as the file holds it.
#pragma once

#include <cstddef>
#include <cstdint>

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

  // The bytes of the record at the reading position into `record`, and the
  // position moved past it, whatever the record holds; raises RunError on
  // failure.
  void readRecord(Record& record);

 private:
  struct RecordBytes;
  RecordBytes recordBytes(char* single);

  HostFile file_;
  std::uint64_t record_ = 0;  // where the next read starts, from 0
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

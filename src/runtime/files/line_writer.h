// A channel's text lines written to a host file a block at a time, each ended with CR LF.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "runtime/files/byte_buffer.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/host_file.h"
#include "runtime/files/replacement_file.h"

namespace wordswap {

// The writer of a LineOutput channel: buffer_[0, end_) waits to be
// written, less than a block between operations. A failing operation gives the program's
// error number, after which the writer must be dropped (what the host did
// not take is lost).
class LineWriter {
 public:
  // A writer with its buffer, writing no file yet: the buffer is made
  // before the file is opened or created.
  LineWriter();

  // Writes `file`; with a pending `replacement`, the new file that `file`
  // writes, put in place when the writer closes well.
  void writeTo(HostFile file, ReplacementFile replacement) noexcept {
    file_ = std::move(file);
    replacement_ = std::move(replacement);
  }

  // Writes the text unchanged, then CR LF: 0 or the error number.
  int writeLine(std::string_view text) noexcept;

  // Writes `lines`, whole lines each ended with CR LF, as they are: 0 or
  // the error number.
  int writeLines(std::string_view lines) noexcept;

  // Writes out what waits and closes the file; a replacing writer then
  // puts its new file on disk and in place, or with OutputFate::Discard
  // removes it and writes nothing: 0 or the first error number met.
  int close(OutputFate fate) noexcept;

 private:
  int handOver(const char* data, std::size_t size) noexcept;
  int putBytes(const char* data, std::size_t size) noexcept;
  int writeFillingLine(std::string_view text) noexcept;

  HostFile file_;
  // The new file that file_ writes, removed when the writer goes before
  // it is put in place; declared after file_, so removed before file_ closes.
  ReplacementFile replacement_;
  ByteBuffer buffer_;
  std::size_t end_ = 0;
};

}  // namespace wordswap

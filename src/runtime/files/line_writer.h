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
// written, less than a block between operations. A failing operation
// raises RunError, after which the writer must be dropped (what the host
// did not take is lost).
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

  // Writes the text unchanged, then CR LF.
  void writeLine(std::string_view text);

  // Writes `lines`, whole lines each ended with CR LF, as they are.
  void writeLines(std::string_view lines);

  // Writes out what waits and closes the file; a replacing writer then
  // puts its new file on disk and in place, or with OutputFate::Discard
  // removes it and writes nothing. The file is closed even when a step
  // fails; then the first failure is raised.
  // With `flushNew` false, a new file that replaces no file is put in place
  // without being flushed first, and the result is true: the caller
  // flushes it later.
  bool close(OutputFate fate, bool flushNew = true);

 private:
  void writeToFile(const char* data, std::size_t size);
  void putBytes(const char* data, std::size_t size);
  void writeFillingLine(std::string_view text);

  HostFile file_;
  // The new file that file_ writes, removed when the writer goes before
  // it is put in place; declared after file_, so removed before file_ closes.
  ReplacementFile replacement_;
  ByteBuffer buffer_;
  std::size_t end_ = 0;
};

}  // namespace wordswap

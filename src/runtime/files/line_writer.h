// A channel's text lines written to a host file a block at a time, each ended with CR LF.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "runtime/files/byte_buffer.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/output_file.h"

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

  // Writes `output`, committed when the writer closes well.
  void writeTo(OutputFile output) noexcept { output_ = std::move(output); }

  const OutputFile& output() const noexcept { return output_; }

  // Writes the text unchanged, then CR LF.
  void writeLine(std::string_view text);

  // Writes `lines`, whole lines each ended with CR LF, as they are.
  void writeLines(std::string_view lines);

  // Writes out what waits and commits the output (OutputFile::commit), or
  // with OutputFate::Discard writes nothing and discards it. The file is
  // closed even when a step fails; then the first failure is raised. True
  // when a new file went in place unflushed: the caller flushes it later.
  bool close(OutputFate fate, CommitOptions options = {});

 private:
  void writeToFile(const char* data, std::size_t size);
  void putBytes(const char* data, std::size_t size);
  void writeFillingLine(std::string_view text);

  // A new file of it is removed when the writer goes before the commit.
  OutputFile output_;
  ByteBuffer buffer_;
  std::size_t end_ = 0;
};

}  // namespace wordswap

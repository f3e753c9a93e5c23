// Text lines written to an output a block at a time, each ended with CR LF, by a move-only writer that owns the output.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/files/byte_buffer.h"
#include "runtime/files/output_file.h"

namespace wordswap {

// The end of every line written.
inline constexpr std::string_view kLineEnd = "\r\n";

// The writer of one output (output_file.h), a value like fmt's buffered
// file: move-only, buffer_[0, end_) waiting to be written, less than a
// block between calls. The output is put in place only by commit. A writer
// that goes before its commit, as one does when a failure unwinds the run,
// discards an output that replaces a file, so that the file stays as it
// was; an output written in place (a device, a FIFO, a descriptor of the
// run) gets what waits written out first, as far as the host takes it, so
// that it holds all that was converted before the failure.
//
// A failing call raises RunError with the errno and the output's name; the
// output is discarded then, and the writer is only to be dropped.
class LineWriter {
 public:
  // A writer with its buffer, writing `output`.
  explicit LineWriter(OutputFile output);
  LineWriter(LineWriter&&) noexcept = default;
  LineWriter& operator=(LineWriter&&) = delete;
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  ~LineWriter();

  const OutputFile& output() const noexcept { return output_; }

  // Writes the text unchanged, then CR LF.
  void writeLine(std::string_view text);

  // Writes `lines`, whole lines each ended with CR LF, as they are.
  void writeLines(std::string_view lines);

  // Writes out what waits and commits the output (OutputFile::commit),
  // which is closed even when a step fails; then the failure is raised.
  // True when a new file went in place unflushed: the caller flushes its
  // folder later (NewFilesToFlush).
  bool commit(CommitOptions options = {});

 private:
  void writeToFile(const char* data, std::size_t size);
  void writeWaiting();
  void putBytes(const char* data, std::size_t size);
  void writeFillingLine(std::string_view text);

  OutputFile output_;
  ByteBuffer buffer_;
  std::size_t end_ = 0;
};

}  // namespace wordswap

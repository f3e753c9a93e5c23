#include "runtime/files/line_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "runtime/failures/run_error.h"
#include "runtime/files/host_file.h"

namespace wordswap {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kTerminator[] = {kCarriageReturn, kLineFeed};
static_assert(kLineEnd == std::string_view(kTerminator, sizeof kTerminator));

// Copies `size` bytes, from sizeof(Word) up to twice it, with two
// overlapping loads and stores of one word each.
template <class Word>
inline void copyOverlapping(char* to, const char* from, std::size_t size) noexcept {
  Word head{};
  Word tail{};
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
}

// Copies `size` bytes, those of a short line without a library call.
inline void copyBytes(char* to, const char* from, std::size_t size) noexcept {
  struct Block {
    char bytes[16];
  };
  if (size >= 8) {
    if (size <= 16) {
      copyOverlapping<std::uint64_t>(to, from, size);
    } else if (size <= 32) {
      copyOverlapping<Block>(to, from, size);
    } else {
      std::memcpy(to, from, size);
    }
  } else if (size >= 4) {
    copyOverlapping<std::uint32_t>(to, from, size);
  } else if (size != 0) {
    // 1 to 3 bytes: the first, the middle and the last.
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

}  // namespace

// Hands bytes to the host, raising what it refused; the output is
// discarded then, and what waits with it.
void LineWriter::writeToFile(const char* data, std::size_t size) {
  if (const int error = writeAll(output_.descriptor(), std::span(data, size))) {
    end_ = 0;
    output_.discard();  // closed, it keeps its path
    raiseHostError(error, FileAction::Write, output_.path());
  }
}

// Hands the bytes that wait in the buffer to the host.
void LineWriter::writeWaiting() {
  if (end_ > 0) {
    const std::size_t waiting = std::exchange(end_, 0);
    writeToFile(buffer_.data(), waiting);
  }
}

// Puts bytes behind those waiting, handing blocks to the host as they fill.
void LineWriter::putBytes(const char* data, std::size_t size) {
  while (size > 0) {
    if (end_ == 0 && size >= kBlockSize) {
      writeToFile(data, kBlockSize);
      data += kBlockSize;
      size -= kBlockSize;
      continue;
    }
    const std::size_t part = std::min(size, kBlockSize - end_);
    std::memcpy(buffer_.data() + end_, data, part);
    end_ += part;
    data += part;
    size -= part;
    if (end_ == kBlockSize) {
      end_ = 0;
      writeToFile(buffer_.data(), kBlockSize);
    }
  }
}

// A line and its CR LF that fill the output buffer: blocks are handed to the
// host as they fill. Kept out of the line-by-line path.
[[gnu::noinline]] void LineWriter::writeFillingLine(std::string_view text) {
  putBytes(text.data(), text.size());
  putBytes(kTerminator, sizeof kTerminator);
}

LineWriter::LineWriter(OutputFile output) : output_(std::move(output)), buffer_(kBlockSize) {}

LineWriter::~LineWriter() {
  if (end_ > 0 && output_.isOpen() && !output_.replaces()) {
    (void)writeAll(output_.descriptor(), std::span(buffer_.data(), end_));
  }
  // output_ goes next: a new file of it is removed, the file it would
  // replace stays.
}

void LineWriter::writeLine(std::string_view text) {
  if (end_ + text.size() + sizeof kTerminator < kBlockSize) {  // the buffer does not fill up
    char* out = buffer_.data() + end_;
    copyBytes(out, text.data(), text.size());
    out[text.size()] = kCarriageReturn;
    out[text.size() + 1] = kLineFeed;
    end_ += text.size() + sizeof kTerminator;
    return;
  }
  writeFillingLine(text);
}

// Lines that would fill the buffer go to the host straight from where they
// are, after what waits, rather than through the buffer.
void LineWriter::writeLines(std::string_view lines) {
  if (end_ + lines.size() < kBlockSize) {
    if (!lines.empty()) std::memcpy(buffer_.data() + end_, lines.data(), lines.size());
    end_ += lines.size();
    return;
  }
  writeWaiting();
  writeToFile(lines.data(), lines.size());
}

bool LineWriter::commit(CommitOptions options) {
  writeWaiting();
  return output_.commit(options);
}

}  // namespace wordswap

// bench_data's baseline: the plain line-by-line copy, what a line-at-a-time converter costs before it translates.
#include <fcntl.h>

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench_data.h"
#include "runtime/files/host_file.h"

namespace bench {
namespace {

// A file's lines read through 64 KiB blocks, each line taken out whole; a
// line ends at CR, CR LF or the end of the file.
class LineReader {
 public:
  explicit LineReader(int descriptor) : descriptor_(descriptor), input_(wordswap::kBlockSize) {}

  // The next line into `line`; false at the end of the file or on a
  // failure to read (failed()).
  bool next(std::string& line) {
    while (true) {
      const char* cr =
          begin_ < end_ ? static_cast<const char*>(std::memchr(input_.data() + begin_, '\r', end_ - begin_)) : nullptr;
      // A CR at the end of the data read so far may be followed by its LF.
      if ((cr == nullptr || cr + 1 == input_.data() + end_) && !atEnd_) {
        if (!fill()) {
          return false;
        }
        continue;
      }
      if (cr == nullptr && begin_ == end_) {
        return false;
      }
      const std::size_t stop = cr != nullptr ? static_cast<std::size_t>(cr - input_.data()) : end_;
      line.assign(input_.data() + begin_, stop - begin_);
      begin_ = stop == end_ ? end_ : stop + 1;
      if (begin_ < end_ && input_[begin_] == '\n') {
        ++begin_;
      }
      return true;
    }
  }
  bool failed() const noexcept { return failed_; }

 private:
  // Moves what is left to the front and reads after it, growing the buffer
  // when a line fills it.
  bool fill() {
    std::memmove(input_.data(), input_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    if (end_ == input_.size()) {
      input_.resize(2 * input_.size());
    }
    const ssize_t count = wordswap::readSome(descriptor_, input_.data() + end_, input_.size() - end_);
    failed_ = count < 0;
    atEnd_ = count == 0;
    end_ += static_cast<std::size_t>(count > 0 ? count : 0);
    return !failed_;
  }

  int descriptor_;
  std::vector<char> input_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
};

// Lines written with CR LF through 64 KiB blocks (a longer line through a
// block of its size).
class LineWriter {
 public:
  explicit LineWriter(int descriptor) : descriptor_(descriptor), output_(wordswap::kBlockSize) {}

  bool put(std::string_view line) {
    if (pending_ + line.size() + 2 > output_.size()) {
      if (!flush()) {
        return false;
      }
      if (line.size() + 2 > output_.size()) {
        output_.resize(line.size() + 2);
      }
    }
    std::memcpy(output_.data() + pending_, line.data(), line.size());
    pending_ += line.size();
    output_[pending_++] = '\r';
    output_[pending_++] = '\n';
    return true;
  }
  bool flush() {
    const bool written = wordswap::writeAll(descriptor_, std::span<const char>(output_.data(), pending_)) == 0;
    pending_ = 0;
    return written;
  }

 private:
  int descriptor_;
  std::vector<char> output_;
  std::size_t pending_ = 0;
};

}  // namespace

int copyLines(const char* from, const char* to) {
  int error = 0;
  wordswap::HostFile in = wordswap::openHostFile(from, O_RDONLY, error);
  if (!in.isOpen()) {
    return fail(std::string("cannot open ") + from);
  }
  wordswap::HostFile out = wordswap::openHostFile(to, O_WRONLY | O_CREAT | O_TRUNC, error, 0644);
  if (!out.isOpen()) {
    return fail(std::string("cannot create ") + to);
  }
  LineReader reader(in.descriptor());
  LineWriter writer(out.descriptor());
  std::string line;
  bool ok = true;
  while (ok && reader.next(line)) {
    ok = writer.put(line);
  }
  ok = ok && !reader.failed() && writer.flush();
  in.close();
  if (out.close() != 0 || !ok) {
    return fail(std::string("cannot copy ") + from);
  }
  return 0;
}

}  // namespace bench

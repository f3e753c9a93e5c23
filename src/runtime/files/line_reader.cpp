#include "runtime/files/line_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runtime/failures/run_error.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wordswap {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';

}  // namespace

LineReader::LineReader() : buffer_(kBlockSize) {}

// Reads more bytes behind the unread ones; false at the end of the data.
bool LineReader::fillBuffer() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    plainUntil_ = plainUntil_ > begin_ ? plainUntil_ - begin_ : 0;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) {
    buffer_.growTo(buffer_.size() * 2);
  }
  const ssize_t count = readSome(file_.descriptor(), buffer_.data() + end_, buffer_.size() - end_);
  if (count < 0) {
    raiseHostError(errno, FileAction::Read, file_.path());
  }
  end_ += static_cast<std::size_t>(count);
  return count > 0;
}

namespace {

// The next position of one byte in the unread part of the buffer,
// remembered so that no byte is searched twice. Positions count from the
// start of the line, which stays put while the line is read.
class ByteFinder {
 public:
  explicit ByteFinder(char byte) noexcept : byte_(byte) {}

  // The first position in [from, to) holding the byte, or `to`.
  std::size_t next(const char* line, std::size_t from, std::size_t to) noexcept {
    if (found_ != kNone && found_ >= from) {
      return std::min(found_, to);
    }
    const std::size_t start = std::max(from, searchedTo_);
    if (start < to) {
      if (const void* hit = std::memchr(line + start, byte_, to - start)) {
        found_ = static_cast<std::size_t>(static_cast<const char*>(hit) - line);
        searchedTo_ = found_ + 1;
        return found_;
      }
    }
    found_ = kNone;
    searchedTo_ = std::max(searchedTo_, to);
    return to;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  char byte_;
  std::size_t found_ = kNone;
  std::size_t searchedTo_ = 0;
};

}  // namespace

// The first position in [from, to) of the buffer holding a zero byte or a
// Ctrl-Z, or `to`. Called about once per buffer load, so kept out of the
// line-by-line path.
[[gnu::noinline]] std::size_t LineReader::nextSpecialByte(std::size_t from, std::size_t to) const noexcept {
  const char* data = buffer_.data();
  std::size_t stop = to;
  for (const char byte : {'\0', kCtrlZ}) {
    if (const void* hit = std::memchr(data + from, byte, stop - from)) {
      stop = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    }
  }
  return stop;
}

namespace {

// A line ends at a CR, at CR LF (the LF belongs to the end), or at an LF
// that does not directly follow a CR. lineEndsAt gives one bit for each
// byte among the 64 at `base`, as far as `limit`, that ends a line there:
// every CR, and every LF whose byte before is no CR. `crBefore` says
// whether the byte before `base` is a CR that ends the line before it.
inline std::uint64_t lineEndsAt(const char* data, std::size_t base, std::size_t limit, bool crBefore) noexcept {
  const std::size_t count = std::min<std::size_t>(64, limit - base);
  std::uint64_t carriageReturns = 0;
  std::uint64_t lineFeeds = 0;
#if defined(__SSE2__)
  if (count == 64) {
    const __m128i crs = _mm_set1_epi8(kCarriageReturn);
    const __m128i lfs = _mm_set1_epi8(kLineFeed);
    for (std::size_t k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base + 16 * k));
      carriageReturns |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, crs)))}
                         << (16 * k);
      lineFeeds |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lfs)))}
                   << (16 * k);
    }
  } else
#endif
  {
    for (std::size_t k = 0; k < count; ++k) {
      carriageReturns |= std::uint64_t{data[base + k] == kCarriageReturn} << k;
      lineFeeds |= std::uint64_t{data[base + k] == kLineFeed} << k;
    }
  }
  return carriageReturns | (lineFeeds & ~((carriageReturns << 1) | std::uint64_t{crBefore}));
}

}  // namespace

// A plain line is the common case, taken without looking at each byte
// twice: a line that lies whole in the buffer, ends in a CR or an LF whose
// next byte is there too, and holds no zero byte and no Ctrl-Z. Zero bytes
// and Ctrl-Z are searched for once per buffer load, not once per line.
//
// Every plain line from the reading place on, up to `most` of them, as
// views into the buffer, consumed; gives how many (0, with nothing
// consumed, when the next line is no plain line). The line ends are found
// 64 bytes at a time.
std::size_t LineReader::takePlainViews(std::string_view* lines, std::size_t most) {
  const char* data = buffer_.data();
  if (begin_ == end_) {
    return 0;
  }
  if (plainUntil_ < end_) {
    plainUntil_ = nextSpecialByte(std::max(plainUntil_, begin_), end_);
  }
  // A line end before `limit` has its next byte in the buffer (so a CR
  // knows whether an LF follows it), and the line it ends holds no zero
  // byte and no Ctrl-Z. The reading place never stands at the LF of a
  // CR LF: whatever took the CR took its LF.
  const std::size_t limit = std::min(plainUntil_, end_ - 1);
  std::size_t begin = begin_;
  std::size_t count = 0;
  bool crBefore = false;
  for (std::size_t base = begin; base < limit && count < most; base += 64) {
    const std::uint64_t found = lineEndsAt(data, base, limit, crBefore);
    crBefore = limit - base >= 64 && data[base + 63] == kCarriageReturn;
    for (std::uint64_t ends = found; ends != 0; ends &= ends - 1) {
      const std::size_t end = base + static_cast<std::size_t>(std::countr_zero(ends));
      lines[count++] = std::string_view(data + begin, end - begin);
      begin = data[end] == kCarriageReturn && data[end + 1] == kLineFeed ? end + 2 : end + 1;
      if (count == most) {
        begin_ = begin;
        return count;
      }
    }
  }
  begin_ = begin;
  return count;
}

// The next plain line copied into `line`, reusing its capacity. When the
// copy cannot be made, `line` is as it was and nothing is consumed.
bool LineReader::takePlainLine(std::string& line) {
  const std::size_t start = begin_;
  std::string_view view;
  if (takePlainViews(&view, 1) != 1) {
    return false;
  }
  try {
    line.assign(view);
  } catch (...) {
    begin_ = start;
    throw;
  }
  return true;
}

// Puts the next line together in pending_ and consumes it: any line,
// across buffer loads, with zero bytes dropped and a Ctrl-Z ending the data.
// The line ends at a CR (with the LF right after it, also when that LF
// comes with the next buffer load) or at an LF.
void LineReader::takeLine() {
  std::string& out = pending_;
  out.clear();
  ByteFinder carriageReturns(kCarriageReturn);
  ByteFinder lineFeeds(kLineFeed);
  ByteFinder zeros('\0');
  ByteFinder ctrlZs(kCtrlZ);
  std::size_t scan = 0;  // from begin_
  for (;;) {
    if (begin_ + scan == end_ && !fillBuffer()) {
      begin_ = end_;  // a last line without terminator
      return;
    }
    const char* line = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    std::size_t stop = carriageReturns.next(line, scan, available);
    stop = lineFeeds.next(line, scan, stop);
    stop = zeros.next(line, scan, stop);
    stop = ctrlZs.next(line, scan, stop);
    out.append(line + scan, stop - scan);
    scan = stop;
    if (scan == available) {
      continue;
    }
    const char special = line[scan];
    if (special == '\0') {
      ++scan;  // dropped
    } else if (special == kCtrlZ) {
      begin_ += scan;  // left unread: the data ends here
      atEnd_ = true;
      return;
    } else if (special == kLineFeed) {
      begin_ += scan + 1;  // no CR before it: a CR takes its LF below
      return;
    } else {
      ++scan;
      if (begin_ + scan == end_) {
        fillBuffer();
      }
      if (begin_ + scan < end_ && buffer_[begin_ + scan] == kLineFeed) {
        ++scan;
      }
      begin_ += scan;
      return;
    }
  }
}

// Whether no line is left; reads ahead, consumes nothing.
[[gnu::noinline]] bool LineReader::isExhausted() {
  if (atEnd_) {
    return true;
  }
  if (begin_ == end_ && !fillBuffer()) {
    return true;
  }
  if (buffer_[begin_] == kCtrlZ) {
    atEnd_ = true;
    return true;
  }
  return false;
}

// Any other line than a plain one (see takePlainLine), or the end of the
// data; kept out of line so that the common case stays small.
[[gnu::noinline]] void LineReader::readOtherLine(std::string& line) {
  if (isExhausted()) {
    throw RunError(err::InputPastEndOfFile);
  }
  // takeLine moves the reading place only once the line is complete, so a
  // failure inside it consumes nothing and leaves `line` as it was.
  takeLine();
  line.swap(pending_);
}

// With the bytes of the next line at hand: an empty buffer is refilled
// first, so that the first line of a buffer is plain too; nothing more to
// read is the end of the data.
bool LineReader::hasBytesOrFills() { return begin_ != end_ || atEnd_ || fillBuffer(); }

void LineReader::readLine(std::string& line) {
  if (!hasBytesOrFills()) {
    throw RunError(err::InputPastEndOfFile);
  }
  if (!atEnd_ && takePlainLine(line)) {
    return;
  }
  readOtherLine(line);
}

std::size_t LineReader::readLineViews(std::span<std::string_view> lines, std::string& storage) {
  if (!hasBytesOrFills()) {
    throw RunError(err::InputPastEndOfFile);
  }
  if (!atEnd_) {
    if (const std::size_t count = takePlainViews(lines.data(), lines.size())) {
      return count;
    }
  }
  readOtherLine(storage);
  lines[0] = storage;
  return 1;
}

bool LineReader::atEnd() {
  // Unread bytes that do not start with a Ctrl-Z hold another line.
  if (!atEnd_ && begin_ < end_ && buffer_[begin_] != kCtrlZ) {
    return false;
  }
  return isExhausted();
}

}  // namespace wordswap

#include "conversion/program_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wordswap {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';
constexpr std::array<char, 4> kSpecialBytes{kCarriageReturn, kLineFeed, '\0', kCtrlZ};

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

void ProgramLines::restart() noexcept {
  data_ = nullptr;
  size_ = begin_ = plainUntil_ = 0;
  finished_ = atCtrlZ_ = lineBegun_ = afterCr_ = false;
  line_.clear();
}

void ProgramLines::feed(std::string_view bytes) noexcept {
  data_ = bytes.data();
  size_ = bytes.size();
  begin_ = 0;
  plainUntil_ = 0;
  nextSpecial_.fill(kNotLookedFor);
}

// The first position in [from, size_) holding a zero byte or a Ctrl-Z, or
// size_. Called about once per piece of bytes, so kept out of the
// line-by-line path.
[[gnu::noinline]] std::size_t ProgramLines::nextZeroOrCtrlZ(std::size_t from) const noexcept {
  std::size_t stop = size_;
  for (const char byte : {'\0', kCtrlZ}) {
    if (const void* hit = std::memchr(data_ + from, byte, stop - from)) {
      stop = static_cast<std::size_t>(static_cast<const char*>(hit) - data_);
    }
  }
  return stop;
}

// A plain line is the common case, taken without looking at each byte
// twice: a line that lies whole in the bytes fed, ends in a CR or an LF
// whose next byte is there too, and holds no zero byte and no Ctrl-Z. Zero
// bytes and Ctrl-Z are searched for once per piece of bytes, not once per
// line.
//
// Every plain line from here on, up to `most` of them, as views into the
// bytes, taken; gives how many (0, with nothing taken, when the next line
// is no plain line). The line ends are found 64 bytes at a time.
std::size_t ProgramLines::takePlainLines(std::string_view* lines, std::size_t most) {
  if (begin_ == size_) {
    return 0;
  }
  if (plainUntil_ < size_) {
    plainUntil_ = nextZeroOrCtrlZ(std::max(plainUntil_, begin_));
  }
  // A line end before `limit` has its next byte in the bytes fed (so a CR
  // knows whether an LF follows it), and the line it ends holds no zero
  // byte and no Ctrl-Z. The reading place never stands at the LF of a
  // CR LF: whatever took the CR took its LF.
  const char* data = data_;
  const std::size_t limit = std::min(plainUntil_, size_ - 1);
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

// The first position from `from` on holding a CR, an LF, a zero byte or a
// Ctrl-Z, or size_. Where each comes next is kept, so that no byte is
// looked at twice: a line of a million zero bytes is one pass.
std::size_t ProgramLines::nextSpecialByte(std::size_t from) noexcept {
  std::size_t stop = size_;
  for (std::size_t k = 0; k < kSpecialBytes.size(); ++k) {
    std::size_t& next = nextSpecial_[k];
    if (next == kNotLookedFor || next < from) {
      const void* hit = std::memchr(data_ + from, kSpecialBytes[k], size_ - from);
      next = hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - data_) : size_;
    }
    stop = std::min(stop, next);
  }
  return stop;
}

// Puts the next line together in line_, from the bytes fed last on: any
// line, across pieces of bytes, with zero bytes dropped and a Ctrl-Z
// ending the data. True when the line is complete; false when the bytes
// ran out first (the line so far is kept for the next bytes) or no line is
// left. Kept out of line so that the common case stays small.
[[gnu::noinline]] bool ProgramLines::takeOtherLine() {
  if (afterCr_) return takeLineFeedAfterCr();
  if (!lineBegun_ && !beginLine()) return false;
  for (;;) {
    if (begin_ == size_) {
      return finished_ && completeLine();  // a last line without its end
    }
    const std::size_t stop = nextSpecialByte(begin_);
    line_.append(data_ + begin_, stop - begin_);
    begin_ = stop;
    if (begin_ == size_) continue;
    switch (data_[begin_]) {
      case '\0':
        ++begin_;  // dropped
        break;
      case kCtrlZ:
        atCtrlZ_ = true;  // left where it is: the data ends here
        return completeLine();
      case kLineFeed:
        ++begin_;  // no CR before it: a CR takes its LF below
        return completeLine();
      default:  // a CR
        ++begin_;
        if (begin_ == size_ && !finished_) {
          afterCr_ = true;
          return false;
        }
        if (begin_ < size_ && data_[begin_] == kLineFeed) ++begin_;
        return completeLine();
    }
  }
}

// A CR ended the bytes before: an LF that starts these belongs to it.
bool ProgramLines::takeLineFeedAfterCr() {
  if (begin_ == size_ && !finished_) return false;
  if (begin_ < size_ && data_[begin_] == kLineFeed) ++begin_;
  return completeLine();
}

// Begins a line where the bytes stand; false where none begins: they are
// used up, or a Ctrl-Z has ended the data.
bool ProgramLines::beginLine() {
  if (atCtrlZ_ || begin_ == size_) return false;
  if (data_[begin_] == kCtrlZ) {
    atCtrlZ_ = true;
    return false;
  }
  line_.clear();
  lineBegun_ = true;
  return true;
}

bool ProgramLines::completeLine() {
  lineBegun_ = afterCr_ = false;
  return true;
}

std::size_t ProgramLines::take(std::span<std::string_view> lines) {
  if (!holdsPartLine() && !atCtrlZ_) {
    if (const std::size_t count = takePlainLines(lines.data(), lines.size())) {
      return count;
    }
  }
  if (!takeOtherLine()) {
    return 0;
  }
  lines[0] = line_;
  return 1;
}

}  // namespace wordswap

// The gap buffer of the working line.
#include "conversion/gap_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace wordswap {

namespace {

// Spare bytes kept in the gap when a line is loaded, so that ordinary
// replacements never grow the buffer.
constexpr std::size_t kGapSpare = 256;

}  // namespace

void GapBuffer::load(std::string_view line) {
  const std::size_t length = line.size();
  if (buffer_.size() < length + kGapSpare) buffer_.resize(std::max(length + kGapSpare, 2 * buffer_.size()));
  gapStart_ = 0;
  gapEnd_ = buffer_.size() - length;
  if (length != 0) std::memcpy(buffer_.data() + gapEnd_, line.data(), length);
}

void GapBuffer::copyTo(std::string& line) const {
  if (gapStart_ == 0) {
    line.assign(afterGap());
  } else {
    line.assign(buffer_.data(), gapStart_);
    line.append(afterGap());
  }
}

namespace {

// Moves `count` bytes from `from` to `to` (the ranges may overlap): the
// few bytes of most moves of the gap with two loads and two stores, all
// loads first, instead of a call. With memmove for every move, and the
// library's search from the first byte on, lines packed with one word
// take 6.5% more instructions (callgrind, 2026-12-26).
template <class Word>
void moveOverlapping(char* to, const char* from, std::size_t count) {
  Word head;
  Word tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
}

void moveBytes(char* to, const char* from, std::size_t count) {
  if (count > 16) {
    std::memmove(to, from, count);
  } else if (count >= 8) {
    moveOverlapping<std::uint64_t>(to, from, count);
  } else if (count >= 4) {
    moveOverlapping<std::uint32_t>(to, from, count);
  } else if (count != 0) {
    const char first = from[0];
    const char middle = from[count / 2];
    const char last = from[count - 1];
    to[0] = first;
    to[count / 2] = middle;
    to[count - 1] = last;
  }
}

}  // namespace

void GapBuffer::moveGapTo(std::size_t position) {
  char* data = buffer_.data();
  if (position < gapStart_) {
    const std::size_t count = gapStart_ - position;
    moveBytes(data + gapEnd_ - count, data + position, count);
    gapStart_ = position;
    gapEnd_ -= count;
  } else if (position > gapStart_) {
    const std::size_t count = position - gapStart_;
    moveBytes(data + gapStart_, data + gapEnd_, count);
    gapStart_ += count;
    gapEnd_ += count;
  }
}

void GapBuffer::replaceAtGap(std::size_t erasedLength, std::string_view inserted) {
  gapEnd_ += erasedLength;
  if (gapEnd_ - gapStart_ < inserted.size()) {
    const std::size_t oldSize = buffer_.size();
    const std::size_t tail = oldSize - gapEnd_;
    buffer_.resize(std::max(2 * oldSize, gapStart_ + inserted.size() + tail + kGapSpare));
    const std::size_t newEnd = buffer_.size() - tail;
    std::memmove(buffer_.data() + newEnd, buffer_.data() + gapEnd_, tail);
    gapEnd_ = newEnd;
  }
  moveBytes(buffer_.data() + gapStart_, inserted.data(), inserted.size());
  gapStart_ += inserted.size();
}

// The next occurrence is most often a few bytes on, where a plain loop
// finds it before the library's search has set itself up; only beyond
// them does the library search.
std::size_t GapBuffer::findAfterGap(std::string_view word, std::size_t from) const {
  constexpr std::size_t kNearby = 64;
  const std::string_view text = afterGap();
  const std::size_t length = word.size();
  if (from > text.size() || length > text.size() - from) return std::string_view::npos;
  const std::size_t lastStart = text.size() - length;
  const std::size_t nearbyEnd = std::min(lastStart + 1, from + kNearby);
  for (std::size_t at = from; at < nearbyEnd; ++at) {
    if (text[at] != word[0]) continue;
    std::size_t k = 1;
    while (k < length && text[at + k] == word[k]) ++k;
    if (k == length) return at;
  }
  return nearbyEnd > lastStart ? std::string_view::npos : text.find(word, nearbyEnd);
}

}  // namespace wordswap

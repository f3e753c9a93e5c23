// The gap buffer of the working line.
#include "conversion/gap_buffer.h"

#include <algorithm>
#include <cstring>

namespace wordswap {

namespace {

// Room kept free around the gap when a line is loaded, so that ordinary
// replacements never grow the buffer.
constexpr std::size_t kGapSlack = 256;

}  // namespace

void GapBuffer::load(std::string_view line) {
  const std::size_t length = line.size();
  if (buffer_.size() < length + kGapSlack) buffer_.resize(std::max(length + kGapSlack, 2 * buffer_.size()));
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

void GapBuffer::moveGapTo(std::size_t position) {
  char* data = buffer_.data();
  if (position < gapStart_) {
    const std::size_t count = gapStart_ - position;
    std::memmove(data + gapEnd_ - count, data + position, count);
    gapStart_ = position;
    gapEnd_ -= count;
  } else if (position > gapStart_) {
    const std::size_t count = position - gapStart_;
    std::memmove(data + gapStart_, data + gapEnd_, count);
    gapStart_ += count;
    gapEnd_ += count;
  }
}

void GapBuffer::replaceAtGap(std::size_t erasedLength, std::string_view inserted) {
  gapEnd_ += erasedLength;
  if (gapEnd_ - gapStart_ < inserted.size()) {
    const std::size_t oldSize = buffer_.size();
    const std::size_t tail = oldSize - gapEnd_;
    buffer_.resize(std::max(2 * oldSize, gapStart_ + inserted.size() + tail + kGapSlack));
    const std::size_t newEnd = buffer_.size() - tail;
    std::memmove(buffer_.data() + newEnd, buffer_.data() + gapEnd_, tail);
    gapEnd_ = newEnd;
  }
  if (!inserted.empty()) std::memcpy(buffer_.data() + gapStart_, inserted.data(), inserted.size());
  gapStart_ += inserted.size();
}

void GapBuffer::copyRange(std::size_t from, std::size_t to, std::string& out) const {
  out.clear();
  if (from < gapStart_) out.append(buffer_.data() + from, std::min(to, gapStart_) - from);
  if (to > gapStart_) {
    const std::size_t start = std::max(from, gapStart_);
    out.append(buffer_.data() + gapEnd_ + (start - gapStart_), to - start);
  }
}

std::size_t GapBuffer::findFrom(std::string_view word, std::size_t start) {
  if (start < gapStart_) {
    // Occurrences that start before the gap end at most length - 1
    // characters after it.
    copyRange(start, std::min(size(), gapStart_ + word.size() - 1), scratch_);
    const std::size_t inScratch = scratch_.find(word);
    if (inScratch != std::string::npos) return start + inScratch;
    start = gapStart_;
  }
  const std::size_t after = afterGap().find(word, start - gapStart_);
  return after == std::string_view::npos ? std::string_view::npos : gapStart_ + after;
}

bool GapBuffer::occursWithin(std::string_view word, std::size_t from, std::size_t to) {
  if (to <= from) return false;
  copyRange(from, to, scratch_);
  return scratch_.find(word) != std::string::npos;
}

}  // namespace wordswap

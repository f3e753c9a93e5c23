// The translation rule traced: each entry applied as applyEntry applies it, with the spans its replacements make kept beside the line.
#include "conversion/translation_trace.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "conversion/gap_buffer.h"

namespace wordswap {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// A span with a number of its own, so that a kept word's reason follows it.
struct Piece {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t number = 0;
};

// Spans of a line that changes at one place at a time, as the gap buffer
// does: those that start before the place are held by their distance from
// the line's start, the others by their distance from its end, so that a
// change at the place moves none of them. Moving the place costs the spans
// it passes, so a sweep along the line costs each span once.
class SpansAroundPlace {
 public:
  explicit SpansAroundPlace(std::size_t lineSize) : size_(lineSize) {}

  void moveTo(std::size_t place) {
    while (!before_.empty() && before_.back().start >= place) {
      const Piece span = before_.back();
      before_.pop_back();
      after_.push_back({size_ - span.start, size_ - span.end, span.number});
    }
    while (!after_.empty() && size_ - after_.back().start < place) {
      const Piece span = after_.back();
      after_.pop_back();
      before_.push_back({size_ - span.start, size_ - span.end, span.number});
    }
  }

  // The `erased` bytes at `at` replaced by `inserted` bytes, the place
  // then right after them. With `merge`, the spans that overlap the erased
  // bytes become one span with the inserted ones; without it, they go.
  void replace(std::size_t at, std::size_t erased, std::size_t inserted, bool merge) {
    moveTo(at);
    std::size_t start = at;
    std::size_t end = at + erased;  // before the change
    // Only the last span before the place can reach into the erased bytes.
    if (!before_.empty() && before_.back().end > at) {
      start = before_.back().start;
      end = std::max(end, before_.back().end);
      before_.pop_back();
    }
    while (!after_.empty() && size_ - after_.back().start < at + erased) {
      end = std::max(end, size_ - after_.back().end);
      after_.pop_back();
    }
    const std::size_t endAfter = end - erased + inserted;
    size_ = size_ - erased + inserted;
    if (merge && endAfter > start) before_.push_back({start, endAfter, 0});
  }

  // Every span, in order.
  std::vector<Piece> all() const {
    std::vector<Piece> spans = before_;
    for (auto span = after_.rbegin(); span != after_.rend(); ++span) {
      spans.push_back({size_ - span->start, size_ - span->end, span->number});
    }
    return spans;
  }

  // Puts in `spans`, in order, in place of the spans held; the place at 0.
  void assign(const std::vector<Piece>& spans) {
    before_.clear();
    after_.clear();
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
      after_.push_back({size_ - span->start, size_ - span->end, span->number});
    }
  }

 private:
  std::size_t size_;
  std::vector<Piece> before_;  // in order
  std::vector<Piece> after_;   // distances from the end, the nearest to the place last
};

// The longer command that a row's protection shows at an occurrence of its
// word at `at` of `text`: the piece that protects it with the word, a call's
// "(" left off, and an escape that the piece opens (cos\^-1\) closed.
std::string longerCommand(const GuardRow& row, std::string_view text, std::size_t at) {
  const std::size_t end = at + row.english.size();
  for (const std::string_view piece : row.followedBy) {
    if (piece.empty() || text.substr(end, piece.size()) != piece) continue;
    std::string longer(row.english);
    longer += piece.ends_with('(') ? piece.substr(0, piece.size() - 1) : piece;
    if (std::count(piece.begin(), piece.end(), '\\') % 2 == 1) {
      constexpr std::size_t kMostEscape = 8;
      const std::size_t close = text.find('\\', end + piece.size());
      if (close != npos && close - end - piece.size() < kMostEscape) {
        longer += text.substr(end + piece.size(), close + 1 - end - piece.size());
      }
    }
    return longer;
  }
  return std::string(row.precededBy) + std::string(row.english);
}

// Whether [start, end) overlaps a span of `spans`, which are in order.
bool overlapsAny(const std::vector<Piece>& spans, std::size_t start, std::size_t end) {
  const auto after = std::lower_bound(spans.begin(), spans.end(), end,
                                      [](const Piece& span, std::size_t at) { return span.start < at; });
  return after != spans.begin() && std::prev(after)->end > start;
}

// The occurrences of the entry's word that its row protects in the line as
// the entry leaves it, added to those kept before, each with its reason
// (numbered by its place in `reasons`), unless they lie in a replaced span
// or are kept already (two entries of one English word). The line is read
// in place, its gap moved to the start, where the next entry's search
// begins anyway.
void noteKept(const Entry& entry, GapBuffer& line, const SpansAroundPlace& replaced, SpansAroundPlace& kept,
              std::vector<std::string>& reasons) {
  line.moveGapTo(0);
  const std::string_view view = line.afterGap();
  std::size_t at = view.find(entry.english);
  if (at == npos) return;
  const std::vector<Piece> replacedSpans = replaced.all();
  const std::vector<Piece> keptSpans = kept.all();
  std::vector<Piece> added;
  const std::size_t length = entry.english.size();
  for (; at != npos; at = view.find(entry.english, at + 1)) {
    if (!rowProtects(*entry.guard, view.substr(0, at), view.substr(at + length))) continue;
    if (overlapsAny(replacedSpans, at, at + length) || overlapsAny(keptSpans, at, at + length)) continue;
    if (!added.empty() && added.back().end > at) continue;  // a word that overlaps itself
    added.push_back({at, at + length, reasons.size()});
    reasons.push_back(std::string(entry.english) + " kept: " + longerCommand(*entry.guard, view, at) +
                      " is a longer command");
  }
  if (added.empty()) return;
  std::vector<Piece> merged;
  merged.reserve(keptSpans.size() + added.size());
  std::merge(keptSpans.begin(), keptSpans.end(), added.begin(), added.end(), std::back_inserter(merged),
             [](const Piece& a, const Piece& b) { return a.start < b.start; });
  kept.assign(merged);
}

}  // namespace

void LineTracer::ByteValues::add(std::string_view text) {
  for (const char c : text) bits[static_cast<unsigned char>(c) >> 6] |= std::uint64_t{1} << (c & 63);
}

bool LineTracer::ByteValues::holdsAll(const ByteValues& other) const {
  return ((other.bits[0] & ~bits[0]) | (other.bits[1] & ~bits[1]) | (other.bits[2] & ~bits[2]) |
          (other.bits[3] & ~bits[3])) == 0;
}

// The working line's byte values only grow: the bytes of every foreign
// word put in are added. A 64 KB program of typical lines is converted and
// traced with the French sample table in 15 ms with them, 44 ms without
// (the page's module in Node, medians of 5, 2026-12-31).
LineTracer::LineTracer(std::span<const Entry> entries) : entries_(entries), wordBytes_(entries.size()) {
  for (std::size_t k = 0; k < entries.size(); ++k) wordBytes_[k].add(entries[k].english);
}

TracedLine LineTracer::trace(std::string_view line) const {
  TracedLine traced;
  GapBuffer working;
  working.load(line);
  SpansAroundPlace replaced(line.size());
  SpansAroundPlace kept(line.size());
  std::vector<std::string> reasons;
  ByteValues inLine;
  inLine.add(line);
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const Entry& entry = entries_[k];
    if (!inLine.holdsAll(wordBytes_[k])) continue;
    // The rule's own applyEntry, told of each replacement as it is made.
    const std::size_t length = entry.english.size();
    traced.replacements += applyEntry(entry, working, [&](std::size_t at, const GapBuffer&) {
      inLine.add(entry.foreign);
      replaced.replace(at, length, entry.foreign.size(), true);
      kept.replace(at, length, entry.foreign.size(), false);
      return true;
    });
    if (entry.guard != nullptr) noteKept(entry, working, replaced, kept, reasons);
  }
  working.copyTo(traced.text);
  for (const Piece& span : replaced.all()) traced.replaced.push_back({span.start, span.end});
  for (const Piece& span : kept.all()) {
    traced.kept.push_back({{span.start, span.end}, std::move(reasons[span.number])});
  }
  return traced;
}

}  // namespace wordswap

#include "conversion/table_order.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "conversion/table_hazards.h"

namespace wordswap {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// For every entry, the entries that must come after it: those it would
// harm if it came after them, where they would not harm it.
std::vector<std::vector<std::size_t>> entriesToPrecede(const CommandTable& table) {
  std::vector<std::vector<std::size_t>> precedes(table.size());
  for (std::size_t x = 0; x < table.size(); ++x) {
    for (std::size_t y = x + 1; y < table.size(); ++y) {
      if (!isApplied(table[x]) || !isApplied(table[y])) {
        continue;
      }
      const bool xFirstHarms = orderHarms(table[x], table[y]);
      const bool yFirstHarms = orderHarms(table[y], table[x]);
      if (xFirstHarms && !yFirstHarms) {
        precedes[y].push_back(x);
      } else if (yFirstHarms && !xFirstHarms) {
        precedes[x].push_back(y);
      }
    }
  }
  return precedes;
}

// The rings of entries that no order can satisfy, as the strongly
// connected parts of the "must come before" relation (Tarjan's way): the
// part of every entry, numbered from 0; an entry in no ring is a part of
// its own.
class Rings {
 public:
  explicit Rings(const std::vector<std::vector<std::size_t>>& precedes)
      : precedes_(precedes),
        index_(precedes.size(), kNone),
        low_(precedes.size()),
        onStack_(precedes.size()),
        part_(precedes.size(), kNone) {
    for (std::size_t x = 0; x < precedes.size(); ++x) {
      if (index_[x] == kNone) {
        visit(x);
      }
    }
  }
  const std::vector<std::size_t>& parts() const { return part_; }
  std::size_t count() const { return parts_; }

 private:
  void visit(std::size_t x) {
    index_[x] = low_[x] = next_++;
    stack_.push_back(x);
    onStack_[x] = true;
    for (const std::size_t y : precedes_[x]) {
      if (index_[y] == kNone) {
        visit(y);
        low_[x] = std::min(low_[x], low_[y]);
      } else if (onStack_[y]) {
        low_[x] = std::min(low_[x], index_[y]);
      }
    }
    if (low_[x] != index_[x]) {
      return;
    }
    for (std::size_t y = kNone; y != x;) {
      y = stack_.back();
      stack_.pop_back();
      onStack_[y] = false;
      part_[y] = parts_;
    }
    ++parts_;
  }

  const std::vector<std::vector<std::size_t>>& precedes_;
  std::vector<std::size_t> index_;
  std::vector<std::size_t> low_;
  std::vector<bool> onStack_;
  std::vector<std::size_t> part_;
  std::vector<std::size_t> stack_;
  std::size_t next_ = 0;
  std::size_t parts_ = 0;
};

}  // namespace

// The parts are placed whole, in the order of the relation between them,
// each part as soon as it may (the part of the earliest entry first), its
// entries in table order; the entries of no part's relation keep their
// places.
std::vector<std::size_t> harmlessOrder(const CommandTable& table) {
  const std::vector<std::vector<std::size_t>> precedes = entriesToPrecede(table);
  const Rings rings(precedes);
  const std::vector<std::size_t>& part = rings.parts();
  std::vector<std::vector<std::size_t>> members(rings.count());
  std::vector<std::size_t> toCome(rings.count(), 0);  // entries of other parts still to come before the part
  for (std::size_t x = 0; x < table.size(); ++x) {
    members[part[x]].push_back(x);  // in table order
    for (const std::size_t y : precedes[x]) {
      toCome[part[y]] += part[y] != part[x] ? 1 : 0;
    }
  }
  std::vector<bool> partPlaced(rings.count(), false);
  std::deque<std::size_t> pending;  // the entries of the part being placed
  std::vector<std::size_t> order;
  order.reserve(table.size());
  for (std::size_t place = 0; place < table.size(); ++place) {
    if (!isApplied(table[place])) {
      order.push_back(place);
      continue;
    }
    if (pending.empty()) {
      // The part of the earliest applied entry whose part may come now.
      for (std::size_t x = 0; x < table.size(); ++x) {
        if (isApplied(table[x]) && !partPlaced[part[x]] && toCome[part[x]] == 0) {
          partPlaced[part[x]] = true;
          pending.assign(members[part[x]].begin(), members[part[x]].end());
          break;
        }
      }
    }
    const std::size_t chosen = pending.front();
    pending.pop_front();
    order.push_back(chosen);
    for (const std::size_t y : precedes[chosen]) {
      toCome[part[y]] -= part[y] != part[chosen] ? 1 : 0;
    }
  }
  return order;
}

CommandTable swappedWords(const CommandTable& table) {
  CommandTable swapped;
  for (std::size_t i = 0; i < table.size(); ++i) swapped[i] = {table[i].foreign, table[i].english};
  return swapped;
}

CommandTable reversedTable(const CommandTable& table) {
  const CommandTable swapped = swappedWords(table);
  CommandTable reversed;
  const std::vector<std::size_t> order = harmlessOrder(swapped);
  for (std::size_t place = 0; place < order.size(); ++place) {
    reversed[place] = swapped[order[place]];
  }
  return reversed;
}

}  // namespace wordswap
